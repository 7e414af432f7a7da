#pragma once
// One frame of the client, in the order every frame runs:
//   1. poll input (the injected source) and route it to the view tree,
//   2. advance the clock: the frame's game time is the clock's step since the last frame,
//      capped (a stall or a debugger stop does not fast-forward the game),
//   3. start the screen objects made since the last frame (Scene::Update, when a scene is
//      set), then run the scheduler's due routines,
//   4. poll the registered pollers (the HTTP client's completions, bundle loads),
//   5. advance the animators (which report their events),
//   6. build the draw list and hand it to the renderer.
// The window backend calls Step() in its loop; headless tests call it by hand after moving a
// fake clock.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/application_events.h"
#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/input_event.h"
#include "platform/input_router.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

using PollerId = std::uint64_t;

class FrameLoop {
public:
    // The longest game step one frame may take by default.
    static constexpr Microseconds kDefaultMaxFrameStep{250'000};

    FrameLoop(Clock& clock, Scheduler& scheduler, ViewTree& tree);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Optional parts; not owned. Without an input source no input is read; without a renderer
    // the draw list is still built (and kept for inspection).
    void SetInputSource(IInputSource* input) noexcept { _input = input; }
    void SetRenderer(IRenderer* renderer) noexcept { _renderer = renderer; }
    // The scene whose objects start and are destroyed each frame (see scene.h); not owned.
    void SetScene(Scene* scene) noexcept { _scene = scene; }
    // 0 or less: no cap.
    void SetMaxFrameStep(Microseconds cap) noexcept { _maxStep = cap; }

    // Pollers run once a frame in the order added; one added or removed while pollers run takes
    // effect from the next frame. Ids are never 0.
    PollerId AddPoller(std::function<void()> poller);
    bool RemovePoller(PollerId id);

    // Runs one frame (see the top of this file).
    void Step();

    // Forwards to the application's pause subscribers. While paused, frames still run input and
    // drawing but no game time passes; on resume the time spent paused is not game time.
    void OnApplicationPause(bool paused);
    ApplicationEvents& Events() noexcept { return _events; }
    bool IsPaused() const noexcept { return _paused; }

    InputRouter& Input() noexcept { return _router; }
    Scheduler& GetScheduler() noexcept { return _scheduler; }
    ViewTree& Tree() noexcept { return _tree; }
    const DrawList& LastDrawList() const noexcept { return _drawList; }
    Microseconds LastStep() const noexcept { return _lastStep; }
    std::uint64_t FrameCount() const noexcept { return _frames; }

private:
    struct Poller {
        PollerId id;
        std::function<void()> poll;
        bool removed = false;
    };

    Clock& _clock;
    Scheduler& _scheduler;
    ViewTree& _tree;
    InputRouter _router;
    ApplicationEvents _events;
    IInputSource* _input = nullptr;
    IRenderer* _renderer = nullptr;
    Scene* _scene = nullptr;
    Microseconds _maxStep = kDefaultMaxFrameStep;
    Microseconds _lastReading{0};
    bool _started = false;
    bool _paused = false;
    Microseconds _lastStep{0};
    std::uint64_t _frames = 0;
    std::vector<Poller> _pollers;
    PollerId _nextPoller = 1;
    std::vector<InputEvent> _eventBuffer;
    DrawList _drawList;
};

}  // namespace Quillon::Platform
