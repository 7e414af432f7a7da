/*
 * Fetches configuration values over HTTP as a JSON object and answers typed lookups in them. The
 * reader works on process-wide state, a defaults table and a map of fetched values, in which a
 * fetched value wins over a default. The manager fills both: Initialize sets the defaults, while
 * UpdateUserInfo sends the request and OnFetched activates the result. Initialize should have
 * finished before values are read, since until then a key that was not fetched reads as empty
 * text, false or zero.
 */
#include "services/remote_config.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "core/game_logger.h"
#include "core/json.h"
#include "platform/net/http_client.h"
#include "platform/scheduler.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

struct Values {
    std::vector<std::pair<std::string, std::string>> defaults;
    std::map<std::string, std::string> active;
};

Values& Current() {
    static Values values;
    return values;
}

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;

}  // namespace

// ---------------------------------------------------------------- the reader

void RemoteConfigReader::SetDefaults(std::vector<std::pair<std::string, std::string>> defaults) {
    Current().defaults = std::move(defaults);
}

void RemoteConfigReader::Activate(const std::map<std::string, std::string>& fetched) {
    // Merges instead of replacing: keys absent from this fetch keep their earlier values, and an
    // empty map, as after a failed fetch, changes nothing.
    for (const auto& [key, value] : fetched) Current().active[key] = value;
}

const std::vector<std::pair<std::string, std::string>>& RemoteConfigReader::Defaults() { return Current().defaults; }

void RemoteConfigReader::Reset() { Current() = Values{}; }

std::string RemoteConfigReader::GetRemoteConfigString(std::string_view key) {
    const Values& values = Current();
    // A fetched empty text counts as a value and hides the default.
    if (auto it = values.active.find(std::string(key)); it != values.active.end()) return it->second;
    for (const auto& [name, value] : values.defaults)
        if (name == key) return value;
    return {};
}

bool RemoteConfigReader::GetRemoteConfigBool(std::string_view key) {
    // Copied within the same expression, while the temporary string that the trimmed view points
    // into still exists.
    std::string text(Trim(GetRemoteConfigString(key)));
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    // Any other text counts as true only if it is a whole non-zero integer: "1" is true, while
    // "0", "yes" and "1.5" are false.
    return GetRemoteConfigInt(key) != 0;
}

std::int64_t RemoteConfigReader::GetRemoteConfigInt(std::string_view key) {
    const std::string text = GetRemoteConfigString(key);
    std::string_view digits = Trim(text);
    // from_chars accepts a minus sign but no plus sign.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be the number: "12abc", an empty text and a value beyond 64 bits all
    // give 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
    return value;
}

double RemoteConfigReader::GetRemoteConfigFloat(std::string_view key) {
    return ParseInvariantFloat(GetRemoteConfigString(key));
}

// Reads a number with a point as decimal mark whatever the locale, since from_chars ignores it.
// "1,234.5" is cleaned to "1234.5"; the length of the groups is not checked, so "1,5" gives 15.
// Text that is not entirely a number gives 0.
double RemoteConfigReader::ParseInvariantFloat(std::string_view text) {
    std::string_view trimmed = Trim(text);
    // Thousands separators go only in the integer part, between digits.
    std::string cleaned;
    bool inFraction = false;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        // From the point or exponent on, a comma is refused: "1.2,3" gives 0.
        if (c == '.' || c == 'e' || c == 'E') inFraction = true;
        if (c == ',') {
            const bool between = !inFraction && i > 0 && i + 1 < trimmed.size() &&
                                 std::isdigit(static_cast<unsigned char>(trimmed[i - 1])) &&
                                 std::isdigit(static_cast<unsigned char>(trimmed[i + 1]));
            if (!between) return 0.0;
            continue;
        }
        cleaned.push_back(c);
    }
    if (cleaned.empty()) return 0.0;
    std::string_view number = cleaned;
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size()) return 0.0;
    return value;
}

// ---------------------------------------------------------------- the manager

std::vector<std::pair<std::string, std::string>> RemoteConfigManager::DefaultValues() {
    return {{"ab_new_starter_book", "default"},  {"offerwall_app", "quillon-ads"},
            {"check_tech_reward", "none"},       {"tech_reward_keys", "0"},
            {"tech_reward_crystals", "0"},       {"check_user_idfa", "none"},
            {"ask_idfa_ios_version", "0"},       {"ab_open_idfa_type", "0"},
            {"ask_idfa_reminder_days", "1"},     {"ab_cdn_adress", "default"}};
}

