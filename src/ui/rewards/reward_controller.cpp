/*
 * Runs the rewards screen: a free daily gift, rewarded videos and the offerwall, with a countdown
 * to the next rewards. Showing AwardWindow calls InitView, which asks the server through
 * CheckRewards and brings up the content only when the answer is good. CheckRewards sets the
 * countdown and redraws the rows from the player's data; Tick counts down and calls it again at
 * zero. The claim methods go through PlayerManager or AdsManager, and their answers lead back to
 * the same redraws. Since answers can come late, callbacks that use the controller test _alive
 * first.
 */
#include "ui/rewards/reward_controller.h"

#include <fmt/format.h>

#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/scene.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"
#include "player/player_manager.h"
#include "services/ads/ads_manager.h"
#include "services/analytics_helper.h"
#include "ui/rewards/currency_popups_window.h"
#include "ui/rewards/reward_popups.h"
#include "ui/rewards/rewards_texts.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::ButtonView;
using Platform::TextView;
using Platform::View;

namespace {

// The length of one scheduler tick in seconds, which is what Tick takes off the countdown each
// time.
const double kTickSeconds = Platform::MicrosecondsToSeconds(Platform::Scheduler::kFixedTick);

void SetText(const Platform::ViewRef& ref, std::string text) {
    if (auto* label = ref.GetAs<TextView>()) label->SetText(std::move(text));
}

void SetVisible(const Platform::ViewRef& ref, bool visible) {
    if (View* view = ref.Get()) view->SetVisible(visible);
}

// Looks the preloader up in the current scene on each call; a scene without one is left as it is.
void ShowPreloader(bool show) {
    if (auto* preloader = Platform::Scene::Current().FindObjectOfType<PreloaderWindow>()) {
        if (show) preloader->Show();
        else preloader->Hide();
    }
}

}  // namespace

RewardController::RewardController(BaseWindow& window, View& root, Platform::Scheduler& scheduler)
    : _window(window), _scheduler(scheduler) {
    ViewBinding views(root, "RewardController");
    _inner = views.Require<View>("inner");
    _header = views.Require<View>("inner/header");
    _scroll = views.Require<View>("inner/scroll");
    _freeActive = views.Require<View>("inner/scroll/daily/active");
    _freeInactive = views.Require<View>("inner/scroll/daily/inactive");
    _freeTimer = views.Require<TextView>("inner/scroll/daily/inactive/timer");
    _dailyCount = views.Require<TextView>("inner/scroll/daily/amount");
    _videoActive = views.Require<View>("inner/scroll/video/active");
    _videoInactive = views.Require<View>("inner/scroll/video/inactive");
    _videoTimer = views.Require<TextView>("inner/scroll/video/inactive/timer");
    _videosLeft = views.Require<TextView>("inner/scroll/video/left");
    _adsCount = views.Require<TextView>("inner/scroll/video/amount");
    _tasksCount = views.Require<TextView>("inner/scroll/offerwall/amount");
    _tasksGem = views.Require<View>("inner/scroll/offerwall/gem");
    if (View* scroll = _scroll.Get()) {
        // The offsets from the layout are saved before LayoutForScreen can change them, since they
        // are what it restores on a screen that is not wide.
        _normalMin = scroll->OffsetMin();
        _normalMax = scroll->OffsetMax();
    }
    auto bind = [&views](std::string_view path, std::function<void()> action) {
        if (auto* button = views.Require<ButtonView>(path)) button->SetOnClick(std::move(action));
    };
    bind("inner/back_button", [this] { BackButtonClick_GUIAction(); });
    bind("inner/scroll/daily/active/take", [this] { FreeDailyRewardClick_GUIAction(); });
    bind("inner/scroll/video/active/watch", [this] { AdsDailyRewardClick_GUIAction(); });
    bind("inner/scroll/offerwall/open", [this] { Offerwall_GUIAction(); });
    if (View* inner = _inner.Get()) {
        if (Platform::Animator* animator = inner->GetAnimator()) {
            // The hide animation reports its end by this event name, and that is what finally
            // hides the window after Close. A changed name in the animation would leave the window
            // up.
            animator->SetEventHandler([this](std::string_view name) {
                if (name == "CloseWindow_AnimationEvent") CloseWindow_AnimationEvent();
            });
        }
    }
}

RewardController::~RewardController() {
    *_alive = false;
    _ticker.Stop();
    StopListeningAds();
    // The animator belongs to the view and may outlive the controller, so the handler that
    // captures this is taken off.
    if (View* inner = _inner.Get())
        if (Platform::Animator* animator = inner->GetAnimator()) animator->SetEventHandler({});
}

void RewardController::Initialize() {
    // InitView runs on every showing, and a second ticker would make the countdown run twice as
    // fast.
    if (_wasInit) return;
    _wasInit = true;
    _ticker = _scheduler.EveryFixedTick([this] { Tick(); });
}

