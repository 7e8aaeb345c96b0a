// Counts every heap allocation of the program that includes it, for benchmarks that report
// allocations per frame or the heap a structure holds. Replaces the global operator new and
// delete, so exactly one source file of a benchmark program includes it.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Allocations made so far.
inline std::atomic<long long> gAllocations{0};
// Blocks and bytes held now (bytes as the allocator hands them out, rounding included).
inline std::atomic<long long> gLiveBlocks{0};
inline std::atomic<long long> gLiveBytes{0};

// Kept out of line so that the compiler never pairs an inlined new with a free.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    gLiveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
  }
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  gLiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
