#pragma once
// Where a chapter's tasks live: objects of any kind placed one after another in large blocks, so
// that a chapter of twenty thousand tasks costs a few dozen allocations instead of one each. The
// arena is shared: a task handed out is a shared_ptr that shares the arena's ownership (no
// control block of its own), so the blocks stay for as long as any task of them is held, and
// every task's destructor runs when the last holder lets go.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quillon::Game {

class TaskArena : public std::enable_shared_from_this<TaskArena> {
public:
    static std::shared_ptr<TaskArena> Create() { return std::shared_ptr<TaskArena>(new TaskArena()); }

    TaskArena(const TaskArena&) = delete;
    TaskArena& operator=(const TaskArena&) = delete;
    ~TaskArena() {
        for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) it->destroy(it->object);
    }

    // Constructs a T in the arena.
    template <class T, class... Args>
    std::shared_ptr<T> Make(Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        void* place = Allocate(sizeof(T));
        T* object = new (place) T(std::forward<Args>(args)...);
        if constexpr (!std::is_trivially_destructible_v<T>) {
            try {
                _objects.push_back(Object{object, [](void* p) { static_cast<T*>(p)->~T(); }});
            } catch (...) {
                object->~T();
                throw;
            }
        }
        return std::shared_ptr<T>(shared_from_this(), object);
    }

    // Bytes taken from the blocks so far.
    std::size_t UsedBytes() const noexcept { return _used; }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    struct Object {
        void* object;
        void (*destroy)(void*);
    };

    TaskArena() = default;

    void* Allocate(std::size_t size) {
        constexpr std::size_t align = alignof(std::max_align_t);
        size = (size + align - 1) / align * align;
        if (_blocks.empty() || _free < size) {
            const std::size_t bytes = size > kBlockBytes ? size : kBlockBytes;
            // Left uninitialized: each object is constructed in its place.
            _blocks.emplace_back(new std::max_align_t[bytes / sizeof(std::max_align_t) + 1]);
            _next = reinterpret_cast<std::byte*>(_blocks.back().get());
            _free = bytes;
        }
        void* place = _next;
        _next += size;
        _free -= size;
        _used += size;
        return place;
    }

    std::vector<std::unique_ptr<std::max_align_t[]>> _blocks;
    std::vector<Object> _objects;
    std::byte* _next = nullptr;
    std::size_t _free = 0;
    std::size_t _used = 0;
};

}  // namespace Quillon::Game
