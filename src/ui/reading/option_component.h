#pragma once
// One choice button with two looks: free, and priced with its cost in crystals. The hero view
// keeps a column of them (copies of a hidden template) and the wardrobe uses the same button for
// its apply buttons.
//
// Layout, under the button's animated view ("appear" reports AppearAnimationEnd, "hide" reports
// HideAnimationEnd):
//   "free"            the free look, a button;   "free/text" its label
//   "premium"         the priced look, a button; "premium/text" its label, "premium/cost" the price
//
// A pick runs only the action given to the look; the button neither hides nor locks itself.

#include <functional>
#include <string>
#include <vector>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"

namespace Quillon::Platform {
class ButtonView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class OptionComponent {
public:
    OptionComponent(Platform::View& root, Platform::Scheduler& scheduler);
    ~OptionComponent();
    OptionComponent(const OptionComponent&) = delete;
    OptionComponent& operator=(const OptionComponent&) = delete;

    void SetupFree(std::string text, std::function<void()> action);
    void SetupPremium(std::string text, std::function<void()> action, std::string cost);
    // The button becomes visible and plays "appear"; `onShown` runs on the first pass after the
    // state reported its end. The handle stops the wait.
    Platform::RoutineHandle Show(std::function<void()> onShown);
    void Hide();

    bool AnimationEnded() const noexcept { return _animationEnd; }
    bool IsPremium() const noexcept;
    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::View* Free() const noexcept { return _free.Get(); }
    Platform::View* Premium() const noexcept { return _premium.Get(); }
    Platform::ButtonView* FreeButton() const noexcept;
    Platform::ButtonView* PremiumButton() const noexcept;
    Platform::TextView* FreeText() const noexcept;
    Platform::TextView* PremiumText() const noexcept;
    Platform::TextView* PremiumCost() const noexcept;
    // Paths the layout lacks (logged when the button was made).
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    void OnAnimationEvent(std::string_view eventName);
    void Play(std::string_view state);

    Platform::ViewRef _root;
    Platform::ViewRef _free;
    Platform::ViewRef _premium;
    Platform::ViewRef _freeText;
    Platform::ViewRef _premiumText;
    Platform::ViewRef _premiumCost;
    Platform::Scheduler* _scheduler;
    Platform::RoutineHandle _showWait;
    bool _animationEnd = false;
    std::vector<std::string> _missing;
};

}  // namespace Quillon::Game
