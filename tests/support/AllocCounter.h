#pragma once
// Counts heap allocations by replacing the global allocation functions.
// Include in exactly one source file of a binary, with STUNTYARD_COUNT_ALLOCATIONS
// defined there; every other file only reads the counter.

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloccount {
inline std::atomic<long> gAllocations{0};
inline long now() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace alloccount

#ifdef STUNTYARD_COUNT_ALLOCATIONS
// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  alloccount::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  alloccount::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  alloccount::gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  alloccount::gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
