#pragma once
// The currency popups window (`CurrencyPopupsWindow`): the not-enough popups for crystals and for
// keys, the reward popup and the compensation popup, over every screen. Laid out in
// resources/ui/currency_popups_window.json:
//   not_enough_gems    a NotEnoughPopup; its bottom group holds `to_rewards` (opens the rewards
//                      window, so a reader out of crystals always has a way on) and `close`
//   not_enough_keys    a NotEnoughPopup with `close`
//   reward_popup       the RewardPopupController
//   tech_reward_popup  the TechRewardPopupController
//
// Rules:
// - PopupNotEnoughGems(true[, onClose]) writes Player.Crystals into the crystals popup and opens
//   it; (false) closes it; the close action runs when the close has ended (0.5 s). The keys popup
//   likewise with Player.Keys. The window is shown while a popup is up.
// - The crystals popup's `to_rewards` closes the popup and then runs the open-rewards action the
//   screen installed (SetOpenRewardsAction); without one the button is hidden.
// - RewardPopupOpen(title, text, count, icon, action): Init and Open; AdsRewardPopupOpen and
//   OfferwallRewardPopupOpen use the texts "popup_bonus_reward_header_text" and
//   "popup_bonus_reward_complete_descr_text" with the icon shown. RewardPopupClose closes it.
// - On PlayerCurrencyDataSilentUpdate the window asks for the offerwall's crystals (the check
//   the screen installed with SetOfferwallRewardCheck, GUIController.CheckOfferwallReward).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "books/currency_popups.h"
#include "player/game_event.h"
#include "services/ads/i_ads_screens.h"
#include "tasks/i_currency_window.h"
#include "ui/rewards/reward_popups.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class CurrencyPopupsWindow final : public BaseWindow, public ICurrencyPopups, public IAdsRewardPopups {
public:
    using Action = std::function<void()>;

    CurrencyPopupsWindow(Platform::View& window, Platform::Scheduler& scheduler);
    ~CurrencyPopupsWindow() override;

    void PopupNotEnoughGems(bool show) override;
    void PopupNotEnoughGems(bool show, Action onClose);
    void PopupNotEnoughKeys(bool show);

    void RewardPopupOpen(std::string title, std::string text, int count, bool isRewardIconActive, Action action);
    void AdsRewardPopupOpen(int count, Action action) override;
    void OfferwallRewardPopupOpen(int count, Action action);
    void RewardPopupClose() override;
    void TechRewardPopupOpen(std::string title, std::string text, std::string countKeys, std::string countCrystals,
                             Action action);
    void TechRewardPopupClose();

    void SetOpenRewardsAction(Action openRewards);
    void SetOfferwallRewardCheck(Action check) { _offerwallCheck = std::move(check); }
    // Listens to the player manager's silent update (the offerwall check); the screen calls it
    // once it has installed the check.
    void SubscribeToPlayerEvents();

    const CurrencyPopups& Popups() const noexcept { return _popups; }
    RewardPopupController* RewardPopup() noexcept { return _rewardPopup.get(); }
    NotEnoughPopup* GemsPopup() noexcept { return _gemsPopup.get(); }
    NotEnoughPopup* KeysPopup() noexcept { return _keysPopup.get(); }

private:
    void ToRewardsClick_GUIAction();
    void ShowWhileNeeded();

    CurrencyPopups _popups;
    std::unique_ptr<NotEnoughPopup> _gemsPopup, _keysPopup;
    std::unique_ptr<RewardPopupController> _rewardPopup;
    std::unique_ptr<TechRewardPopupController> _techPopup;
    Platform::ViewRef _toRewards;
    Action _openRewards;
    Action _offerwallCheck;
    std::optional<GameEvent<>::ListenerId> _silentListener;
    bool _rewardOpen = false;
    bool _techOpen = false;
};

}  // namespace Quillon::Game
