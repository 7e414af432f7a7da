#pragma once
// The cross-fade of two stacked picture layers that a face and an emotion icon share: the top
// layer shows the current picture and fades out over the back layer, which shows the next one.
//
//   start:  both layers shown, top <- current picture, back <- next picture, elapsed <- 0.01 s
//   each fixed tick while elapsed < duration: top opacity <- 1 - min(elapsed / duration, 1)
//   end:    both layers <- next picture; back hidden at opacity 1; top shown at opacity 1
//
// The first step runs at Start(), the rest once per fixed tick. If the watched view (the figure
// or the icon) is hidden while the fade runs, the fade ends at once with the end state, so a
// hidden figure never keeps a half-faded face or a face that differs from its emotion.

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"

namespace Quillon::Platform {
class ImageView;
}

namespace Quillon::Game {

class LayerCrossFade {
public:
    static constexpr Platform::Microseconds kFirstStep{10'000};  // elapsed at the first step

    LayerCrossFade(Platform::Scheduler& scheduler, Platform::Microseconds duration)
        : _scheduler(&scheduler), _duration(duration) {}
    ~LayerCrossFade() { Stop(); }
    LayerCrossFade(const LayerCrossFade&) = delete;
    LayerCrossFade& operator=(const LayerCrossFade&) = delete;

    // `top` or `back` may be missing (nullptr): the fade then only sets what is there.
    // `onEnd` runs after the end state is set.
    void Start(Platform::ImageView* top, Platform::ImageView* back, const Platform::View* watched,
               std::string_view current, std::string_view next, std::function<void()> onEnd);
    // Stops a running fade where it is (the caller sets the layers it wants).
    void Stop() noexcept { _routine.Stop(); }
    bool IsRunning() const noexcept { return _routine.IsRunning(); }
    Platform::Microseconds Duration() const noexcept { return _duration; }

private:
    bool Step();

    Platform::Scheduler* _scheduler;
    Platform::Microseconds _duration;
    Platform::RoutineHandle _routine;
    // The running fade (one at a time: Start() stops the last), kept here so that its routine
    // holds nothing but this fade; the strings keep their room from fade to fade.
    Platform::ViewRef _top;
    Platform::ViewRef _back;
    Platform::ViewRef _watched;
    bool _hasWatched = false;
    std::string _next;
    std::function<void()> _onEnd;
    Platform::Microseconds _elapsed{0};
};

// Both layers show `picture` at full opacity (the state outside a fade, after a direct change).
void ShowOnBothLayers(Platform::ImageView* top, Platform::ImageView* back, const std::string& picture);

// Runs `action` at once when the view is there and shown in the hierarchy, otherwise on the first
// frame it is, waiting in `wait` (a fade asked for a hidden figure or icon waits for it to be
// shown; stopping `wait` gives up). `view` is read on every frame, so it must outlive the wait.
void WhenShown(Platform::Scheduler& scheduler, const Platform::ViewRef& view, Platform::RoutineHandle& wait,
               std::function<void()> action);

}  // namespace Quillon::Game
