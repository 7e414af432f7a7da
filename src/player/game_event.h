#pragma once
// An event with any number of listeners, raised on the main thread. A listener added or removed
// while the event is being raised takes effect from the next raise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Quillon::Game {

template <class... Args>
class GameEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        const ListenerId id = _nextId++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    bool RemoveListener(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (it->first == id) {
                _listeners.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const noexcept { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto listeners = _listeners;  // a copy: listeners may change the list
        for (const auto& [id, listener] : listeners)
            if (listener) listener(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _nextId = 1;
};

}  // namespace Quillon::Game
