/*
 * Hosts four popups in one window and keeps that window up as long as one of them is in use. The
 * two not-enough popups are driven by _popups, which holds their open and closing state; the
 * reward and compensation popups are driven directly, with _rewardOpen and _techOpen as their
 * state. Closing takes time, so the window is not hidden at once: ShowWhileNeeded looks at all
 * four states after the close has run. The screen supplies the outside actions, and
 * SubscribeToPlayerEvents connects the offerwall check to the player's silent update.
 */
#include "ui/rewards/currency_popups_window.h"

#include "platform/button_view.h"
#include "player/player_manager.h"
#include "ui/rewards/rewards_texts.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::View;

namespace {

// Handed to _popups as a function, so the balance can be read when it is needed instead of being
// fixed at construction. Without a player it counts as 0.
std::int32_t PlayerCrystals() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr ? player->Crystals : 0;
}

std::int32_t PlayerKeys() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr ? player->Keys : 0;
}

}  // namespace

CurrencyPopupsWindow::CurrencyPopupsWindow(View& window, Platform::Scheduler& scheduler)
    : BaseWindow(window, scheduler), _popups(scheduler, PlayerCrystals, PlayerKeys) {
    ViewBinding views(window, "CurrencyPopupsWindow");
    if (View* gems = views.Require<View>("not_enough_gems")) _gemsPopup = std::make_unique<NotEnoughPopup>(*gems);
    if (View* keys = views.Require<View>("not_enough_keys")) _keysPopup = std::make_unique<NotEnoughPopup>(*keys);
    if (View* reward = views.Require<View>("reward_popup")) _rewardPopup = std::make_unique<RewardPopupController>(*reward);
    if (View* tech = views.Require<View>("tech_reward_popup"))
        _techPopup = std::make_unique<TechRewardPopupController>(*tech);
    // _popups gets plain pointers, while the unique_ptr members keep the ownership. A pointer is
    // null when the layout has no such view.
    _popups.SetViews(_gemsPopup.get(), _keysPopup.get());
    _toRewards = views.Require<Platform::ButtonView>("not_enough_gems/view/panel/bottom/to_rewards");
    if (auto* button = _toRewards.GetAs<Platform::ButtonView>()) {
        button->SetOnClick([this] { ToRewardsClick_GUIAction(); });
        // Hidden until SetOpenRewardsAction installs something for the button to open.
        button->Hide();
    }
    if (auto* close = views.Require<Platform::ButtonView>("not_enough_gems/view/panel/bottom/close"))
        close->SetOnClick([this] { PopupNotEnoughGems(false); });
    if (auto* close = views.Require<Platform::ButtonView>("not_enough_keys/view/panel/bottom/close"))
        close->SetOnClick([this] { PopupNotEnoughKeys(false); });
    // The label controller has to be in place before InitLocalizations below, which fills the
    // labels for the first time.
    SetLocalizationUiController(std::make_unique<RewardsLabels>(
        window, RewardsLabels::Labels{
                    {"not_enough_gems/view/panel/texts/title", "not_enough_crystals_title"},
                    {"not_enough_gems/view/panel/texts/text", "not_enough_crystals_text"},
                    {"not_enough_gems/view/panel/icons/caption", "not_enough_balance_caption"},
                    {"not_enough_gems/view/panel/bottom/to_rewards/label", "not_enough_crystals_to_rewards"},
                    {"not_enough_gems/view/panel/bottom/close/label", "not_enough_close"},
                    {"not_enough_keys/view/panel/texts/title", "not_enough_keys_title"},
                    {"not_enough_keys/view/panel/texts/text", "not_enough_keys_text"},
                    {"not_enough_keys/view/panel/icons/caption", "not_enough_balance_caption"},
                    {"not_enough_keys/view/panel/bottom/close/label", "not_enough_close"},
                    {"reward_popup/inner/panel/collect/label", "reward_popup_collect"},
                    {"tech_reward_popup/inner/panel/collect/label", "reward_popup_collect"},
                }));
    InitLocalizations();
}

CurrencyPopupsWindow::~CurrencyPopupsWindow() {
    // _popups is declared before the popup objects and so is destroyed after them; clearing its
    // pointers here keeps it from holding views that are already gone.
    _popups.SetViews(nullptr, nullptr);
    if (_silentListener && PlayerManager::InstanceExist())
        PlayerManager::Instance().PlayerCurrencyDataSilentUpdate.RemoveListener(*_silentListener);
}

void CurrencyPopupsWindow::SubscribeToPlayerEvents() {
    // A second call would otherwise add another listener, and each silent update would then run
    // the offerwall check twice.
    if (_silentListener) return;
    _silentListener = PlayerManager::Instance().PlayerCurrencyDataSilentUpdate.AddListener([this] {
        // The check is looked up when the event arrives, so the screen may replace it without
        // subscribing again.
        if (_offerwallCheck) _offerwallCheck();
    });
}

