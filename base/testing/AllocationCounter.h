#pragma once
// Counts calls of the global allocation functions, for checks that a steady frame allocates
// nothing. Include in exactly one source file of a binary: it replaces operator new and delete.
// The sanitizers bring their own allocation functions; under them nothing is replaced and
// IsCountingAllocations() is false.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BASE_ALLOCATIONS_UNCOUNTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BASE_ALLOCATIONS_UNCOUNTED 1
#endif

namespace base::testing {

inline std::atomic<long long> g_allocationCount{0};
// When set, called with the size of each counted allocation (a benchmark's allocation trace).
// It must not allocate through operator new.
inline std::atomic<void (*)(std::size_t)> g_allocationHook{nullptr};

inline long long AllocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }

constexpr bool IsCountingAllocations() {
#ifdef BASE_ALLOCATIONS_UNCOUNTED
    return false;
#else
    return true;
#endif
}

}  // namespace base::testing

#ifndef BASE_ALLOCATIONS_UNCOUNTED
void* operator new(std::size_t size) {
    base::testing::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (auto* hook = base::testing::g_allocationHook.load(std::memory_order_relaxed)) hook(size);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Kept out of line: inlined into a caller, the free() of memory from a new-expression reads to
// the compiler as a mismatched pair, though this operator new took it from malloc().
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#endif
