/*
 * Shows a due local notification through the desktop's service or on a banner view inside the
 * game. The presenter tries the desktop first and hands the notification to the banner when the
 * service is absent, unavailable or refuses the post. The banner sets its texts, plays "appear"
 * and schedules Dismiss, which a tap also calls. Whether it is up is read from the animator's
 * state, not kept in a flag.
 */
#include "ui/settings/notification_banner.h"

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"

namespace Quillon::Game {

namespace {

void PlayOn(Platform::View* view, std::string_view state) {
    if (view != nullptr && view->GetAnimator() != nullptr) view->GetAnimator()->Play(state);
}

}  // namespace

NotificationBanner::NotificationBanner(Platform::View& root, Platform::Scheduler& scheduler)
    : _banner(root.Find("banner")), _scheduler(scheduler) {
    if (auto* button = _banner.GetAs<Platform::ButtonView>()) button->SetOnClick([this] { Dismiss(); });
    if (!_banner) Core::GameLogger::LogError("NotificationBanner: the layout has no view \"banner\"");
}

// The delayed call captures this, so it must not outlive the banner.
NotificationBanner::~NotificationBanner() { _hide.Stop(); }

bool NotificationBanner::Present(const LocalNotification& notification) {
    Platform::View* banner = _banner.Get();
    if (banner == nullptr) return false;
    if (auto* title = banner->FindAs<Platform::TextView>("title")) title->SetText(notification.title);
    if (auto* text = banner->FindAs<Platform::TextView>("text")) text->SetText(notification.text);
    banner->BringToFront();
    PlayOn(banner, "appear");
    // A notification that arrives while another is up takes over its texts and restarts the wait:
    // presented at 0 s and 3 s, the banner hides at 7 s, not at 4 s.
    _hide.Stop();
    _hide = _scheduler.Delay(kShownSeconds, [this] { Dismiss(); });
    return true;
}

void NotificationBanner::Dismiss() {
    _hide.Stop();
    Platform::View* banner = _banner.Get();
    if (banner == nullptr || banner->GetAnimator() == nullptr) return;
    const std::string& state = banner->GetAnimator()->CurrentState();
    // A tap while "hide" already plays must not start it again.
    if (state == "appear" || state == "idle") PlayOn(banner, "hide");
}

bool NotificationBanner::IsShown() const {
    const Platform::View* banner = _banner.Get();
    if (banner == nullptr || banner->GetAnimator() == nullptr) return false;
    const std::string& state = banner->GetAnimator()->CurrentState();
    return state == "appear" || state == "idle";
}

bool DesktopOrBannerPresenter::Present(const LocalNotification& notification) {
    if (_desktop != nullptr && _desktop->Available()) {
        if (_desktop->Post("Quillon", notification.title, notification.text)) return true;
        Core::GameLogger::LogWarning("LocalNotificationHandler: the desktop did not take notification " +
                                     std::to_string(notification.id) + ": " + _desktop->LastError());
    }
    return _banner != nullptr && _banner->Present(notification);
}

}  // namespace Quillon::Game