// Works from the current state and not from which popup has just closed, so closing one popup
// leaves the window up for another that is still open.
void CurrencyPopupsWindow::ShowWhileNeeded() {
    const bool needed = _popups.Gems().Open || _popups.Keys().Open || _rewardOpen || _techOpen;
    if (needed) Show();
    else Hide();
}

void CurrencyPopupsWindow::PopupNotEnoughGems(bool show) { PopupNotEnoughGems(show, nullptr); }

// onClose is kept only when opening; with show false it is ignored, and the action given at the
// opening stays in force.
void CurrencyPopupsWindow::PopupNotEnoughGems(bool show, Action onClose) {
    if (show) {
        Show();
        InitLocalizations();
        _popups.PopupNotEnoughGems(true, [this, onClose = std::move(onClose)] {
            // The visibility is settled before onClose runs. An onClose that opens another popup
            // shows the window again, and in the reverse order the check would come after that.
            ShowWhileNeeded();
            if (onClose) onClose();
        });
    } else {
        _popups.PopupNotEnoughGems(false);
    }
}

void CurrencyPopupsWindow::PopupNotEnoughKeys(bool show) {
    if (show) {
        Show();
        InitLocalizations();
    }
    _popups.PopupNotEnoughKeys(show);
    // The keys popup is opened without a close callback, so the window checks for itself once
    // kCloseSeconds have passed.
    if (!show) DelayedAction([this] { ShowWhileNeeded(); }, CurrencyPopups::kCloseSeconds);
}

void CurrencyPopupsWindow::SetOpenRewardsAction(Action openRewards) {
    _openRewards = std::move(openRewards);
    if (View* button = _toRewards.Get()) button->SetVisible(static_cast<bool>(_openRewards));
}

void CurrencyPopupsWindow::ToRewardsClick_GUIAction() {
    // The popup counts as open while its close is still running, so Closing is tested too; a
    // second tap in that half second does not open the rewards window twice.
    if (!_popups.Gems().Open || _popups.Gems().Closing) return;
    // A local copy keeps the action intact if running it leads to SetOpenRewardsAction. It runs as
    // soon as the close has begun, without waiting for the close to end.
    Action open = _openRewards;
    _popups.PopupNotEnoughGems(false);
    if (open) open();
}

void CurrencyPopupsWindow::RewardPopupOpen(std::string title, std::string text, int count, bool isRewardIconActive,
                                           Action action) {
    if (!_rewardPopup) return;
    // Set before anything is shown, so a visibility check still pending from another popup's close
    // finds this one in use. When the popup's view is missing the method has already returned, and
    // action is not run.
    _rewardOpen = true;
    Show();
    InitLocalizations();
    _rewardPopup->Init(std::move(title), std::move(text), count, isRewardIconActive, std::move(action));
    _rewardPopup->Open();
}

void CurrencyPopupsWindow::AdsRewardPopupOpen(int count, Action action) {
    RewardPopupOpen(RewardsText("popup_bonus_reward_header_text"), RewardsText("popup_bonus_reward_complete_descr_text"),
                    count, true, std::move(action));
}

void CurrencyPopupsWindow::OfferwallRewardPopupOpen(int count, Action action) { AdsRewardPopupOpen(count, std::move(action)); }

void CurrencyPopupsWindow::RewardPopupClose() {
    if (!_rewardPopup) return;
    _rewardPopup->Close();
    // The flag drops at once but the window stays for kCloseSeconds so that the close can be seen.
    // If a new reward popup opens 0.3 s into that wait, the check at 0.5 s finds _rewardOpen true
    // again and keeps the window up.
    _rewardOpen = false;
    DelayedAction([this] { ShowWhileNeeded(); }, CurrencyPopups::kCloseSeconds);
}

void CurrencyPopupsWindow::TechRewardPopupOpen(std::string title, std::string text, std::string countKeys,
                                               std::string countCrystals, Action action) {
    if (!_techPopup) return;
    _techOpen = true;
    Show();
    InitLocalizations();
    // The two counts arrive as ready text, unlike the number that RewardPopupOpen takes.
    _techPopup->Init(std::move(title), std::move(text), std::move(countKeys), std::move(countCrystals), std::move(action));
    _techPopup->Open();
}

void CurrencyPopupsWindow::TechRewardPopupClose() {
    if (!_techPopup) return;
    _techPopup->Close();
    // Same order as in RewardPopupClose: the flag first, then a delayed look at all four popups.
    _techOpen = false;
    DelayedAction([this] { ShowWhileNeeded(); }, CurrencyPopups::kCloseSeconds);
}

}  // namespace Quillon::Game
