#pragma once
// The game's local reminder notifications (`LocalNotificationHandler`): a series of reminders
// about the player's book, rebuilt each time start-up reaches the library, and a one-off
// reminder when the free daily reward can be collected again.
//
// - Init(bookId): remembers the book, registers the channel "default_channel_id" (registering
//   again replaces it), reports NotificationOpened when the game was opened from a notification
//   (CheckLastNotification), then rebuilds the reminders (RegisterForPushNotifications).
// - RegisterForPushNotifications: cancels every notification of the game; without a book it
//   takes a random one of the available books; then, for i = 0, 1, ... over the configured
//   delays (days), schedules "notification_title_{book}_{i}" / "notification_{book}_{i}" that
//   many days from now, stopping at the first index whose title or text is empty.
// - RegisterFreeRewardNotification: replaces notification 101 with "notification_title_free_reward"
//   / "notification_free_reward", 1450 minutes (24 h 10 min) from now.
//
// Notifications are kept in the data folder (local_notification.h), so they survive the run and
// `quillon --notifications` lists them. Update() posts those that fell due, once each, through the
// presenter (the desktop's notification service, or the game's own banner). Time is whole seconds
// since 1970 from the clock handed in. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/notifications/i_free_reward_notifications.h"
#include "app/notifications/local_notification.h"

namespace Quillon::Game {

// Where a notification that fell due is shown.
class INotificationPresenter {
public:
    virtual ~INotificationPresenter() = default;
    // Shows it; false when it could not be shown (it is then shown again on the next Update).
    virtual bool Present(const LocalNotification& notification) = 0;
};

class LocalNotificationHandler final : public IFreeRewardNotifications {
public:
    static constexpr const char* CHANNEL_ID = "default_channel_id";
    static constexpr std::int32_t FREE_REWARD_NOTIFICATION_ID = 101;
    static constexpr std::int32_t kFreeRewardMinutes = 1450;

    struct Services {
        std::filesystem::path file;                                   // notifications.json
        std::function<std::string(const std::string& key)> text;      // an interface text, "" when missing
        std::function<std::vector<std::string>()> availableBooks;     // GameManager.GetAvailableBooks
        std::vector<std::int32_t> delaysDays;                         // LocalPushNotificationTime
        std::function<std::int64_t()> nowSeconds;                     // the wall clock
        INotificationPresenter* presenter = nullptr;                  // nullptr: nothing is shown
        std::function<void()> notificationOpened;                     // AnalyticsHelper::NotificationOpened
        std::uint32_t randomSeed = std::random_device{}();
    };

    explicit LocalNotificationHandler(Services services);

    void Init(const std::string& bookId);
    void RegisterForPushNotifications();
    void RegisterFreeRewardNotification() override;

    // A notification on the channel `days` days from now; answers its id.
    std::int32_t ScheduleLocalNotification(const std::string& title, const std::string& message, std::int32_t days);
    // The notification `id` (an earlier one of that id is replaced) `minutes` from now.
    void ScheduleLocalNotificationWithId(std::int32_t id, const std::string& title, const std::string& message,
                                         std::int32_t minutes);
    void CancelNotification(std::int32_t id);
    // Cancels every scheduled and shown notification of the game.
    void ClearLocalNotifications();
    // When the game was opened from a notification, reports NotificationOpened once and forgets it.
    // Answers the notification's id.
    std::optional<std::int32_t> CheckLastNotification();
    // Records that the game is being opened from notification `id` (the launch's --notification).
    // False when there is no such notification.
    bool MarkOpened(std::int32_t id);

    // Posts the notifications whose time has come, once each; answers how many were posted.
    int Update();

    const LocalNotificationsState& State() const noexcept { return _state; }
    const std::string& BookId() const noexcept { return _bookId; }

private:
    void Put(LocalNotification notification);
    void Save();

    Services _services;
    LocalNotificationsFile _file;
    LocalNotificationsState _state;
    std::string _bookId;
    std::mt19937 _random;
    std::int64_t _nextDue = INT64_MAX;  // the earliest fire time of a notification not yet shown
};

}  // namespace Quillon::Game