RemoteConfigManager::RemoteConfigManager(Context context) : _context(std::move(context)) {
    // Filled in once here, so UpdateUserInfo can call the clock without testing it.
    if (!_context.nowUnixSeconds) {
        _context.nowUnixSeconds = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
}

void RemoteConfigManager::Initialize(std::function<void()> onEnd) {
    GameLogger::Log("[Quillon] RemoteConfigManager.Initialize");
    // Captures `this`, so with a scheduler the manager must live until the next frame. Without
    // one, this runs at once and onEnd is called before Initialize returns.
    auto finish = [this, onEnd = std::move(onEnd)] {
        // Crash reports and analytics collection on; the defaults table handed to the service.
        _collectionEnabled = true;
        RemoteConfigReader::SetDefaults(DefaultValues());
        _initialized = true;
        if (onEnd) onEnd();
    };
    // The dependency check answers on a later frame.
    if (_context.scheduler != nullptr) _context.scheduler->NextFrame(std::move(finish));
    else finish();
}

void RemoteConfigManager::SetUserProperty(const std::string& name, const std::string& value) {
    _userProperties[name] = value;
    if (_context.setUserProperty) _context.setUserProperty(name, value);
}

void RemoteConfigManager::UpdateUserInfo(bool isNewUser, std::function<void()> callback) {
    GameLogger::Log(fmt::format("[Quillon] RemoteConfigManager.UpdateUserInfo user {} new {}", _context.userId, isNewUser));
    if (isNewUser) {
        // Read once, so that both properties below name the same second.
        const std::int64_t now = _context.nowUnixSeconds();
        // One second is 10,000,000 ticks, so a `now` of 1 gives 621355968010000000.
        SetUserProperty("user_install_date", std::to_string(kTicksAtUnixEpoch + now * 10'000'000LL));
        SetUserProperty("user_install_date_unix", std::to_string(now));
    }
    if (!_context.http || _context.contentServerUrl.empty()) {
        GameLogger::LogWarning("RemoteConfigManager: no content server to fetch from; the defaults stay");
        // Goes through OnFetched with no values, so that applyValues and the callback still run.
        OnFetched(isNewUser, {}, std::move(callback));
        return;
    }
    Platform::HttpRequest request = Platform::HttpRequest::Get(_context.contentServerUrl + "/remote_config.json");
    request.headers.push_back({"Cache-Control", "no-cache"});
    request.maxBodyBytes = 1 << 20;
    // Mutable, because the captured callback is moved out below. The captured `this` means the
    // manager must outlive the request.
    request.onComplete = [this, isNewUser, callback = std::move(callback)](Platform::HttpResponse response) mutable {
        std::map<std::string, std::string> fetched;
        if (response.TransportFailed() || response.IsHttpError()) {
            GameLogger::LogWarning("RemoteConfigManager: fetch failed: " + response.ErrorText());
        } else {
            Core::JsonParseError error;
            const Core::JsonNode json = Core::ParseJson(response.body, &error);
            if (!json.IsObject()) {
                GameLogger::LogWarning("RemoteConfigManager: remote_config.json is no JSON object");
            } else {
                for (const auto& [key, value] : json.Members()) {
                    // Arrays, objects and nulls are skipped, so such a key keeps its earlier value
                    // or default. Booleans become the words that GetRemoteConfigBool understands.
                    if (value.IsString() || value.IsNumber() || value.IsBool())
                        fetched[key] = value.IsBool() ? (value.AsBool() ? "true" : "false") : value.AsString();
                }
            }
        }
        // Failed fetches arrive here too, with an empty map, so the caller's callback does not
        // depend on success.
        OnFetched(isNewUser, std::move(fetched), std::move(callback));
    };
    _context.http->Send(std::move(request));
}

void RemoteConfigManager::OnFetched(bool isNewUser, std::map<std::string, std::string> fetched,
                                    std::function<void()> callback) {
    // Must come first, so that applyValues and the callback already read the new values.
    RemoteConfigReader::Activate(fetched);
    if (_context.applyValues) _context.applyValues(isNewUser);
    GameLogger::Log("[Quillon] Remote config values:");
    // Goes by the defaults table, so a fetched key without a default is not logged.
    for (const auto& [key, value] : DefaultValues())
        GameLogger::Log(fmt::format("{}: {}", key, RemoteConfigReader::GetRemoteConfigString(key)));
    if (callback) callback();
}

}  // namespace Quillon::Game
