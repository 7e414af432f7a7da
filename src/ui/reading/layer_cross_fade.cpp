/*
 * Fades from one picture to the next by lowering the top layer's opacity over the back layer.
 * Start() prepares both layers and runs the first Step() itself; the scheduler repeats it until it
 * returns false. Both ways a fade can finish, full time or a hidden watched view, go through
 * EndState() and then the end callback. Stop() skips both.
 */
#include "ui/reading/layer_cross_fade.h"

#include <algorithm>
#include <utility>

#include "platform/image_view.h"

namespace Quillon::Game {

using Platform::ImageView;
using Platform::Microseconds;

namespace {

void EndState(ImageView* top, ImageView* back, const std::string& next) {
    if (top != nullptr) {
        top->SetPicture(next);
        top->SetOpacity(1.0f);
        top->Show();
    }
    if (back != nullptr) {
        back->SetPicture(next);
        back->SetOpacity(1.0f);
        back->Hide();
    }
}

}  // namespace

void ShowOnBothLayers(ImageView* top, ImageView* back, const std::string& picture) {
    for (ImageView* layer : {top, back}) {
        if (layer == nullptr) continue;
        layer->SetPicture(picture);
        layer->SetOpacity(1.0f);
        layer->Show();
    }
}

void LayerCrossFade::Start(ImageView* top, ImageView* back, const Platform::View* watched, std::string_view current,
                           std::string_view next, std::function<void()> onEnd) {
    Stop();
    // First, as `current` or `next` may be a layer's own picture.
    _next.assign(next);
    for (ImageView* layer : {top, back})
        if (layer != nullptr) layer->Show();
    if (top != nullptr) top->SetPicture(current);
    if (back != nullptr) back->SetPicture(_next);

    _top = Platform::ViewRef(top);
    _back = Platform::ViewRef(back);
    _watched = Platform::ViewRef(const_cast<Platform::View*>(watched));
    // An empty reference alone could mean that no view was given or that it has since been
    // destroyed; only the second ends the fade.
    _hasWatched = watched != nullptr;
    _onEnd = std::move(onEnd);
    _elapsed = kFirstStep;
    // Already over if the duration is 10 ms or less or the watched view is hidden. Returning here
    // also leaves alone the routine of a fade that `onEnd` may have started.
    if (!Step()) return;
    _routine = _scheduler->EveryFixedTick([this] { return Step(); });
}

bool LayerCrossFade::Step() {
    auto* topLayer = _top.GetAs<ImageView>();
    auto* backLayer = _back.GetAs<ImageView>();
    const Platform::View* view = _watched.Get();
    const bool hidden = _hasWatched && (view == nullptr || !view->IsShownInHierarchy());
    if (_elapsed >= _duration || hidden) {
        EndState(topLayer, backLayer, _next);
        // Taken out first: the end may start another fade.
        const std::function<void()> end = std::exchange(_onEnd, nullptr);
        if (end) end();
        return false;
    }
    // For a 200 ms fade the first step gives t = 10 / 200 = 0.05, so the top layer starts at
    // opacity 0.95.
    const float t = std::min(static_cast<float>(_elapsed.count()) / static_cast<float>(_duration.count()), 1.0f);
    if (topLayer != nullptr) topLayer->SetOpacity(1.0f - t);
    _elapsed += Platform::Scheduler::kFixedTick;
    return true;
}

namespace {

bool IsShown(const Platform::ViewRef& view) noexcept {
    const Platform::View* shown = view.Get();
    return shown != nullptr && shown->IsShownInHierarchy();
}

}  // namespace

void WhenShown(Platform::Scheduler& scheduler, const Platform::ViewRef& view, Platform::RoutineHandle& wait,
               std::function<void()> action) {
    // Here `action` has run before the call returns, and `wait` is left untouched.
    if (IsShown(view)) {
        action();
    } else {
        wait = scheduler.WaitUntil([&view] { return IsShown(view); }, std::move(action));
    }
}

}  // namespace Quillon::Game
