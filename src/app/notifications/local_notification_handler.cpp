/*
 * Keeps the reminder list in memory, writes it to disk after a change and hands entries that fell
 * due to the presenter. The scheduling methods end in Put, which fills in the shared fields,
 * replaces an entry of the same id and saves. Update is meant to be called often: it returns at
 * once until the clock reaches _nextDue, a lower bound on the unshown fire times that may be too
 * early but must not be too late. MarkOpened has to come before Init, because Init reports the
 * opened id and then rebuilds the list.
 */
#include "app/notifications/local_notification_handler.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "core/game_logger.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kDay = 86400;

}  // namespace

LocalNotificationHandler::LocalNotificationHandler(Services services)
    : _services(std::move(services)), _file(_services.file), _random(_services.randomSeed) {
    if (!_services.nowSeconds) _services.nowSeconds = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    std::string error;
    _state = _file.Load(&error);
    if (!error.empty()) GameLogger::LogWarning("LocalNotificationHandler: " + error + "; starting with none");
    // _nextDue is not stored in the file, so it is worked out again from the entries still to be
    // shown.
    for (const LocalNotification& n : _state.notifications) {
        if (!n.shown) _nextDue = std::min(_nextDue, n.fireTime);
    }
}

void LocalNotificationHandler::Init(const std::string& bookId) {
    _bookId = bookId;
    _state.channel = NotificationChannel{CHANNEL_ID, "Default Channel", "Generic notifications", 4};
    Save();
    CheckLastNotification();
    RegisterForPushNotifications();
}

void LocalNotificationHandler::RegisterForPushNotifications() {
    // The whole list goes, a pending free-reward reminder included; what follows builds only the
    // book series again.
    ClearLocalNotifications();
    if (_bookId.empty() && _services.availableBooks) {
        std::vector<std::string> books = _services.availableBooks();
        std::shuffle(books.begin(), books.end(), _random);
        // The random pick stays in _bookId, so a later call without a new Init keeps the same
        // book.
        if (!books.empty()) _bookId = books.front();
    }
    const auto text = [this](const std::string& key) { return _services.text ? _services.text(key) : std::string(); };
    for (std::size_t i = 0; i < _services.delaysDays.size(); ++i) {
        const std::string message = text(fmt::format("notification_{0}_{1}", _bookId, i));
        const std::string title = text(fmt::format("notification_title_{0}_{1}", _bookId, i));
        // With delays of 1, 3 and 7 days and no text for index 1, just the 1-day reminder is
        // scheduled.
        if (message.empty() || title.empty()) break;
        ScheduleLocalNotification(title, message, _services.delaysDays[i]);
    }
}

void LocalNotificationHandler::RegisterFreeRewardNotification() {
    CancelNotification(FREE_REWARD_NOTIFICATION_ID);
    const auto text = [this](const std::string& key) { return _services.text ? _services.text(key) : std::string(); };
    ScheduleLocalNotificationWithId(FREE_REWARD_NOTIFICATION_ID, text("notification_title_free_reward"),
                                    text("notification_free_reward"), kFreeRewardMinutes);
}

std::int32_t LocalNotificationHandler::ScheduleLocalNotification(const std::string& title, const std::string& message,
                                                                 std::int32_t days) {
    std::int32_t id = std::max(1, _state.nextId);
    const auto taken = [this](std::int32_t candidate) {
        // The free-reward id is held back even while no such entry exists: with nextId at 101 the
        // new entry gets 102 and nextId becomes 103.
        return candidate == FREE_REWARD_NOTIFICATION_ID ||
               std::any_of(_state.notifications.begin(), _state.notifications.end(),
                           [candidate](const LocalNotification& n) { return n.id == candidate; });
    };
    while (taken(id)) ++id;
    _state.nextId = id + 1;
    LocalNotification n;
    n.id = id;
    n.title = title;
    n.text = message;
    // kDay is 64-bit, so the product is too and a large day count does not overflow 32 bits.
    n.fireTime = _services.nowSeconds() + days * kDay;
    Put(std::move(n));
    return id;
}

void LocalNotificationHandler::ScheduleLocalNotificationWithId(std::int32_t id, const std::string& title,
                                                               const std::string& message, std::int32_t minutes) {
    LocalNotification n;
    n.id = id;
    n.title = title;
    n.text = message;
    n.fireTime = _services.nowSeconds() + minutes * kMinute;
    Put(std::move(n));
}

void LocalNotificationHandler::Put(LocalNotification n) {
    n.channel = CHANNEL_ID;
    n.smallIcon = "small_icon";
    n.largeIcon = "large_icon";
    // Erasing before the push keeps ids unique, which cancelling and MarkOpened rely on.
    std::erase_if(_state.notifications, [&](const LocalNotification& other) { return other.id == n.id; });
    _nextDue = std::min(_nextDue, n.fireTime);
    GameLogger::Log(fmt::format("LocalNotificationHandler: notification {} \"{}\" at {}", n.id, n.title,
                                FormatUtcSeconds(n.fireTime)));
    _state.notifications.push_back(std::move(n));
    Save();
}

void LocalNotificationHandler::CancelNotification(std::int32_t id) {
    // _nextDue is left as it is; at worst Update scans the list once too early and works it out
    // anew.
    if (std::erase_if(_state.notifications, [id](const LocalNotification& n) { return n.id == id; }) > 0) Save();
}

void LocalNotificationHandler::ClearLocalNotifications() {
    _state.notifications.clear();
    _nextDue = INT64_MAX;
    Save();
}

std::optional<std::int32_t> LocalNotificationHandler::CheckLastNotification() {
    const std::optional<std::int32_t> opened = _state.opened;
    if (!opened) return std::nullopt;
    // Cleared and saved before the callback runs, so a later start does not report the same
    // opening again.
    _state.opened.reset();
    Save();
    GameLogger::Log(fmt::format("LocalNotificationHandler: opened from notification {}", *opened));
    if (_services.notificationOpened) _services.notificationOpened();
    return opened;
}

bool LocalNotificationHandler::MarkOpened(std::int32_t id) {
    const bool known = std::any_of(_state.notifications.begin(), _state.notifications.end(),
                                   [id](const LocalNotification& n) { return n.id == id; });
    if (!known) return false;
    _state.opened = id;
    Save();
    return true;
}

int LocalNotificationHandler::Update() {
    const std::int64_t now = _services.nowSeconds();
    if (now < _nextDue) return 0;
    int posted = 0;
    _nextDue = INT64_MAX;
    // Present must not schedule or cancel through this handler: changing the vector would
    // invalidate this loop.
    for (LocalNotification& n : _state.notifications) {
        if (n.shown) continue;
        if (n.fireTime > now) {
            _nextDue = std::min(_nextDue, n.fireTime);
            continue;
        }
        // Without a presenter a due entry still counts as posted and is marked shown.
        if (_services.presenter != nullptr && !_services.presenter->Present(n)) {
            _nextDue = std::min(_nextDue, now + 1);  // try again a second later
            continue;
        }
        n.shown = true;
        ++posted;
    }
    if (posted > 0) Save();
    return posted;
}

void LocalNotificationHandler::Save() {
    std::string error;
    // A failed write is just logged; the state in memory stays, and the next save writes it whole.
    if (!_file.Save(_state, &error)) GameLogger::LogWarning("LocalNotificationHandler: " + error);
}

}  // namespace Quillon::Game
