#pragma once
// The game's local notifications as they are kept between runs: the channel they are posted on
// and every scheduled notification with its fire time, in "notifications.json" in the data
// folder:
//
//   {"channel": {"id": "default_channel_id", "name": "Default Channel",
//                "description": "Generic notifications", "importance": 4},
//    "next_id": 3,
//    "notifications": [{"id": 1, "channel": "default_channel_id", "title": "...", "text": "...",
//                       "small_icon": "small_icon", "large_icon": "large_icon",
//                       "fire_time": 1767312000, "shown": false}, ...],
//    "opened": 1}
//
// Fire times are whole seconds since 1970-01-01 (UTC). "shown" is set once the notification was
// posted, so a notification fires once; "opened" is the notification the game was last opened
// from, until the game reads it. The file is replaced in one step on every change.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Quillon::Game {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    std::int32_t importance = 0;
};

struct LocalNotification {
    std::int32_t id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::int64_t fireTime = 0;
    bool shown = false;
};

struct LocalNotificationsState {
    std::optional<NotificationChannel> channel;
    std::int32_t nextId = 1;
    std::vector<LocalNotification> notifications;
    std::optional<std::int32_t> opened;
};

class LocalNotificationsFile {
public:
    static constexpr const char* kFileName = "notifications.json";

    explicit LocalNotificationsFile(std::filesystem::path path) : _path(std::move(path)) {}

    // The state in the file; a fresh state when there is no file. A file that cannot be read as
    // that state is answered as a fresh state with *error saying why (the next save replaces it).
    LocalNotificationsState Load(std::string* error = nullptr) const;
    // Replaces the file; false with *error when it cannot be written.
    bool Save(const LocalNotificationsState& state, std::string* error = nullptr) const;

    const std::filesystem::path& Path() const noexcept { return _path; }

private:
    std::filesystem::path _path;
};

// "2027-01-02T09:30:00Z" for whole seconds since 1970.
std::string FormatUtcSeconds(std::int64_t seconds);

// The listing of `quillon --notifications`: one line a notification, in fire-time order:
//   "101  2027-01-03T09:40:00Z  pending  Free crystals!  Your free crystals are waiting."
// and "no notifications" when there are none.
std::string ListNotifications(const LocalNotificationsState& state);

}  // namespace Quillon::Game
