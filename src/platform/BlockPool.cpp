/*
 * Hands out small blocks from free lists, one per 16-byte size class: take pops a head, give
 * pushes one, and grow cuts a new slab when a list is empty. give needs the byte count that take
 * got, since that count alone picks the list or the heap.
 */
#include "platform/BlockPool.h"

#include <new>

namespace sy {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = BlockPool::kMaxBytes / kGrain;
constexpr size_t kSlabBytes = 16u << 10;

struct Free {
  Free* next;
};

struct Lists {
  Free* head[kClasses + 1];
  long slabs;
};
thread_local constinit Lists tLists{};

// Rounds up: 17 bytes give class 2 and 1024 give 64, hence kClasses + 1 heads, with index 0
// unused.
size_t classOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

void grow(size_t cls) {
  const size_t size = cls * kGrain;
  const size_t count = kSlabBytes / size;
  char* slab = static_cast<char*>(::operator new(count * size));
  ++tLists.slabs;
  // Pushed last block first, so take returns rising addresses.
  for (size_t i = count; i-- > 0;) {
    Free* f = reinterpret_cast<Free*>(slab + i * size);
    f->next = tLists.head[cls];
    tLists.head[cls] = f;
  }
}

}  // namespace

void* BlockPool::take(size_t bytes) {
  if (!kPooled || bytes > kMaxBytes || bytes == 0) return ::operator new(bytes);
  const size_t cls = classOf(bytes);
  if (!tLists.head[cls]) grow(cls);
  Free* f = tLists.head[cls];
  tLists.head[cls] = f->next;
  return f;
}

void BlockPool::give(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (!kPooled || bytes > kMaxBytes || bytes == 0) {
    ::operator delete(p);
    return;
  }
  Free* f = static_cast<Free*>(p);
  const size_t cls = classOf(bytes);
  f->next = tLists.head[cls];
  tLists.head[cls] = f;
}

long BlockPool::slabs() { return tLists.slabs; }

}  // namespace sy