void RewardController::LayoutForScreen() {
    View* scroll = _scroll.Get();
    const Platform::ViewTree* tree = scroll != nullptr ? scroll->Tree() : nullptr;
    // The height is tested because it is the divisor below; a view outside a tree has no canvas to
    // measure.
    if (scroll == nullptr || tree == nullptr || tree->CanvasHeight() <= 0) return;
    const bool wide = tree->CanvasWidth() / tree->CanvasHeight() > kWideAspect;
    // On a wide canvas the header gives up its place and the list moves to the upper offsets. Both
    // branches set the offsets, so the layout follows a change of shape between two showings.
    SetVisible(_header, !wide);
    if (wide) scroll->SetOffsets(kUpperOffsetMin, kUpperOffsetMax);
    else scroll->SetOffsets(_normalMin, _normalMax);
}

// The amounts are drawn from the data at hand, then the server is asked. The inner view appears
// only after a good answer, so outdated rows are not offered for a tap; a failure hides the whole
// window instead. The spinner is taken down on both paths.
void RewardController::InitView() {
    Initialize();
    LayoutForScreen();
    SetupCounts();
    ShowWebRequestSpinner();
    std::weak_ptr<bool> alive = _alive;
    CheckRewards(
        [this, alive] {
            if (alive.expired()) return;
            HideWebRequestSpinner();
            if (View* inner = _inner.Get()) inner->Show();
            PlayViewState(_inner.Get(), "appear");
        },
        [this, alive] {
            if (alive.expired()) return;
            HideWebRequestSpinner();
            _window.Hide();
        });
}

void RewardController::SetupCounts() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    const int daily = player != nullptr ? player->FreeDailyGems : 0;
    const int ads = player != nullptr ? player->AdsRewardGems : 0;
    SetText(_dailyCount, fmt::format("{0}", daily));
    SetText(_adsCount, fmt::format("{0}", ads));
    // With a range of 5 to 50 this writes "5-50".
    SetText(_tasksCount, fmt::format("{0}", _tasksMin) + fmt::format("-{0}", _tasksMax));
    // Without a range from the configuration the offerwall row shows no amount.
    SetVisible(_tasksCount, _tasksMax > 0);
    SetVisible(_tasksGem, _tasksMax > 0);
}

// Also draws the new time at once, so the labels do not show the old one until the next tick.
void RewardController::SetTimer(float seconds) {
    _totalSecondsFloat = seconds;
    _timerIsActive = true;
    WriteTimers();
}

// Called when the time of the next update is missing or already past. If the gift and at least one
// video are available there is nothing to wait for, and the countdown stops. Otherwise it starts
// from the fallback: left at zero, it would make Tick ask the server again after each answer.
void RewardController::CorrectTimer() {
    const bool allBack = PlayerManager::Instance().GetAvailableAdsDailyRewardCount() > 0 && FreeRewardActive();
    if (allBack) {
        _timerIsActive = false;
        return;
    }
    GameLogger::LogWarning("ERROR NextUpdate time");
    SetTimer(kDayFallbackSeconds);
}

bool RewardController::FreeRewardActive() const noexcept {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr && player->AvailableDailyFreeReward > 0;
}

// Not the same test as the gift's: videos are counted by PlayerManager, the gift by a field of the
// player.
bool RewardController::VideoRewardActive() const noexcept {
    return PlayerManager::Instance().GetAvailableAdsDailyRewardCount() > 0;
}

void RewardController::UpdateFreeLook() {
    const bool active = FreeRewardActive();
    SetVisible(_freeActive, active);
    SetVisible(_freeInactive, !active);
}

void RewardController::UpdateVideoLook() {
    const int left = PlayerManager::Instance().GetAvailableAdsDailyRewardCount();
    SetVisible(_videoActive, left > 0);
    SetVisible(_videoInactive, left == 0);
    // Covers the last video being used while no countdown runs, as after CorrectTimer has stopped
    // it: the inactive row needs a time to show. A countdown that is already running is kept.
    if (left == 0 && !_timerIsActive) SetTimer(kDayFallbackSeconds);
    SetText(_videosLeft, fmt::format("{0}", left));
}

