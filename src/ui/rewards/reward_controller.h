#pragma once
// The rewards window (`AwardWindow`) and its controller (`RewardController`): the free daily
// gift with the countdown to its refresh, today's rewarded videos with theirs and the count left,
// and the offerwall. Laid out in resources/ui/award_window.json:
//   inner                      animator "appear" / "idle" / "hide" / "hidden_idle"; the end of
//                              "hide" reports CloseWindow_AnimationEvent
//   inner/header               the title bar, hidden on wide screens (width / height > 0.7)
//   inner/back_button          closes the window
//   inner/scroll               the rows; its offsets move between the normal layout (the
//                              layout's own) and the upper one (kUpperOffsetMin/Max)
//   inner/scroll/daily         active/take (button), inactive/timer (text), amount (text)
//   inner/scroll/video         active/watch (button), inactive/timer (text), left (text), amount
//   inner/scroll/offerwall     open (button), amount (text)
//
// Amounts come from the server (the reward state it answers with: Player.FreeDailyGems and
// Player.AdsRewardGems); the offerwall's range from the game configuration.
//
// Rules:
// - AwardWindow::Show(): shows the window, then InitView(): lays the header out for the screen's
//   shape, SetupCounts(), and with the spinner up refreshes (CheckRewards). On success plays
//   "appear"; on failure hides the window.
// - CheckRewards: CheckCurrency, then the countdown (seconds to Player.NextUpdate, or 86400 with
//   the warning "ERROR NextUpdate time" when that time is gone or unset and not every reward is
//   back), the free gift's look (active while AvailableDailyFreeReward > 0) and the video's (active
//   while videos remain; none left starts a 24-hour countdown if none runs).
// - Countdown: every fixed tick once initialized; at 0 or below it refreshes once (further
//   refreshes wait for that answer); otherwise writes "next_reward_in" and the time left (H:MM:SS)
//   into both timers. It keeps running while the window is hidden.
// - Free gift: spinner, FreeGemsClick, GetFreeDailyReward; on success the free-reward
//   notification is scheduled (SetFreeRewardNotification: the local notifications' handler, when
//   one is installed), and the reward popup opens with the amount; its collect credits the
//   crystals (IncrementCrystals(amount, Daily)), closes the popup and refreshes. On failure the
//   window hides.
// - Video: the first of today's placements (GetNextAdsDailyReward); daily_gems_0..4 show a video
//   through AdsManager with the spinner up; WasRewarded or RewardedNotAvailableOrClosed ends the
//   wait (spinner off, listeners removed, video look redone). The reward is paid by AdsManager.
// - Offerwall: marks the click, shows the main preloader, AdsManager::ShowOfferwall. On resume
//   after it, the offerwall's crystals are asked for (SetOfferwallRewardCheck).
// - Resume (not pause): nothing before the first initialization or while bundles load; after a
//   video (AdsManager.RewardedShown) only clears the flag; otherwise CheckCurrency, and after an
//   offerwall click hides the preloader and runs the offerwall check.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/application_events.h"
#include "platform/geometry.h"
#include "platform/routine_handle.h"
#include "player/game_event.h"
#include "services/ads/ads_placement_name.h"
#include "ui/windows/base_window.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Game {

class CurrencyPopupsWindow;

class RewardController {
public:
    using Action = std::function<void()>;
    static constexpr float kWideAspect = 0.7F;
    static constexpr float kDayFallbackSeconds = 86400.0F;
    // The rows' place on a wide screen (the upper position): from the top, between the back
    // button on the left and the currency counter on the right.
    static constexpr Platform::Vec2 kUpperOffsetMin{170.0F, 20.0F};
    static constexpr Platform::Vec2 kUpperOffsetMax{-490.0F, -20.0F};

    RewardController(BaseWindow& window, Platform::View& root, Platform::Scheduler& scheduler);
    ~RewardController();
    RewardController(const RewardController&) = delete;
    RewardController& operator=(const RewardController&) = delete;

    void Initialize();
    void InitView();
    void SetupCounts();
    void Close();
    void UpdateLocalization();
    void BackButtonClick_GUIAction();
    void FreeDailyRewardClick_GUIAction();
    void AdsDailyRewardClick_GUIAction();
    void Offerwall_GUIAction();
    void CloseWindow_AnimationEvent();
    void OnApplicationPause(bool paused);
    void CheckRewards(Action onSuccess, Action onFailure);

    // ---- parts installed from outside
    void SetCurrencyPopups(CurrencyPopupsWindow* popups) noexcept { _popups = popups; }
    // The local notifications' RegisterFreeRewardNotification (Part of the settings helper's
    // LocalNotificationHandler); nothing is scheduled without one.
    void SetFreeRewardNotification(Action schedule) { _freeRewardNotification = std::move(schedule); }
    void SetOfferwallRewardCheck(Action check) { _offerwallCheck = std::move(check); }
    // Whether bundles are loading (BundlesListManager.IsLoadActive); none: never.
    void SetBundlesLoading(std::function<bool()> loading) { _bundlesLoading = std::move(loading); }
    // The offerwall's range of the game configuration (TaskMinRewardCount, TaskMaxRewardCount).
    void SetOfferwallRange(int minCount, int maxCount) noexcept {
        _tasksMin = minCount;
        _tasksMax = maxCount;
    }

    // ---- state, for the window's tests and scripts
    bool WasInit() const noexcept { return _wasInit; }
    bool TimerIsActive() const noexcept { return _timerIsActive; }
    float SecondsLeft() const noexcept { return _totalSecondsFloat; }
    bool FreeRewardActive() const noexcept;
    bool VideoRewardActive() const noexcept;

private:
    void SetTimer(float seconds);
    void CorrectTimer();
    void UpdateFreeLook();
    void UpdateVideoLook();
    void Tick();
    void WriteTimers();
    void StopListeningAds();
    void LayoutForScreen();

    BaseWindow& _window;
    Platform::Scheduler& _scheduler;
    Platform::ViewRef _inner, _header, _scroll;
    Platform::ViewRef _freeActive, _freeInactive, _freeTimer, _dailyCount;
    Platform::ViewRef _videoActive, _videoInactive, _videoTimer, _videosLeft, _adsCount;
    Platform::ViewRef _tasksCount, _tasksGem;
    Platform::Vec2 _normalMin{}, _normalMax{};
    CurrencyPopupsWindow* _popups = nullptr;
    Action _freeRewardNotification;
    Action _offerwallCheck;
    std::function<bool()> _bundlesLoading;
    int _tasksMin = 0, _tasksMax = 0;

    bool _wasInit = false;
    bool _timerIsActive = false;
    bool _refreshPending = false;
    float _totalSecondsFloat = 0;
    std::optional<std::string> _nextRewardInLocaledText;
    bool _offerwallClick = false;
    std::optional<GameEvent<AdsPlacementName>::ListenerId> _rewardedListener, _closedListener;
    Platform::RoutineHandle _ticker;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class AwardWindow final : public BaseWindow {
public:
    AwardWindow(Platform::View& window, Platform::Scheduler& scheduler);
    void Show() override;
    RewardController& Controller() noexcept { return *_controller; }

private:
    std::unique_ptr<RewardController> _controller;
};

}  // namespace Quillon::Game
