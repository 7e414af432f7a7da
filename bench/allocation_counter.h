#pragma once
// Counts the program's heap allocations: the global operator new and delete replaced by ones that
// go straight to malloc and free and count each allocation while `g_counting` is set. Included
// by one source file of a benchmark program (the replacements are that program's definitions).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace QuillonBench {
inline std::atomic<bool> g_counting{false};
inline std::atomic<std::uint64_t> g_allocations{0};

// Counts the allocations made while it lives.
class AllocationCount {
public:
    AllocationCount() : _before(g_allocations.load(std::memory_order_relaxed)) { g_counting = true; }
    ~AllocationCount() { g_counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    // Allocations so far.
    std::uint64_t Made() const { return g_allocations.load(std::memory_order_relaxed) - _before; }

private:
    std::uint64_t _before;
};
}  // namespace QuillonBench

// Kept out of line: the replacements must stay the program's only way to the heap, and an inlined
// pair would show the compiler malloc/free under new/delete.
#define QUILLON_BENCH_ALLOCATOR __attribute__((noinline))

QUILLON_BENCH_ALLOCATOR void* operator new(std::size_t size) {
    if (QuillonBench::g_counting.load(std::memory_order_relaxed))
        QuillonBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
QUILLON_BENCH_ALLOCATOR void* operator new[](std::size_t size) { return ::operator new(size); }
QUILLON_BENCH_ALLOCATOR void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
QUILLON_BENCH_ALLOCATOR void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size, std::nothrow); }
QUILLON_BENCH_ALLOCATOR void operator delete(void* p) noexcept { std::free(p); }
QUILLON_BENCH_ALLOCATOR void operator delete[](void* p) noexcept { std::free(p); }
QUILLON_BENCH_ALLOCATOR void operator delete(void* p, std::size_t) noexcept { std::free(p); }
QUILLON_BENCH_ALLOCATOR void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
