#pragma once
// The rewards windows as the library's screens reach them (GUIController's registry and the
// library window's services): the rewards window, the currency counters, the reward and
// compensation popups, and rewarded videos through AdsManager.

#include <string_view>

#include "services/ads/ads_manager.h"
#include "startup/startup_interfaces.h"
#include "ui/library/gui_controller.h"
#include "ui/library/library_services.h"
#include "ui/rewards/currency_bottom_window.h"
#include "ui/rewards/currency_popups_window.h"
#include "ui/rewards/reward_controller.h"

namespace Quillon::App {

class LibraryRewardsWindow final : public Game::IRewardsWindow {
public:
    explicit LibraryRewardsWindow(Game::AwardWindow& window) : _window(window) {}
    void Show() override { _window.Show(); }
    void Hide() override { _window.Hide(); }
    void InitLocalizations() override { _window.InitLocalizations(); }

private:
    Game::AwardWindow& _window;
};

class LibraryCurrencyCounters final : public Game::ICurrencyCounters {
public:
    explicit LibraryCurrencyCounters(Game::CurrencyBottomWindow& counter) : _counter(counter) {}
    void ShowCounters(bool withKeys) override {
        _counter.CrystalCurrencyShow(true);
        _counter.KeysCurrencyShow(withKeys);
    }
    void HideCounters() override { _counter.ShowCurrencyPanel(false); }
    void ShowKeys(bool show) override { _counter.KeysCurrencyShow(show); }
    void UpdateLocalization() override { _counter.UpdateLocalization(); }

private:
    Game::CurrencyBottomWindow& _counter;
};

// The reward popup (crystals) or the compensation popup (keys and crystals). The popups have one
// button: `onDiscard` is not offered.
class LibraryRewardPopup final : public Game::IRewardPopup {
public:
    LibraryRewardPopup(Game::CurrencyPopupsWindow& popups, bool compensation) : _popups(popups), _compensation(compensation) {}
    void Open(const Content& content, Action onAction, Action onDiscard) override;
    void Close() override;

private:
    Game::CurrencyPopupsWindow& _popups;
    bool _compensation;
};

// The one-time reward of a first linked account: the rewards' reward popup with its icon;
// collecting closes it, then the link goes on.
class LinkRewardPopup final : public Game::ILinkRewardPopup {
public:
    explicit LinkRewardPopup(Game::CurrencyPopupsWindow& popups) : _popups(popups) {}
    void Show(const std::string& title, const std::string& text, int amount, std::function<void()> collect) override;

private:
    Game::CurrencyPopupsWindow& _popups;
};

// A video for a placement through AdsManager; "another_gems" rewards the chapter the player
// completed last in the current book. `onEnd` runs once: true when the paid reward was collected
// from the reward popup, false when no video was shown or it closed unpaid.
class LibraryRewardedAds final : public Game::IRewardedAds {
public:
    bool IsEnabled() const override { return Game::AdsManager::Instance().IsEnabled(); }
    void ShowRewardedVideo(std::string_view placement, std::function<void(bool wasRewarded)> onEnd) override;
};

}  // namespace Quillon::App
