// Bullet's heap requests, recycled. Bullet asks for small arrays whenever a
// pair of bodies starts to touch (a compound pair's child algorithms, a pair's
// manifold list) and gives them back when the pair parts, so a vehicle
// driving along a course would take fresh memory from the system every few
// frames. Blocks up to 8 KiB are carved from slabs and kept in free lists by
// size class, never returned; larger ones (the pair cache's tables, which
// only grow) go to the system. Installed before main, so every block Bullet frees came from here;
// one that did not (installed late in some tool) is handed to free().

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/physics/World.h"

namespace sy::phys {

namespace {

constexpr size_t kHeader = 16;  // keeps malloc's 16-byte alignment
constexpr uint32_t kMagic = 0x5b17a110u;
constexpr int kClasses = 9;  // 32 B .. 8 KiB
constexpr size_t kSmallest = 32;

struct Header {
  uint32_t magic;
  int32_t sizeClass;  // -1: straight from the system
  uint64_t unused;
};
static_assert(sizeof(Header) == kHeader);

struct Pool {
  std::mutex lock;
  void* free[kClasses] = {};
  std::atomic<long> fromSystem{0};
};

// Never destroyed: Bullet objects may be freed during static destruction.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

int classOf(size_t n) {
  size_t size = kSmallest;
  for (int i = 0; i < kClasses; ++i, size <<= 1)
    if (n <= size) return i;
  return -1;
}

void* fromSystem(Pool& p, size_t bytes) {
  void* raw = std::malloc(bytes);
  if (raw) p.fromSystem.fetch_add(1, std::memory_order_relaxed);
  return raw;
}

char* stamp(char* raw, int cls) {
  auto* h = reinterpret_cast<Header*>(raw);
  h->magic = kMagic;
  h->sizeClass = cls;
  h->unused = 0;
  return raw + kHeader;
}

// An empty class takes a slab of at least eight blocks (64 KiB for the small
// ones) at once, so a course that keeps more pairs touching than ever before
// seldom has to ask again.
bool refill(Pool& p, int cls) {
  const size_t stride = (kSmallest << cls) + kHeader;
  const size_t count = std::max<size_t>(8, (64 << 10) / stride);
  auto* slab = static_cast<char*>(fromSystem(p, stride * count));
  if (!slab) return false;
  for (size_t i = 0; i < count; ++i) {
    void* block = stamp(slab + i * stride, cls);
    *static_cast<void**>(block) = p.free[cls];
    p.free[cls] = block;
  }
  return true;
}

void* allocate(size_t n) {
  Pool& p = pool();
  const int cls = classOf(n);
  if (cls < 0) {
    auto* raw = static_cast<char*>(fromSystem(p, n + kHeader));
    return raw ? stamp(raw, -1) : nullptr;
  }
  std::lock_guard<std::mutex> g(p.lock);
  if (!p.free[cls] && !refill(p, cls)) return nullptr;
  void* block = p.free[cls];
  p.free[cls] = *static_cast<void**>(block);
  return block;
}

void release(void* block) {
  if (!block) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const auto* h = reinterpret_cast<const Header*>(raw);
  if (h->magic != kMagic) {
    std::free(block);
    return;
  }
  if (h->sizeClass < 0) {
    std::free(raw);
    return;
  }
  Pool& p = pool();
  std::lock_guard<std::mutex> g(p.lock);
  *static_cast<void**>(block) = p.free[h->sizeClass];
  p.free[h->sizeClass] = block;
}

struct Install {
  Install() { btAlignedAllocSetCustom(allocate, release); }
};
const Install installed;

}  // namespace

long libraryHeapBlocks() { return pool().fromSystem.load(std::memory_order_relaxed); }

}  // namespace sy::phys
