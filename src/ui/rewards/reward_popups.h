#pragma once
// The popups of the currency popups window (resources/ui/currency_popups_window.json):
//
// NotEnoughPopup — "not enough crystals" or "not enough keys". Views under its root:
//   view                     the popup (`_view`): shown on opening, hidden at the end of a close
//   view/panel               the container, animator state "shop_hide" (and "appear", "idle")
//   view/panel/texts, view/panel/icons, view/panel/bottom
//                            the three groups, each with "hide" (and "appear", "idle")
//   view/panel/icons/count   text: the balance the popup was opened with
// Opening and closing are timed by CurrencyPopups (src/books): Open shows it with the balance,
// Close plays "shop_hide" and the groups' "hide", and 0.5 s later the popup is hidden and its
// close action runs.
//
// RewardPopupController — the reward popup: title, text, count, reward icon and one button
// (`collect`), animator "appear" / "hide". Init replaces the button's handlers with the action
// followed by making the button non-interactable, then makes it interactable: one Init, one
// collect. Close also hides the web-request spinner.
//
// TechRewardPopupController — the compensation popup: title, text, a keys count and a crystals
// count, one button; the same states and rule.

#include <cstdint>
#include <functional>
#include <string>

#include "books/currency_popups.h"
#include "platform/view.h"

namespace Quillon::Game {

class NotEnoughPopup final : public INotEnoughPopupView {
public:
    explicit NotEnoughPopup(Platform::View& root);

    void ShowPopup(std::int32_t count) override;
    void PlayClose() override;
    void HidePopup() override;

    bool IsShown() const noexcept;
    Platform::View* Root() const noexcept { return _root.Get(); }

private:
    void Play(const Platform::ViewRef& view, std::string_view state) const;

    Platform::ViewRef _root, _view, _container, _texts, _icons, _bottom, _count;
};

// A popup with an animator "appear" / "hide" on its root and its content in "inner".
class AnimatedPopup {
public:
    explicit AnimatedPopup(Platform::View& root);
    void Open();
    // Plays "hide" and hides the web-request spinner.
    void Close();
    bool IsOpen() const noexcept;
    Platform::View* Root() const noexcept { return _root.Get(); }

protected:
    Platform::ViewRef _root, _inner;
};

class RewardPopupController : public AnimatedPopup {
public:
    using Action = std::function<void()>;
    explicit RewardPopupController(Platform::View& root);

    void Init(std::string title, std::string text, int count, bool rewardIconActive, Action action);
    void Init(int count, Action action);
    std::string CountText() const;

private:
    Platform::ViewRef _title, _text, _count, _icon, _button;
};

class TechRewardPopupController : public AnimatedPopup {
public:
    using Action = std::function<void()>;
    explicit TechRewardPopupController(Platform::View& root);

    void Init(std::string title, std::string text, std::string countKeys, std::string countCrystals, Action action);

private:
    Platform::ViewRef _title, _text, _countKeys, _countCrystals, _button;
};

// Plays a state on a view's animator when it has one (logged when it lacks the state).
void PlayViewState(Platform::View* view, std::string_view state);
// Hides the web-request spinner of the current scene, if any.
void HideWebRequestSpinner();
void ShowWebRequestSpinner();

}  // namespace Quillon::Game
