/*
 * Drives two reward windows that answer their caller through handlers: a timed video screen and a
 * list of offers. PlayVideo stores the handler and starts a fixed tick; Tick advances the played
 * time and Draw shows it, until Finish stops the tick, hides the window and reports the outcome. A
 * stored _onFinished is what marks a video as pending. The offer list works on its own copy of the
 * offers: a tap passes the offer's id to the caller, whose answer marks the row as done. Both
 * windows clear their handlers before calling the closing one, so that it may open the window
 * again.
 */
#include "ui/rewards/ad_network_views.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/clock.h"
#include "platform/text_view.h"
#include "ui/rewards/rewards_texts.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::TextView;
using Platform::View;

namespace {

// Does nothing when the root is null or no text view has that path, so a layout may leave a label
// out.
void SetText(View* root, std::string_view path, std::string text) {
    if (root == nullptr) return;
    if (auto* label = root->FindAs<TextView>(path)) label->SetText(std::move(text));
}

}  // namespace

// ---------------------------------------------------------------- RewardedVideoView

RewardedVideoView::RewardedVideoView(View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    ViewBinding views(window, "RewardedVideoView");
    _fill = views.Require<View>("progress/fill");
    _seconds = views.Require<TextView>("seconds");
    _close = views.Require<ButtonView>("close");
    _done = views.Require<View>("done");
    _picture = views.Require<View>("scene/picture");
    if (auto* close = _close.GetAs<ButtonView>()) close->SetOnClick([this] { CloseClick_GUIAction(); });
    SetLocalizationUiController(std::make_unique<RewardsLabels>(
        window, RewardsLabels::Labels{{"sponsor/label", "video_ad_label"},
                                      {"scene/title", "video_ad_title"},
                                      {"scene/text", "video_ad_text"},
                                      {"done/text", "video_reward_ready"}}));
    InitLocalizations();
}

// The tick's callback holds a bare `this`, so it must stop before the members go.
RewardedVideoView::~RewardedVideoView() { _ticker.Stop(); }

void RewardedVideoView::PlayVideo(const std::string& placementName, double seconds, double giveUpAfterSeconds,
                                  std::function<void(VideoOutcome)> onFinished) {
    // A handler still waiting from an earlier video gets its answer before the new one replaces
    // it.
    if (_onFinished) Finish(VideoOutcome::Skipped);
    Core::GameLogger::Log(fmt::format("RewardedVideoView: playing {0} for {1} s", placementName, seconds));
    // A zero or negative length still plays for 0.1 s, which keeps the divisor in Draw above zero.
    _duration = std::max(0.1, seconds);
    _played = 0;
    _giveUpAfter = giveUpAfterSeconds;
    _finished = false;
    _onFinished = std::move(onFinished);
    if (View* close = _close.Get()) close->Hide();
    if (View* done = _done.Get()) done->Hide();
    InitLocalizations();
    Show();
    Draw();
    _ticker.Stop();
    _ticker = GetScheduler().EveryFixedTick([this] { Tick(); });
}

// After the full length the window stays open with its close button shown; the outcome is reported
// only when it is closed. Until then further ticks return at the first test.
void RewardedVideoView::Tick() {
    if (!_onFinished || _finished) return;
    _played = std::min(_duration, _played + Platform::MicrosecondsToSeconds(Platform::Scheduler::kFixedTick));
    // Zero or less turns the limit off. It is tested before the full length, so a 5 s video with a
    // limit of 2 ends as skipped after about 2 s, and so does one whose limit equals its length.
    if (_giveUpAfter > 0 && _played >= _giveUpAfter) {
        CloseEarly();
        return;
    }
    if (_played >= _duration) {
        _finished = true;
        if (View* close = _close.Get()) close->Show();
        if (View* done = _done.Get()) done->Show();
    }
    Draw();
}

void RewardedVideoView::Draw() {
    const float share = static_cast<float>(_duration > 0 ? _played / _duration : 0);
    if (View* fill = _fill.Get()) fill->SetAnchors(Platform::Vec2{0, 0}, Platform::Vec2{share, 1});
    // Rounds up, so 2.4 s left reads 3 and 0 appears only at the end. The small subtraction
    // absorbs floating-point drift: 3.0000000001 would otherwise read 4.
    const int left = static_cast<int>(std::ceil(_duration - _played - 1e-9));
    if (auto* seconds = _seconds.GetAs<TextView>()) {
        seconds->SetVisible(!_finished);
        seconds->SetText(fmt::format("{0}", std::max(0, left)));
    }
    // The picture drifts slowly while the video plays.
    if (View* picture = _picture.Get()) picture->SetScale(Platform::Vec2{1.0F + 0.08F * share, 1.0F + 0.08F * share});
}

