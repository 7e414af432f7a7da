#include "core/node_pool.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Quillon::Core::NodePool {

namespace {

// Under the address sanitizer every block comes from and goes back to the allocator, so that a
// block used after it was freed, or memory left behind in a freed block, is found.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kMinShift = 6;   // 64 bytes
constexpr std::size_t kMaxShift = 12;  // 4 KiB
constexpr std::size_t kClasses = kMaxShift - kMinShift + 1;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

std::size_t ClassOf(std::size_t bytes) {
    std::size_t shift = kMinShift;
    while ((std::size_t{1} << shift) < bytes) ++shift;
    return shift - kMinShift;
}

// Blocks left by threads that have ended, and every slab ever made (kept for the process).
struct Shared {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses> orphans{};
    std::vector<void*> slabs;
};

Shared& SharedState() {
    static Shared* shared = new Shared();  // never destroyed: blocks may be freed during exit
    return *shared;
}

struct ThreadPool {
    std::array<FreeBlock*, kClasses> heads{};

    ~ThreadPool() {
        Shared& shared = SharedState();
        std::lock_guard lock(shared.mutex);
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (heads[c] != nullptr) {
                FreeBlock* block = heads[c];
                heads[c] = block->next;
                block->next = shared.orphans[c];
                shared.orphans[c] = block;
            }
        }
    }

    void Refill(std::size_t c) {
        Shared& shared = SharedState();
        std::lock_guard lock(shared.mutex);
        if (shared.orphans[c] != nullptr) {
            heads[c] = shared.orphans[c];
            shared.orphans[c] = nullptr;
            return;
        }
        const std::size_t blockBytes = std::size_t{1} << (c + kMinShift);
        auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
        shared.slabs.push_back(slab);
        for (std::size_t offset = kSlabBytes; offset >= blockBytes; offset -= blockBytes) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + offset - blockBytes);
            block->next = heads[c];
            heads[c] = block;
        }
    }
};

thread_local ThreadPool t_pool;

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (!kPooled || bytes > (std::size_t{1} << kMaxShift)) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    if (t_pool.heads[c] == nullptr) t_pool.Refill(c);
    FreeBlock* block = t_pool.heads[c];
    t_pool.heads[c] = block->next;
    return block;
}

void Free(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == 0) bytes = 1;
    if (!kPooled || bytes > (std::size_t{1} << kMaxShift)) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = t_pool.heads[c];
    t_pool.heads[c] = free;
}

}  // namespace Quillon::Core::NodePool
