#pragma once
// What the free daily reward needs of the local notifications: once the player collected it,
// the reminder that it can be collected again (LocalNotificationHandler implements it).

namespace Quillon::Game {

class IFreeRewardNotifications {
public:
    virtual ~IFreeRewardNotifications() = default;
    // Replaces the pending free-reward reminder with one 24 h 10 min from now.
    virtual void RegisterFreeRewardNotification() = 0;
};

}  // namespace Quillon::Game
