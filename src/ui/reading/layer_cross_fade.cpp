#include "ui/reading/layer_cross_fade.h"

#include <algorithm>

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

void LayerCrossFade::Start(ImageView* top, ImageView* back, const Platform::View* watched, std::string current,
                           std::string next, std::function<void()> onEnd) {
    Stop();
    for (ImageView* layer : {top, back})
        if (layer != nullptr) layer->Show();
    if (top != nullptr) top->SetPicture(std::move(current));
    if (back != nullptr) back->SetPicture(next);

    Platform::ViewRef topRef(top), backRef(back), watchedRef(const_cast<Platform::View*>(watched));
    auto step = [topRef, backRef, watchedRef, duration = _duration, next = std::move(next), end = std::move(onEnd),
                 elapsed = kFirstStep, hasWatched = watched != nullptr]() mutable {
        auto* topLayer = topRef.GetAs<ImageView>();
        auto* backLayer = backRef.GetAs<ImageView>();
        const Platform::View* view = watchedRef.Get();
        const bool hidden = hasWatched && (view == nullptr || !view->IsShownInHierarchy());
        if (elapsed >= duration || hidden) {
            EndState(topLayer, backLayer, next);
            if (end) end();
            return false;
        }
        const float t = std::min(static_cast<float>(elapsed.count()) / static_cast<float>(duration.count()), 1.0f);
        if (topLayer != nullptr) topLayer->SetOpacity(1.0f - t);
        elapsed += Platform::Scheduler::kFixedTick;
        return true;
    };
    if (!step()) return;
    _routine = _scheduler->EveryFixedTick(std::move(step));
}

namespace {

bool IsShown(const Platform::ViewRef& view) noexcept {
    const Platform::View* shown = view.Get();
    return shown != nullptr && shown->IsShownInHierarchy();
}

}  // namespace

void WhenShown(Platform::Scheduler& scheduler, const Platform::ViewRef& view, Platform::RoutineHandle& wait,
               std::function<void()> action) {
    if (IsShown(view)) {
        action();
    } else {
        wait = scheduler.WaitUntil([&view] { return IsShown(view); }, std::move(action));
    }
}

}  // namespace Quillon::Game
