/*
 * Drives a panel's opening and closing through its container's animator and a delayed step on the
 * scheduler. Open shows the content and plays its state in one go, while Close only starts the
 * exit and leaves the hiding to a routine kept in the panel's group. That routine and the
 * animator's event handler both call back into this object, so teardown has to detach both.
 */
#include "ui/windows/animated_view_behaviour.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"

namespace Quillon::Game {

AnimatedViewBehaviour::AnimatedViewBehaviour(Platform::View& container, Platform::Scheduler& scheduler)
    : inner(container.FindChild("inner")), _container(&container), _scheduler(&scheduler) {
    // A missing child is logged but construction goes on, so later steps check the reference
    // before using it.
    if (!inner) Core::GameLogger::LogError(fmt::format("AnimatedViewBehaviour: \"{}\" has no \"inner\"", container.Path()));
    if (Platform::Animator* animator = container.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) { OnAnimationEvent(name); });
    } else {
        Core::GameLogger::LogError(fmt::format("AnimatedViewBehaviour: \"{}\" has no animation", container.Path()));
    }
}

AnimatedViewBehaviour::~AnimatedViewBehaviour() {
    // Pending close routines captured this object, so they must stop before it goes away.
    _routines.StopAll();
    // The animator belongs to the view and may outlive this panel.
    if (Platform::View* container = _container.Get()) {
        if (Platform::Animator* animator = container->GetAnimator()) animator->SetEventHandler({});
    }
}

void AnimatedViewBehaviour::Open() {
    _routines.StopAll();
    isClosingActive = false;
    OpenActions();
}

void AnimatedViewBehaviour::OpenActions() {
    if (Platform::View* content = inner.Get(); content != nullptr && !content->IsVisible()) content->Show();
    PlayAnimation("appear");
}

void AnimatedViewBehaviour::Close() {
    Platform::View* container = _container.Get();
    if (container != nullptr && container->IsShownInHierarchy() && !isClosingActive) {
        PlayAnimation("hide");
        // A second Close before the delay ends sees this mark and does not restart the animation
        // from its beginning.
        isClosingActive = true;
    }
    // Scheduled even when nothing was played, so a container that is off screen still gets its
    // content hidden. The call is virtual and resolved when the delay ends, so a derived panel's
    // override runs.
    _routines.Add(_scheduler->Delay(kCloseDelay, [this] { CloseActions(); }));
}

void AnimatedViewBehaviour::CloseActions() {
    isClosingActive = false;
    if (Platform::View* content = inner.Get()) content->Hide();
}

void AnimatedViewBehaviour::ForcedClose() {
    if (Platform::View* content = inner.Get()) content->Hide();
}

void AnimatedViewBehaviour::PlayAnimation(std::string_view animName) {
    Platform::View* container = _container.Get();
    Platform::Animator* animator = container != nullptr ? container->GetAnimator() : nullptr;
    if (animator == nullptr) return;
    if (!animator->Play(animName)) {
        Core::GameLogger::LogWarning(
            fmt::format("AnimatedViewBehaviour: \"{}\" has no state \"{}\"", container->Path(), animName));
    }
}

void AnimatedViewBehaviour::OnAnimationEvent(std::string_view) {}

void AnimatedViewBehaviour::OnDestroy() { _routines.StopAll(); }

}  // namespace Quillon::Game
