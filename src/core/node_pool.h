#pragma once
// A small-block allocator for the member and element arrays of JSON trees built or edited in code
// (a parsed document keeps its arrays in its own arena until they grow).
//
// A tree makes one array per object and per array; freeing tens of thousands of them through the
// general allocator costs more than building them. Blocks of up to 4 KiB come from
// per-thread free lists carved out of 64 KiB slabs, by power-of-two size class; larger blocks go to
// operator new. A block may be freed on any thread: it joins that thread's free list. When a thread
// ends, its free blocks move to a shared list that the next threads draw from, so memory is bounded
// by the peak in use, never lost; slabs are kept until the process ends. Under the address
// sanitizer every block comes from operator new, so that misuse of a freed block is found.

#include <cstddef>
#include <new>

namespace Quillon::Core::NodePool {

void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;

// A stateless allocator over the pool, for std::vector.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <typename U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept { return true; }
};

}  // namespace Quillon::Core::NodePool
