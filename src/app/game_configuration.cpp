/*
 * Fills a GameConfiguration from a JSON document or from single pairs of key and text, and puts
 * into words what is wrong with them. Both ways look the key up in one table, whose entry points
 * to the member to set, and the member's type decides how the value is read. FromFile passes a
 * file's contents to FromText, which parses them and passes the tree to FromJson. A document is
 * accepted whole or not at all, while SetFromText changes one field of an existing object. Reading
 * checks the form of values; Validate is a separate step that checks whether they can be used.
 */
#include "app/game_configuration.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <variant>

#include <fmt/format.h>

namespace Quillon::Game {

namespace {

using TextField = std::string GameConfiguration::*;
using IntField = std::int32_t GameConfiguration::*;
using BoolField = bool GameConfiguration::*;
using ListField = std::vector<std::int32_t> GameConfiguration::*;
using AnyField = std::variant<TextField, IntField, BoolField, ListField>;

// An entry points to a member of the class, not of one object, so the same constant table serves
// every configuration. The alternative that `field` holds is also the setting's type.
struct FieldEntry {
    std::string_view key;
    AnyField field;
    bool isAddress;  // loses a trailing "/"
};

// A new setting of one of these four types needs its member and a row here, and both readers then
// accept it. A new type also needs a branch in SetFromText and in FromJson: their last branch
// takes whatever is left for a list, and std::get throws if it is not.
const FieldEntry kFields[] = {
    {"game_id", &GameConfiguration::GameId, false},
    {"live_server_url", &GameConfiguration::LiveServerUrl, true},
    {"live_cdn_bundles_url", &GameConfiguration::LiveCdnBundlesUrl, true},
    {"google_web_client_id", &GameConfiguration::GoogleWebClientId, false},
    {"ad_service_app_key", &GameConfiguration::AdServiceAppKey, false},
    {"help_url", &GameConfiguration::HelpUrl, false},
    {"privacy_url", &GameConfiguration::PrivacyUrl, false},
    {"terms_of_service_url", &GameConfiguration::TermsOfServiceUrl, false},
    {"google_play_url", &GameConfiguration::GooglePlayUrl, false},
    {"android_default_book_id", &GameConfiguration::AndroidDefaultBookId, false},
    {"return_from_pause", &GameConfiguration::ReturnFromPause, false},
    {"free_daily_gems", &GameConfiguration::FreeDailyGems, false},
    {"daily_reward_count", &GameConfiguration::DailyRewardCount, false},
    {"ads_reward_count", &GameConfiguration::AdsRewardCount, false},
    {"task_min_reward_count", &GameConfiguration::TaskMinRewardCount, false},
    {"task_max_reward_count", &GameConfiguration::TaskMaxRewardCount, false},
    {"days_count_for_rate_later", &GameConfiguration::DaysCountForRateLater, false},
    {"enabled_keys", &GameConfiguration::EnabledKeys, false},
    {"local_push_notification_time", &GameConfiguration::LocalPushNotificationTime, false},
    {"is_new_library_view", &GameConfiguration::IsNewLibraryView, false},
};

// Keys are compared exactly, including case. The pointer leads into the constant table, so it
// stays valid.
const FieldEntry* FindField(std::string_view key) {
    for (const FieldEntry& entry : kFields)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Takes off every slash at the end: "x//" becomes "x", and "/" becomes an empty text, which
// Validate then treats as an address that is not set.
std::string WithoutTrailingSlashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The number must fill the whole text apart from spaces and tabs around it: " 12 " gives 12, while
// "12a", "1 2" and an empty text give nothing. from_chars also refuses a leading "+" and reports a
// value beyond 32 bits as an error.
std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = Trim(text);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// An integral JSON number within the 32-bit range.
std::optional<std::int32_t> JsonInt(const Core::JsonNode& node) {
    if (!node.IsNumber()) return std::nullopt;
    const double value = node.AsDouble();
    // The conversion drops the fraction, so 2.5 becomes 2, compares unequal and is refused, while
    // 3.0 passes as 3.
    if (value != static_cast<double>(static_cast<std::int64_t>(value))) return std::nullopt;
    // A double holds both limits exactly: 2147483647 passes and 2147483648 does not.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Checks the form only: a lower-case scheme, then at least one character that is not a slash, and
// no white space.
bool IsHttpAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        // The size must be greater, not equal, so that a bare scheme is refused and rest.front()
        // below has a character to read.
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            const std::string_view rest = url.substr(scheme.size());
            if (rest.front() == '/' || rest.find_first_of(" \t\r\n") != std::string_view::npos) return false;
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns false with the reason in *error, if given, and leaves the configuration as it was. The
// credentials list that FromJson accepts has no table entry, so its key is unknown here.
bool GameConfiguration::SetFromText(std::string_view key, std::string_view text, std::string* error) {
    const FieldEntry* entry = FindField(key);
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (entry == nullptr) return fail(fmt::format("unknown setting \"{}\"", key));
    if (auto* field = std::get_if<TextField>(&entry->field)) {
        std::string value(text);
        // The text is taken as it stands, with any spaces around it; the other types trim theirs.
        // The inner `*field` gives the member pointer, which `this->*` then applies.
        this->*(*field) = entry->isAddress ? WithoutTrailingSlashes(std::move(value)) : std::move(value);
        return true;
    }
    if (auto* field = std::get_if<IntField>(&entry->field)) {
        const auto value = ParseInt(text);
        if (!value) return fail(fmt::format("setting \"{}\" needs a whole number, not \"{}\"", key, text));
        this->*(*field) = *value;
        return true;
    }
    if (auto* field = std::get_if<BoolField>(&entry->field)) {
        const std::string_view trimmed = Trim(text);
        // Only these four spellings count; "True" or "yes" is an error and leaves the field
        // unchanged.
        if (trimmed == "true" || trimmed == "1") this->*(*field) = true;
        else if (trimmed == "false" || trimmed == "0") this->*(*field) = false;
        else return fail(fmt::format("setting \"{}\" needs true or false, not \"{}\"", key, text));
        return true;
    }
    const auto& field = std::get<ListField>(entry->field);
    std::vector<std::int32_t> values;
    std::string_view rest = Trim(text);
    // Each round reads up to the next comma: "1, 2,3" gives 1, 2 and 3. An empty text gives an
    // empty list, and a comma at the very end is accepted because nothing remains after it. A gap,
    // as in "1,,2", fails in ParseInt.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // With no comma left, npos makes substr take the whole remainder, and the loop then ends
        // at the break below.
        const auto value = ParseInt(rest.substr(0, comma));
        if (!value) return fail(fmt::format("setting \"{}\" needs comma-separated whole numbers, not \"{}\"", key, text));
        values.push_back(*value);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // Assigned only after every number was read, so a faulty text keeps the old list.
    this->*field = std::move(values);
    return true;
}

// Returns one message per problem and an empty list when there is none. The readers here do not
// call it, so the caller has to.
std::vector<std::string> GameConfiguration::Validate() const {
    std::vector<std::string> problems;
    if (GameId.empty()) problems.emplace_back("\"game_id\" is not set");
    if (LiveServerUrl.empty()) problems.emplace_back("\"live_server_url\" is not set");
    else if (!IsHttpAddress(LiveServerUrl))
        problems.push_back(fmt::format("\"live_server_url\" is not an http or https address: \"{}\"", LiveServerUrl));
    // This address may be left out; its form is checked only when it is set.
    if (!LiveCdnBundlesUrl.empty() && !IsHttpAddress(LiveCdnBundlesUrl))
        problems.push_back(
            fmt::format("\"live_cdn_bundles_url\" is not an http or https address: \"{}\"", LiveCdnBundlesUrl));
    return problems;
}

// Goes through all members even after a mistake, so that one run reports every faulty setting.
// Settings the document does not name keep the defaults of GameConfiguration.
std::optional<GameConfiguration> GameConfigurationReader::FromJson(const Core::JsonNode& json,
                                                                   std::vector<std::string>* errors) {
    std::vector<std::string> found;
    if (!json.IsObject()) {
        if (errors) errors->emplace_back("the settings are not a JSON object");
        return std::nullopt;
    }
    GameConfiguration configuration;
    for (const auto& [key, value] : json.Members()) {
        // Handled before the table lookup because its value, a list of pairs, is none of the
        // table's types.
        if (key == "game_analytics_credentials") {
            // [{"platform": text, "key": text}, ...]
            bool ok = value.IsArray();
            std::vector<std::pair<std::string, std::string>> entries;
            for (const Core::JsonNode& element : value.Elements()) {
                if (!element.IsObject() || !element["platform"].IsString() || !element["key"].IsString() ||
                    element.Count() != 2) {
                    ok = false;
                    break;
                }
                entries.emplace_back(element["platform"].AsString(), element["key"].AsString());
            }
            // One faulty element refuses the whole list, with a single message however many are
            // wrong.
            if (!ok) found.push_back("setting \"game_analytics_credentials\" needs an array of {\"platform\", \"key\"}");
            else configuration.GameAnalyticsCredentials = std::move(entries);
            continue;
        }
        const FieldEntry* entry = FindField(key);
        if (entry == nullptr) {
            // An unknown key is an error, so a misspelt setting is reported and not silently left
            // at its default.
            found.push_back(fmt::format("unknown setting \"{}\"", key));
            continue;
        }
        if (auto* field = std::get_if<TextField>(&entry->field)) {
            if (!value.IsString()) {
                found.push_back(fmt::format("setting \"{}\" needs a text", key));
                continue;
            }
            configuration.*(*field) = entry->isAddress ? WithoutTrailingSlashes(value.AsString()) : value.AsString();
        } else if (auto* field = std::get_if<IntField>(&entry->field)) {
            // A number written as a JSON text, such as "5" in quotes, is refused here, although
            // SetFromText reads its numbers from text.
            const auto number = JsonInt(value);
            if (!number) {
                found.push_back(fmt::format("setting \"{}\" needs a whole number", key));
                continue;
            }
            configuration.*(*field) = *number;
        } else if (auto* field = std::get_if<BoolField>(&entry->field)) {
            if (!value.IsBool()) {
                found.push_back(fmt::format("setting \"{}\" needs true or false", key));
                continue;
            }
            configuration.*(*field) = value.AsBool();
        } else {
            const auto& list = std::get<ListField>(entry->field);
            if (!value.IsArray()) {
                found.push_back(fmt::format("setting \"{}\" needs an array of whole numbers", key));
                continue;
            }
            std::vector<std::int32_t> numbers;
            bool ok = true;
            for (const Core::JsonNode& element : value.Elements()) {
                const auto number = JsonInt(element);
                if (!number) {
                    // The first element that is no whole number ends the loop; the numbers read so
                    // far are dropped.
                    ok = false;
                    break;
                }
                numbers.push_back(*number);
            }
            if (!ok) {
                found.push_back(fmt::format("setting \"{}\" needs an array of whole numbers", key));
                continue;
            }
            configuration.*list = std::move(numbers);
        }
    }
    // A single problem discards the whole configuration, including the settings that were read
    // well. The messages go behind those already in the caller's list.
    if (!found.empty()) {
        if (errors) errors->insert(errors->end(), found.begin(), found.end());
        return std::nullopt;
    }
    return configuration;
}

std::optional<GameConfiguration> GameConfigurationReader::FromText(std::string_view text,
                                                                   std::vector<std::string>* errors) {
    Core::JsonParseError parseError;
    const Core::JsonNode json = Core::ParseJson(text, &parseError);
    // An empty node is taken as a failed parse. Valid JSON of another kind than an object is left
    // for FromJson to refuse with its own message.
    if (json.IsEmpty()) {
        if (errors) errors->push_back("the settings are not JSON: " + parseError.ToString());
        return std::nullopt;
    }
    return FromJson(json, errors);
}

// The path is put before each problem found in the contents, so that messages about several files
// can be told apart.
std::optional<GameConfiguration> GameConfigurationReader::FromFile(const std::string& path,
                                                                   std::vector<std::string>* errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errors) errors->push_back(fmt::format("cannot read the settings file \"{}\"", path));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Reaching the end of the file does not set bad(); only a real read error does. An empty file
    // therefore goes on to FromText as an empty text.
    if (in.bad()) {
        if (errors) errors->push_back(fmt::format("cannot read the settings file \"{}\"", path));
        return std::nullopt;
    }
    // Collected apart from the caller's list, so that the path is added to the new messages only.
    std::vector<std::string> found;
    auto configuration = FromText(text.str(), &found);
    if (!configuration && errors) {
        for (std::string& problem : found) errors->push_back(fmt::format("{}: {}", path, problem));
    }
    return configuration;
}

}  // namespace Quillon::Game
