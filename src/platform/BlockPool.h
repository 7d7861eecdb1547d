#pragma once
// Small blocks for the scene's objects, components and their life tokens.
// A scene load frees a whole scene and makes another, some five thousand
// small blocks each way, and the general heap spends a good part of a load
// sorting and merging them. Here a block of a size class comes off a free
// list and goes back onto it; lists grow by slabs that are kept, so the next
// scene reuses the memory the last one left, close together. Each thread
// keeps its own lists (a block may go back on another thread than it came
// from). Under AddressSanitizer every block is a heap block of its own, so a
// use after free is still reported.

#include <cstddef>

namespace sy {

#if defined(__SANITIZE_ADDRESS__)
#define SY_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SY_BLOCK_POOL 0
#endif
#endif
#ifndef SY_BLOCK_POOL
#define SY_BLOCK_POOL 1
#endif

class BlockPool {
 public:
  static constexpr size_t kMaxBytes = 1024;  // larger blocks go to the heap
  static constexpr bool kPooled = SY_BLOCK_POOL;

  static void* take(size_t bytes);
  static void give(void* p, size_t bytes) noexcept;
  // Slabs taken from the heap by this thread since the start.
  static long slabs();
};

// For std::allocate_shared: the control block of a shared pointer.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(BlockPool::take(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { BlockPool::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

}  // namespace sy
