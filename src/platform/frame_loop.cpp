#include "platform/frame_loop.h"

#include <algorithm>

namespace Quillon::Platform {

FrameLoop::FrameLoop(Clock& clock, Scheduler& scheduler, ViewTree& tree)
    : _clock(clock), _scheduler(scheduler), _tree(tree), _router(tree) {}

PollerId FrameLoop::AddPoller(std::function<void()> poller) {
    const PollerId id = _nextPoller++;
    _pollers.push_back(Poller{id, std::move(poller), false});
    return id;
}

bool FrameLoop::RemovePoller(PollerId id) {
    for (auto& poller : _pollers) {
        if (poller.id == id && !poller.removed) {
            poller.removed = true;
            return true;
        }
    }
    return false;
}

void FrameLoop::OnApplicationPause(bool paused) {
    if (!paused && _paused) {
        // Resume: the next step is measured from now, not from before the pause.
        _lastReading = _clock.Now();
    }
    _paused = paused;
    _events.OnApplicationPause(paused);
}

void FrameLoop::Step() {
    ++_frames;
    // 1. input
    if (_input != nullptr) {
        _eventBuffer.clear();
        _input->Poll(_eventBuffer);
        for (const InputEvent& event : _eventBuffer) _router.Handle(event);
    }
    // 2. time
    const Microseconds now = _clock.Now();
    Microseconds step{0};
    if (_started && !_paused) {
        step = std::max(Microseconds{0}, now - _lastReading);
        if (_maxStep.count() > 0) step = std::min(step, _maxStep);
    }
    _started = true;
    _lastReading = now;
    _lastStep = step;
    // 3. screen objects' starts, then routines
    if (_scene != nullptr) _scene->Update();
    _scheduler.Step(step);
    // 4. pollers (only those present now; removed ones drop out afterwards)
    std::erase_if(_pollers, [](const Poller& p) { return p.removed; });
    const std::size_t count = _pollers.size();
    for (std::size_t i = 0; i < count && i < _pollers.size(); ++i) {
        if (_pollers[i].removed || !_pollers[i].poll) continue;
        auto poll = _pollers[i].poll;  // a poller may add pollers and move the vector
        poll();
    }
    // 5. animators
    _tree.AdvanceAnimators(step);
    // 6. drawing
    _tree.BuildDrawList(_drawList);
    if (_renderer != nullptr) _renderer->Render(_drawList);
}

}  // namespace Quillon::Platform
