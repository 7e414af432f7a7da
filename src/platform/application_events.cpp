/*
 * Keeps pause subscribers in subscription order and calls them from OnApplicationPause, with
 * _delivering counting the deliveries in progress so that the list is only compacted when none is
 * running.
 */
#include "platform/application_events.h"

#include <algorithm>

namespace Quillon::Platform {

SubscriptionId ApplicationEvents::SubscribePause(PauseHandler handler) {
    const SubscriptionId id = _nextId++;
    _pause.push_back(Entry{id, std::move(handler), false});
    return id;
}

bool ApplicationEvents::Unsubscribe(SubscriptionId id) {
    for (auto& entry : _pause) {
        if (entry.id == id && !entry.removed) {
            entry.removed = true;
            // Erasing during a delivery would shift the entries under its index, so the entry is
            // only marked and the last delivery to finish erases it.
            if (_delivering == 0) {
                std::erase_if(_pause, [](const Entry& e) { return e.removed; });
            }
            return true;
        }
    }
    return false;
}

void ApplicationEvents::OnApplicationPause(bool paused) {
    _paused = paused;
    ++_delivering;
    // The destructor also runs when a handler throws, so the count cannot stay raised. In a nested
    // delivery the inner one drops it from 2 to 1 and leaves the erasing to the outer one.
    struct Done {
        ApplicationEvents& self;
        ~Done() {
            if (--self._delivering == 0) {
                std::erase_if(self._pause, [](const Entry& e) { return e.removed; });
            }
        }
    } done{*this};
    // Only those present when the delivery started; entries may be appended meanwhile, so
    // index rather than iterate, and copy the handler before calling it.
    const std::size_t count = _pause.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_pause[i].removed || !_pause[i].handler) {
            continue;
        }
        PauseHandler handler = _pause[i].handler;
        handler(paused);
    }
}

std::size_t ApplicationEvents::SubscriberCount() const noexcept {
    return static_cast<std::size_t>(
        std::count_if(_pause.begin(), _pause.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace Quillon::Platform
