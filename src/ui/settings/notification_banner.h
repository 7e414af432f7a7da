#pragma once
// Where a local notification that fell due is shown while the game runs:
//   NotificationBanner        the game's own banner at the top of the screen
//                             (resources/ui/notification_banner.json): the title and the text
//                             slide in and stay kShownSeconds; tapping it hides it
//   DesktopOrBannerPresenter  the desktop's notification service when one answers, else the
//                             banner

#include <string>

#include "app/notifications/local_notification_handler.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/services/desktop_notifications.h"
#include "platform/view.h"

namespace Quillon::Game {

class NotificationBanner final : public INotificationPresenter {
public:
    static constexpr double kShownSeconds = 4.0;

    // `root` is the loaded notification_banner layout.
    NotificationBanner(Platform::View& root, Platform::Scheduler& scheduler);
    ~NotificationBanner() override;

    bool Present(const LocalNotification& notification) override;
    void Dismiss();
    bool IsShown() const;

private:
    Platform::ViewRef _banner;
    Platform::Scheduler& _scheduler;
    Platform::RoutineHandle _hide;
};

class DesktopOrBannerPresenter final : public INotificationPresenter {
public:
    DesktopOrBannerPresenter(Platform::DesktopNotificationService* desktop, INotificationPresenter* banner)
        : _desktop(desktop), _banner(banner) {}

    bool Present(const LocalNotification& notification) override;

private:
    Platform::DesktopNotificationService* _desktop;
    INotificationPresenter* _banner;
};

}  // namespace Quillon::Game
