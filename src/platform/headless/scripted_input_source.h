#pragma once
// An input source fed by hand: a test queues events and the next frame reads them.

#include <vector>

#include "platform/input_event.h"

namespace Quillon::Platform {

class ScriptedInputSource final : public IInputSource {
public:
    void Push(InputEvent event) { _queue.push_back(std::move(event)); }
    void Tap(Vec2 point) {
        Push(InputEvent::Down(point));
        Push(InputEvent::Up(point));
    }
    void Poll(std::vector<InputEvent>& events) override {
        for (auto& e : _queue) events.push_back(std::move(e));
        _queue.clear();
    }
    std::size_t Pending() const noexcept { return _queue.size(); }

private:
    std::vector<InputEvent> _queue;
};

}  // namespace Quillon::Platform
