/*
 * Drives one choice button whose two looks are sibling views under an animated root: each Setup
 * call fills one look and hides the other. Show() and Hide() only start animations, and the
 * animator's events finish the work: the end of "appear" sets a flag that a scheduler wait polls,
 * and the end of "hide" hides the root. The views are held as refs and looked up on each use, so a
 * missing one is skipped.
 */
#include "ui/reading/option_component.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::TextView;

OptionComponent::OptionComponent(Platform::View& root, Platform::Scheduler& scheduler)
    : _root(&root), _scheduler(&scheduler) {
    ViewBinding views(root, "OptionComponent");
    _free = views.Require<ButtonView>("free");
    _premium = views.Require<ButtonView>("premium");
    _freeText = views.Require<TextView>("free/text");
    _premiumText = views.Require<TextView>("premium/text");
    _premiumCost = views.Require<TextView>("premium/cost");
    _missing = views.Missing();
    if (Platform::Animator* animator = root.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) { OnAnimationEvent(name); });
    } else {
        Core::GameLogger::LogError(fmt::format("OptionComponent: \"{}\" has no animation", root.Path()));
    }
}

// The wait, the animator's handler and possibly the click actions refer to this object or its
// owner, while the views can outlive it, so all of them are detached here.
OptionComponent::~OptionComponent() {
    _showWait.Stop();
    if (Platform::View* root = _root.Get()) {
        if (Platform::Animator* animator = root->GetAnimator()) animator->SetEventHandler({});
    }
    for (ButtonView* button : {FreeButton(), PremiumButton()})
        if (button != nullptr) button->RemoveAllOnClick();
}

ButtonView* OptionComponent::FreeButton() const noexcept { return _free.GetAs<ButtonView>(); }
ButtonView* OptionComponent::PremiumButton() const noexcept { return _premium.GetAs<ButtonView>(); }
TextView* OptionComponent::FreeText() const noexcept { return _freeText.GetAs<TextView>(); }
TextView* OptionComponent::PremiumText() const noexcept { return _premiumText.GetAs<TextView>(); }
TextView* OptionComponent::PremiumCost() const noexcept { return _premiumCost.GetAs<TextView>(); }

// Read from the view and not from a stored flag, so it follows the last Setup call; before the
// first one it reflects the layout's own visibility.
bool OptionComponent::IsPremium() const noexcept {
    const Platform::View* premium = _premium.Get();
    return premium != nullptr && premium->IsVisible();
}

// The old look is hidden first and the new one shown last, once its label and action are in place.
void OptionComponent::SetupFree(std::string text, std::function<void()> action) {
    if (Platform::View* premium = _premium.Get()) premium->Hide();
    if (TextView* label = FreeText()) label->SetText(std::move(text));
    if (ButtonView* button = FreeButton()) button->SetOnClick(std::move(action));
    if (Platform::View* free = _free.Get()) free->Show();
}

void OptionComponent::SetupPremium(std::string text, std::function<void()> action, std::string cost) {
    if (Platform::View* free = _free.Get()) free->Hide();
    if (TextView* label = PremiumText()) label->SetText(std::move(text));
    if (ButtonView* button = PremiumButton()) button->SetOnClick(std::move(action));
    if (TextView* price = PremiumCost()) price->SetText(std::move(cost));
    if (Platform::View* premium = _premium.Get()) premium->Show();
}

Platform::RoutineHandle OptionComponent::Show(std::function<void()> onShown) {
    // Two waits would share _animationEnd, and one "appear" would then run both callbacks.
    _showWait.Stop();
    if (Platform::View* root = _root.Get()) root->Show();
    // Cleared before Play(): a true left from the previous showing would end the new wait before
    // the animation has run.
    _animationEnd = false;
    Play("appear");
    _showWait = _scheduler->WaitUntil([this] { return _animationEnd; }, std::move(onShown));
    return _showWait;
}

// The root stays visible while "hide" plays; OnAnimationEvent() hides it when the end is reported.
void OptionComponent::Hide() { Play("hide"); }

void OptionComponent::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AppearAnimationEnd") {
        _animationEnd = true;
    } else if (eventName == "HideAnimationEnd") {
        if (Platform::View* root = _root.Get()) root->Hide();
    }
}

void OptionComponent::Play(std::string_view state) {
    Platform::View* root = _root.Get();
    Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(fmt::format("OptionComponent: \"{}\" has no state \"{}\"", root->Path(), state));
    }
}

}  // namespace Quillon::Game
