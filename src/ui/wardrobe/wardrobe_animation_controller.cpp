/*
 * Drives the animators of two views, the wardrobe and its preview, by state name. Commands go down
 * through Play, while events raised by the wardrobe's animation come back by name through
 * OnWardrobeEvent, which starts the preview's animation or calls the owner's callbacks in _events.
 * No state is stored here: decisions are made from what the animators report as current, so the
 * state names must match those in the animations.
 */
#include "ui/wardrobe/wardrobe_animation_controller.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"

namespace Quillon::Game {

using Core::GameLogger;

WardrobeAnimationController::WardrobeAnimationController(Platform::View& wardrobe, Platform::View& preview)
    : _wardrobe(&wardrobe), _preview(&preview) {
    if (Platform::Animator* animator = wardrobe.GetAnimator()) {
        // The handler captures this, which is why the destructor puts an empty one in its place.
        animator->SetEventHandler([this](std::string_view name) { OnWardrobeEvent(name); });
    } else {
        GameLogger::LogError(fmt::format("WardrobeAnimationController: \"{}\" has no animation", wardrobe.Path()));
    }
    if (preview.GetAnimator() == nullptr) {
        GameLogger::LogError(fmt::format("WardrobeAnimationController: \"{}\" has no animation", preview.Path()));
    }
}

WardrobeAnimationController::~WardrobeAnimationController() {
    // The view may be gone before the controller, so it is looked up again through the reference.
    if (Platform::View* wardrobe = _wardrobe.Get()) {
        if (Platform::Animator* animator = wardrobe->GetAnimator()) animator->SetEventHandler({});
    }
}

// A missing view or animator is passed over quietly, as the constructor has already logged a
// missing animator. A state the animator does not accept is logged, with `which` naming the
// container.
void WardrobeAnimationController::Play(const Platform::ViewRef& container, std::string_view state, const char* which) {
    Platform::View* view = container.Get();
    Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
    if (animator == nullptr) return;
    if (!animator->Play(state)) {
        GameLogger::LogError(fmt::format("WardrobeAnimationController: the {} has no state \"{}\"", which, state));
    }
}

// Gives an empty string when there is no view or animator, which matches none of the state names
// compared in this code.
std::string WardrobeAnimationController::StateOf(const Platform::ViewRef& container) {
    Platform::View* view = container.Get();
    Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
    return animator != nullptr ? animator->CurrentState() : std::string();
}

void WardrobeAnimationController::PlayWardrobeAnimation(std::string_view state) { Play(_wardrobe, state, "wardrobe"); }

void WardrobeAnimationController::PlayPreviewAnimation(std::string_view state) { Play(_preview, state, "preview"); }

std::string WardrobeAnimationController::WardrobeState() const { return StateOf(_wardrobe); }

std::string WardrobeAnimationController::PreviewState() const { return StateOf(_preview); }

void WardrobeAnimationController::CloseMain() {
    PreviewHide();
    PlayWardrobeAnimation("close_main");
}

void WardrobeAnimationController::AppearFullItem() {
    const std::string state = WardrobeState();
    // Both resting states mean the full item is already in place, and playing the appearance again
    // would restart it. From another state the animation starts.
    if (state == "idle_full_item" || state == "hidden_full_item") return;
    PlayWardrobeAnimation("appear_full_item");
}

void WardrobeAnimationController::AppearPartedItem() {
    const std::string state = WardrobeState();
    if (state == "idle_parted_item" || state == "hidden_parted_item") return;
    PlayWardrobeAnimation("appear_wardrobe_parted");
}

void WardrobeAnimationController::ClosePartedItem() {
    PreviewHide();
    PlayWardrobeAnimation("close_parted_item");
}

// Goes straight to the resting states of both views, without the closing animations that CloseMain
// and ClosePartedItem play.
void WardrobeAnimationController::ClosedAll() {
    PlayPreviewAnimation("hidden");
    PlayWardrobeAnimation("idle_closed_all");
}

// Toggles between two resting states: from `idle` it plays `hide`, from `hidden` it plays `show`.
// In the middle of either animation the state matches neither, so the call does nothing and the
// running animation is not cut off.
void WardrobeAnimationController::ChangeState(std::string_view idle, std::string_view hide, std::string_view hidden,
                                              std::string_view show) {
    const std::string state = WardrobeState();
    if (state == idle) PlayWardrobeAnimation(hide);
    else if (state == hidden) PlayWardrobeAnimation(show);
}

// The names are those written in the animation's events; an unlisted name is ignored.
void WardrobeAnimationController::OnWardrobeEvent(std::string_view name) {
    if (name == "AppearPreview_AnimationEvent") AppearPreview_AnimationEvent();
    else if (name == "AppearActivateBackground_AnimationEvent") AppearActivateBackground_AnimationEvent();
    else if (name == "CloseBackground_AnimationEvent") CloseBackground_AnimationEvent();
    else if (name == "HideWindow_Event") HideWindow_Event();
    else if (name == "HideWindowParted_Event") HideWindowParted_Event();
}

void WardrobeAnimationController::AppearPreview_AnimationEvent() {
    // A preview already at rest on screen must not play its appearance again.
    if (PreviewState() != "wardrobe_idle") PlayPreviewAnimation("appear");
}

void WardrobeAnimationController::AppearActivateBackground_AnimationEvent() {
    if (_events.backgroundShowHide) _events.backgroundShowHide(true);
}

void WardrobeAnimationController::CloseBackground_AnimationEvent() {
    // The owner is told about the background before the preview is hidden. The callback is
    // optional, and the preview is hidden without it too.
    if (_events.backgroundShowHide) _events.backgroundShowHide(false);
    PreviewHide();
}

void WardrobeAnimationController::HideWindow_Event() {
    if (_events.hideWindow) _events.hideWindow();
}

void WardrobeAnimationController::HideWindowParted_Event() {
    if (_events.hideWindowParted) _events.hideWindowParted();
}

}  // namespace Quillon::Game
