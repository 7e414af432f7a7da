#pragma once
// Pause and resume notifications of the application. The window backend (or a test) calls
// OnApplicationPause(true) when the game goes to the background and OnApplicationPause(false)
// when it comes back; every subscriber hears each change once, in the order it subscribed.

#include <cstdint>
#include <functional>
#include <vector>

namespace Quillon::Platform {

using SubscriptionId = std::uint64_t;

class ApplicationEvents {
public:
    using PauseHandler = std::function<void(bool paused)>;

    // Ids are never 0 and never reused.
    SubscriptionId SubscribePause(PauseHandler handler);
    // Safe from inside a handler: a handler removed during a notification that has not been
    // called yet is not called. Unknown ids are ignored. Returns whether one was removed.
    bool Unsubscribe(SubscriptionId id);

    // Delivers the notification to every subscriber. Handlers subscribed during a delivery hear
    // the next one, not this one. The same state twice in a row is delivered twice (the engine
    // decides what a notification means; subscribers compare against their own state).
    void OnApplicationPause(bool paused);

    bool IsPaused() const noexcept { return _paused; }
    std::size_t SubscriberCount() const noexcept;

private:
    struct Entry {
        SubscriptionId id;
        PauseHandler handler;
        bool removed = false;
    };
    std::vector<Entry> _pause;
    SubscriptionId _nextId = 1;
    bool _paused = false;
    int _delivering = 0;
};

}  // namespace Quillon::Platform