// Either callback may be null, as in the refreshes from Tick. On success the timer is settled
// before the rows are redrawn, because UpdateVideoLook starts the fallback countdown if it finds
// no timer active.
void RewardController::CheckRewards(Action onSuccess, Action onFailure) {
    std::weak_ptr<bool> alive = _alive;
    PlayerManager::Instance().CheckCurrency(
        [this, alive, onSuccess = std::move(onSuccess)] {
            if (alive.expired()) return;
            _refreshPending = false;
            const Core::PlayerEntity* player = PlayerManager::Instance().Player();
            // DateTime::Min() stands for no update time at all and is handled like one that has
            // passed.
            if (player != nullptr && player->NextUpdate != Core::DateTime::Min()) {
                // The difference is taken first and only then narrowed to float, which has about
                // seven digits and would lose whole seconds on a full date. With NextUpdate at
                // 12:00:00 and the clock at 11:58:30, left is 90 and the countdown starts there.
                const auto left = static_cast<float>(Core::DateTimeHelper::TotalSeconds(player->NextUpdate) -
                                                     Core::DateTimeHelper::TotalSeconds(Core::DateTimeHelper::UtcNow()));
                if (left <= 0) CorrectTimer();
                else SetTimer(left);
            } else {
                CorrectTimer();
            }
            UpdateFreeLook();
            UpdateVideoLook();
            SetupCounts();
            if (onSuccess) onSuccess();
        },
        [this, alive, onFailure = std::move(onFailure)] {
            if (alive.expired()) return;
            // Cleared on failure too, otherwise Tick would wait forever for an answer that has
            // already come.
            _refreshPending = false;
            if (onFailure) onFailure();
        });
}

// Stays idle until the window has been shown once and a countdown is active. The tick that finds
// the time used up asks for a refresh and does not count further.
void RewardController::Tick() {
    if (!_wasInit || !_timerIsActive) return;
    if (_totalSecondsFloat <= 0) {
        // At most one refresh waits for its answer.
        if (_refreshPending) return;
        // Set before the call, so that an answer delivered during the call can clear it again.
        _refreshPending = true;
        CheckRewards(nullptr, nullptr);
        return;
    }
    _totalSecondsFloat -= static_cast<float>(kTickSeconds);
    WriteTimers();
}

void RewardController::WriteTimers() {
    // Kept between calls because this runs on each tick of the countdown; UpdateLocalization drops
    // it when the language may have changed.
    if (!_nextRewardInLocaledText) _nextRewardInLocaledText = RewardsText("next_reward_in");
    // The last subtraction can pass zero: 0.01 s left less a tick of 0.02 s gives -0.01, which is
    // drawn as 0.
    const float seconds = _totalSecondsFloat > 0 ? _totalSecondsFloat : 0;
    const std::string text = *_nextRewardInLocaledText + " " +
                             Core::DateTimeHelper::ToStringHH_MM_SS(Core::TimeSpan::FromSeconds(static_cast<double>(seconds)));
    SetText(_freeTimer, text);
    SetText(_videoTimer, text);
}

void RewardController::UpdateLocalization() {
    _nextRewardInLocaledText.reset();
    // With no countdown running nothing is drawn now; the next SetTimer picks up the new text.
    if (_timerIsActive) WriteTimers();
}

void RewardController::BackButtonClick_GUIAction() { Close(); }

// Only starts the animation. The window is hidden later, by the event the animation sends.
void RewardController::Close() { PlayViewState(_inner.Get(), "hide"); }

void RewardController::CloseWindow_AnimationEvent() { _window.Hide(); }

// Claims the gift in two steps: the server confirms it, then the crystals are credited when the
// reader collects them in the popup. A failed claim hides the window.
void RewardController::FreeDailyRewardClick_GUIAction() {
    ShowWebRequestSpinner();
    AnalyticsHelper::SendCustomEvent("free_gems_click", nullptr, nullptr);
    std::weak_ptr<bool> alive = _alive;
    PlayerManager::Instance().GetFreeDailyReward(
        [this, alive] {
            if (alive.expired()) return;
            HideWebRequestSpinner();
            if (_freeRewardNotification) _freeRewardNotification();
            const Core::PlayerEntity* player = PlayerManager::Instance().Player();
            // Read once and captured, so the popup and the credit use the same number even if the
            // player's data is refreshed in between.
            const int amount = player != nullptr ? player->FreeDailyGems : 0;
            // The credit comes first, then the popup closes, and the refresh last turns the gift's
            // row to its waiting look.
            auto collect = [this, alive, amount] {
                if (alive.expired()) return;
                PlayerManager::Instance().IncrementCrystals(amount, CurrencyAccrualType::Daily);
                if (_popups != nullptr) _popups->RewardPopupClose();
                CheckRewards(nullptr, nullptr);
            };
            if (_popups != nullptr) {
                _popups->AdsRewardPopupOpen(amount, std::move(collect));
            } else {
                // Without a popups window there is no collect button to wait for, so the same step
                // runs directly.
                GameLogger::LogWarning("RewardController: no reward popup; the daily gift is credited at once");
                collect();
            }
        },
        [this, alive] {
            if (alive.expired()) return;
            HideWebRequestSpinner();
            _window.Hide();
        });
}

