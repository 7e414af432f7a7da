#pragma once
// What the start-up hands over to the screens that follow it, and the outside pieces it starts
// without owning them. Each is a small interface so that the library screens, the ads and the
// notifications plug in when they exist:
//   IStoreOpener            the end of start-up: the library (the starter book on a first launch)
//   IAdsStarter             the ad service's start (AdsManager.Init)
//   INotificationsStarter   the local reminder notifications (LocalNotificationHandler.Init)
//   ILinkRewardPopup        the one-time reward popup of a first linked account

#include <functional>
#include <string>

namespace Quillon::Game {

class IStoreOpener {
public:
    virtual ~IStoreOpener() = default;
    // Subscriptions of the library and reward screens before the library opens (the reward
    // controller's start, the currency counters, the library's player events).
    virtual void PrepareScreens() {}
    // Opens the library, or the starter book on a first launch (GameManager.IsFirstLaunch).
    virtual void ShowStore() = 0;
    // Closes every window of the library screens (before an account is deleted).
    virtual void CloseAllWindows() {}
};

class IAdsStarter {
public:
    virtual ~IAdsStarter() = default;
    virtual void Init() = 0;
    virtual void ApplicationOnPaused(bool /*paused*/) {}
};

class INotificationsStarter {
public:
    virtual ~INotificationsStarter() = default;
    virtual void Init(const std::string& bookId) = 0;
};

class ILinkRewardPopup {
public:
    virtual ~ILinkRewardPopup() = default;
    // Shows the reward; `collect` runs when the player collects it (the popup is closed then).
    virtual void Show(const std::string& title, const std::string& text, int amount, std::function<void()> collect) = 0;
};

}  // namespace Quillon::Game