// Counts only after the full length; a click before that changes nothing.
void RewardedVideoView::CloseClick_GUIAction() {
    if (_finished) Finish(VideoOutcome::Completed);
}

// Ends the video at any moment: one played to its end still counts as completed. With no video
// pending it does nothing.
void RewardedVideoView::CloseEarly() {
    if (!_onFinished) return;
    Finish(_finished ? VideoOutcome::Completed : VideoOutcome::Skipped);
}

void RewardedVideoView::Finish(VideoOutcome outcome) {
    _ticker.Stop();
    Hide();
    // The handler is moved out and the state reset before the call, because the handler may start
    // another video; clearing _onFinished afterwards would wipe the new handler.
    auto report = std::move(_onFinished);
    _onFinished = nullptr;
    _finished = false;
    Core::GameLogger::Log(fmt::format("RewardedVideoView: {0}", outcome == VideoOutcome::Completed ? "completed" : "skipped"));
    if (report) report(outcome);
}

// ---------------------------------------------------------------- OfferwallView

OfferwallView::OfferwallView(View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    ViewBinding views(window, "OfferwallView");
    if (auto* close = views.Require<ButtonView>("close")) close->SetOnClick([this] { CloseClick_GUIAction(); });
    for (int i = 0; i < kRows; ++i) {
        if (auto* button = views.Require<ButtonView>(fmt::format("list/offer_{0}/do", i))) {
            button->SetOnClick([this, i] {
                // A tap is ignored when the row has no offer, the offer is already done, or the
                // list was closed, which clears _onComplete.
                if (i >= static_cast<int>(_offers.size()) || _offers[static_cast<std::size_t>(i)].Done || !_onComplete) return;
                // The answer may come after this view is gone. The weak reference expires with
                // _alive, and the callback tests it before touching any member.
                std::weak_ptr<bool> alive = _alive;
                _onComplete(_offers[static_cast<std::size_t>(i)].OfferId, [this, alive, i](bool done) {
                    if (alive.expired() || i >= static_cast<int>(_offers.size())) return;
                    if (done) _offers[static_cast<std::size_t>(i)].Done = true;
                    // Redrawn after a refusal too, which leaves the row open for another try.
                    DrawRow(i);
                });
            });
        }
    }
    SetLocalizationUiController(std::make_unique<RewardsLabels>(
        window, RewardsLabels::Labels{{"header/title", "offerwall_title"}, {"header/text", "offerwall_text"}}));
    InitLocalizations();
}

void OfferwallView::OpenOfferwall(const std::vector<OfferwallOffer>& offers,
                                  std::function<void(const std::string&, std::function<void(bool)>)> onComplete,
                                  std::function<void()> onClose) {
    _offers = offers;
    // The layout has kRows rows, so offers beyond that are dropped.
    if (_offers.size() > static_cast<std::size_t>(kRows)) _offers.resize(kRows);
    _onComplete = std::move(onComplete);
    _onClose = std::move(onClose);
    InitLocalizations();
    // Goes over all rows, not just the filled ones, so rows left from a longer list are hidden.
    for (int i = 0; i < kRows; ++i) DrawRow(i);
    Show();
}

// Shows one row from the current state of its offer, so it serves both the first drawing and the
// update after an answer. A row past the end of the offers is hidden and its texts stay as they
// were.
void OfferwallView::DrawRow(int index) {
    View* window = Window();
    View* row = window != nullptr ? window->Find(fmt::format("list/offer_{0}", index)) : nullptr;
    if (row == nullptr) return;
    const bool present = index < static_cast<int>(_offers.size());
    row->SetVisible(present);
    if (!present) return;
    const OfferwallOffer& offer = _offers[static_cast<std::size_t>(index)];
    SetText(row, "title", RewardsText(offer.OfferId));
    SetText(row, "crystals", fmt::format("+{0}", offer.Crystals));
    SetText(row, "do/label", RewardsText(offer.Done ? "offerwall_offer_done" : "offerwall_offer_do"));
    if (View* button = row->Find("do")) button->SetInteractable(!offer.Done);
}

void OfferwallView::CloseClick_GUIAction() {
    Hide();
    // Both handlers are cleared before onClose runs, so it can call OpenOfferwall again without
    // its new handlers being lost.
    auto onClose = std::move(_onClose);
    _onClose = nullptr;
    _onComplete = nullptr;
    if (onClose) onClose();
}

}  // namespace Quillon::Game