// Used before a new video, after its result and in the destructor. Resetting the ids lets it be
// called again when nothing is registered.
void RewardController::StopListeningAds() {
    if (!AdsManager::InstanceExist()) return;
    AdsManager& ads = AdsManager::Instance();
    if (_rewardedListener) ads.WasRewarded.RemoveListener(*_rewardedListener);
    if (_closedListener) ads.RewardedNotAvailableOrClosed.RemoveListener(*_closedListener);
    _rewardedListener.reset();
    _closedListener.reset();
}

void RewardController::AdsDailyRewardClick_GUIAction() {
    const std::optional<std::string> next = PlayerManager::Instance().GetNextAdsDailyReward();
    // No video reward is left for today, so the tap does nothing.
    if (!next) return;
    const std::optional<AdsPlacementName> placement = ParseAdsPlacementName(*next);
    if (!placement) {
        GameLogger::LogError("nextDailyAdsRewardId not parsed as AdsPlacementName");
        return;
    }
    // Placements outside the daily ones are ignored here, before the spinner is shown or a
    // listener added.
    if (!IsDailyPlacement(*placement)) return;
    ShowWebRequestSpinner();
    // Drops listeners left from an earlier tap whose video has not reported yet; their ids would
    // be overwritten below and could no longer be removed.
    StopListeningAds();
    AdsManager& ads = AdsManager::Instance();
    std::weak_ptr<bool> alive = _alive;
    // One handler serves both outcomes. Whichever event comes first removes both listeners, so a
    // video that is rewarded and then closed is handled once. It only redraws the row and credits
    // no crystals.
    auto done = [this, alive](AdsPlacementName) {
        if (alive.expired()) return;
        HideWebRequestSpinner();
        StopListeningAds();
        UpdateVideoLook();
    };
    _rewardedListener = ads.WasRewarded.AddListener(done);
    _closedListener = ads.RewardedNotAvailableOrClosed.AddListener(done);
    // Called after both listeners are in place, since an unavailable video may be reported during
    // the call itself.
    ads.ShowRewardedVideo(*placement);
}

void RewardController::Offerwall_GUIAction() {
    // Remembers that the reader left for the offerwall. The flag and the preloader both outlast
    // this method; OnApplicationPause clears them after the return to the game.
    _offerwallClick = true;
    ShowPreloader(true);
    AdsManager::Instance().ShowOfferwall();
}

// Only the return to the game matters. Nothing happens before the window's first showing or while
// _bundlesLoading reports loading.
void RewardController::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!_wasInit || (_bundlesLoading && _bundlesLoading())) return;
    AdsManager& ads = AdsManager::Instance();
    // A rewarded video also pauses the game. Its return uses up the flag and skips the refresh
    // once, so the next real return is handled normally.
    if (ads.RewardedShown) {
        ads.RewardedShown = false;
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    PlayerManager::Instance().CheckCurrency(
        [this, alive] {
            // The balance is refreshed on each such return, but the offerwall check follows only
            // if the offerwall was opened from here.
            if (alive.expired() || !_offerwallClick) return;
            ShowPreloader(false);
            // Cleared before the check runs, so one visit to the offerwall leads to one check.
            _offerwallClick = false;
            if (_offerwallCheck) _offerwallCheck();
        },
        [] { GameLogger::Log("Fail check currency"); });
}

// ---------------------------------------------------------------- AwardWindow

AwardWindow::AwardWindow(View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    // The controller keeps a reference to this window and is owned by it, so the reference stays
    // valid for the controller's life. Both work on the same root view.
    _controller = std::make_unique<RewardController>(*this, window, scheduler);
    SetLocalizationUiController(std::make_unique<RewardsLabels>(
        window, RewardsLabels::Labels{
                    {"inner/header/title", "rewards_title"},
                    {"inner/scroll/daily/title", "rewards_daily_title"},
                    {"inner/scroll/daily/text", "rewards_daily_text"},
                    {"inner/scroll/daily/active/take/label", "rewards_daily_take"},
                    {"inner/scroll/video/title", "rewards_video_title"},
                    {"inner/scroll/video/text", "rewards_video_text"},
                    {"inner/scroll/video/left_caption", "rewards_video_left"},
                    {"inner/scroll/video/active/watch/label", "rewards_video_watch"},
                    {"inner/scroll/offerwall/title", "rewards_offerwall_title"},
                    {"inner/scroll/offerwall/text", "rewards_offerwall_text"},
                    {"inner/scroll/offerwall/open/label", "rewards_offerwall_open"},
                }));
    InitLocalizations();
}

void AwardWindow::Show() {
    BaseWindow::Show();
    // The texts of the current language (they may have loaded, or changed, since the last time).
    InitLocalizations();
    // Has to come before InitView, whose answer starts the countdown and would otherwise draw it
    // with the cached text of the previous language.
    _controller->UpdateLocalization();
    _controller->InitView();
}

}  // namespace Quillon::Game
