/*
 * Turns the notification state into JSON text and back, and prints it as a listing. Save writes
 * the whole state through the two JSON builders and Load reads the same keys again, so a key
 * renamed on one side must be renamed on the other or its value is lost at the next start. Load
 * answers a state even when it fails; the error text is what tells a failure from a fresh start.
 * The listing works on a state handed in and touches no file.
 */
#include "app/notifications/local_notification.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "core/json.h"
#include "core/storage_helper.h"

namespace Quillon::Game {

namespace {

Core::JsonNode ChannelJson(const NotificationChannel& channel) {
    Core::JsonNode node = Core::JsonNode::Object();
    node.Set("id", Core::JsonNode(channel.id));
    node.Set("name", Core::JsonNode(channel.name));
    node.Set("description", Core::JsonNode(channel.description));
    node.Set("importance", Core::JsonNode(channel.importance));
    return node;
}

Core::JsonNode NotificationJson(const LocalNotification& n) {
    Core::JsonNode node = Core::JsonNode::Object();
    node.Set("id", Core::JsonNode(n.id));
    node.Set("channel", Core::JsonNode(n.channel));
    node.Set("title", Core::JsonNode(n.title));
    node.Set("text", Core::JsonNode(n.text));
    node.Set("small_icon", Core::JsonNode(n.smallIcon));
    node.Set("large_icon", Core::JsonNode(n.largeIcon));
    node.Set("fire_time", Core::JsonNode(n.fireTime));
    node.Set("shown", Core::JsonNode(n.shown));
    return node;
}

}  // namespace

LocalNotificationsState LocalNotificationsFile::Load(std::string* error) const {
    LocalNotificationsState state;
    std::error_code ec;
    // The error_code overload does not throw. A missing file leaves *error untouched, so a first
    // start is not reported as a failure.
    if (!std::filesystem::exists(_path, ec)) return state;
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open sets failbit without eofbit and is caught here, before empty text reaches the
    // parser.
    if (!in.good() && !in.eof()) {
        if (error) *error = fmt::format("{} cannot be read", _path.string());
        return state;
    }
    Core::JsonParseError parseError;
    const Core::JsonNode root = Core::ParseJson(text.str(), &parseError);
    // Catches broken JSON as well as valid JSON of another shape, such as a bare list.
    if (!root.IsObject()) {
        if (error) *error = fmt::format("{} is not a notifications file: {}", _path.string(), parseError.ToString());
        return state;
    }
    if (const Core::JsonNode& channel = root["channel"]; channel.IsObject()) {
        state.channel = NotificationChannel{channel["id"].AsString(), channel["name"].AsString(),
                                            channel["description"].AsString(), channel["importance"].AsInt()};
    }
    // Ids start at 1: a stored 0 or -5 becomes 1.
    state.nextId = std::max(1, root["next_id"].AsInt());
    for (const Core::JsonNode& item : root["notifications"].Elements()) {
        // One malformed entry is dropped and the others are kept.
        if (!item.IsObject()) continue;
        LocalNotification n;
        n.id = item["id"].AsInt();
        n.channel = item["channel"].AsString();
        n.title = item["title"].AsString();
        n.text = item["text"].AsString();
        n.smallIcon = item["small_icon"].AsString();
        n.largeIcon = item["large_icon"].AsString();
        n.fireTime = item["fire_time"].AsInt64();
        n.shown = item["shown"].AsBool();
        state.notifications.push_back(std::move(n));
    }
    // Tested as a number so that a missing key stays apart from an id of 0.
    if (root["opened"].IsNumber()) state.opened = root["opened"].AsInt();
    return state;
}

bool LocalNotificationsFile::Save(const LocalNotificationsState& state, std::string* error) const {
    Core::JsonNode root = Core::JsonNode::Object();
    if (state.channel) root.Set("channel", ChannelJson(*state.channel));
    root.Set("next_id", Core::JsonNode(state.nextId));
    Core::JsonNode list = Core::JsonNode::Array();
    for (const LocalNotification& n : state.notifications) list.Push(NotificationJson(n));
    root.Set("notifications", std::move(list));
    if (state.opened) root.Set("opened", Core::JsonNode(*state.opened));
    if (!Core::StorageHelper::WriteTextFile(_path.string(), root.ToString(2) + "\n")) {
        if (error) *error = fmt::format("{} cannot be written", _path.string());
        return false;
    }
    return true;
}

std::string FormatUtcSeconds(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&time, &tm);
    // With a four-digit year the text takes 20 characters and the terminating null; 1767312000
    // gives 2026-01-02T00:00:00Z.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

std::string ListNotifications(const LocalNotificationsState& state) {
    if (state.notifications.empty()) return "no notifications\n";
    // Pointers are sorted, so the caller's state keeps its order; entries with equal fire times
    // stay in stored order.
    std::vector<const LocalNotification*> sorted;
    for (const LocalNotification& n : state.notifications) sorted.push_back(&n);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->fireTime < b->fireTime; });
    std::string out;
    for (const LocalNotification* n : sorted) {
        out += fmt::format("{:<4} {}  {:<7}  {}  {}\n", n->id, FormatUtcSeconds(n->fireTime),
                           n->shown ? "shown" : "pending", n->title, n->text);
    }
    return out;
}

}  // namespace Quillon::Game
