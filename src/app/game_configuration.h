#pragma once
// The build-time settings of the game: the addresses of the game server and the content server,
// the ids the services know the game by, reward amounts and a few switches. They belong to the
// deployment, so none is written into the code: a settings file (JSON, keys below) gives them,
// and the program's flags may replace single values.
//
// Settings file keys, one per field: "game_id", "live_server_url", "live_cdn_bundles_url",
// "google_web_client_id", "ad_service_app_key", "help_url", "privacy_url",
// "terms_of_service_url", "google_play_url", "android_default_book_id", "return_from_pause",
// "free_daily_gems", "daily_reward_count", "ads_reward_count", "task_min_reward_count",
// "task_max_reward_count", "days_count_for_rate_later", "enabled_keys",
// "local_push_notification_time" (an array of day counts), "is_new_library_view",
// "game_analytics_credentials" (an array of {"platform", "key"}: the game-analytics service's
// key for each platform).
// An absent key keeps the field's empty value; an unknown key or a value of the wrong kind is an
// error (a misspelt key would otherwise silently leave a setting empty).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace Quillon::Game {

struct GameConfiguration {
    std::string GameId;              // sent as "game-id" with every game-server request
    std::string LiveServerUrl;       // base address of the game server, no trailing "/"
    std::string LiveCdnBundlesUrl;   // base address of the content server's bundle area
    std::string GoogleWebClientId;
    std::string AdServiceAppKey;
    std::string HelpUrl;
    std::string PrivacyUrl;
    std::string TermsOfServiceUrl;
    std::string GooglePlayUrl;
    std::string AndroidDefaultBookId;
    std::int32_t ReturnFromPause = 0;  // seconds
    std::int32_t FreeDailyGems = 0;
    std::int32_t DailyRewardCount = 0;
    std::int32_t AdsRewardCount = 0;
    std::int32_t TaskMinRewardCount = 0;
    std::int32_t TaskMaxRewardCount = 0;
    std::int32_t DaysCountForRateLater = 0;  // days
    bool EnabledKeys = false;
    std::vector<std::int32_t> LocalPushNotificationTime;  // days
    bool IsNewLibraryView = false;
    std::vector<std::pair<std::string, std::string>> GameAnalyticsCredentials;  // platform, key

    // Sets one field from its settings-file key and a text ("true"/"false" or "1"/"0" for
    // switches, a decimal number for numbers, comma-separated numbers for the list). False with
    // *error for an unknown key or a text that does not fit the field; the field is then unchanged.
    bool SetFromText(std::string_view key, std::string_view text, std::string* error = nullptr);

    // Problems that make the settings unusable for talking to the servers: no game id, a server
    // address that is not an absolute http or https address. Empty when usable.
    std::vector<std::string> Validate() const;
};

class GameConfigurationReader {
public:
    // Reads a settings object. Nothing, with the reasons in *errors, when the text is no JSON
    // object or a key is unknown or of the wrong kind. Addresses lose a trailing "/".
    static std::optional<GameConfiguration> FromJson(const Core::JsonNode& json, std::vector<std::string>* errors);
    static std::optional<GameConfiguration> FromText(std::string_view text, std::vector<std::string>* errors);
    // Reads a settings file; a missing or unreadable file is an error like the others.
    static std::optional<GameConfiguration> FromFile(const std::string& path, std::vector<std::string>* errors);
};

}  // namespace Quillon::Game
