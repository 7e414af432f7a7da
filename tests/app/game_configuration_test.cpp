// The build-time settings: the settings file, single values from flags, and what makes them
// unusable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_configuration.h"

namespace Quillon::Game {
namespace {

// Checks the two ways settings come in, a JSON document read as a whole and single values given as
// text, and the separate check that a client can start with them. The reader returns either a
// configuration or nothing, with its reasons in the caller's error list. Setting a single value
// reports through its return value and leaves the configuration as it was on failure. Validate
// then looks at the finished configuration and returns one message per problem, so an empty list
// means it can be used.
TEST(GameConfigurationTest, ASettingsFileGivesEveryField) {
    std::vector<std::string> errors;
    const auto configuration = GameConfigurationReader::FromText(R"({
        "game_id": "quillon", "live_server_url": "http://127.0.0.1:8080/", "live_cdn_bundles_url": "http://127.0.0.1:8080",
        "google_web_client_id": "g", "ad_service_app_key": "k", "help_url": "https://h", "privacy_url": "https://p",
        "terms_of_service_url": "https://t", "google_play_url": "https://s", "android_default_book_id": "demo",
        "return_from_pause": 600, "free_daily_gems": 15, "daily_reward_count": 3, "ads_reward_count": 10,
        "task_min_reward_count": 1, "task_max_reward_count": 5, "days_count_for_rate_later": 3,
        "enabled_keys": true, "local_push_notification_time": [1, 3, 7], "is_new_library_view": false})",
                                                                   &errors);
    // The message is evaluated only when the assertion fails, so the empty error list of a good
    // read is never asked for its first element.
    ASSERT_TRUE(configuration.has_value()) << errors.front();
    EXPECT_EQ(configuration->GameId, "quillon");
    EXPECT_EQ(configuration->LiveServerUrl, "http://127.0.0.1:8080") << "an address loses its trailing slash";
    EXPECT_EQ(configuration->AndroidDefaultBookId, "demo");
    EXPECT_EQ(configuration->ReturnFromPause, 600);
    EXPECT_EQ(configuration->TaskMaxRewardCount, 5);
    EXPECT_TRUE(configuration->EnabledKeys);
    EXPECT_EQ(configuration->LocalPushNotificationTime, (std::vector<std::int32_t>{1, 3, 7}));
    EXPECT_TRUE(configuration->Validate().empty());
}

// Each refused text gives no configuration and exactly one reason, so a caller can print the list
// as it is.
TEST(GameConfigurationTest, BadSettingsFilesAreRefusedWithTheirReasons) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The types are strict. 3000000000 is whole but above 2147483647, the largest signed 32-bit
    // value, and is refused in the same words as 1.5. The number 1 is no boolean in the file,
    // although the text "1" is accepted as a single value.
    const Case cases[] = {
        {"[1, 2]", "the settings are not a JSON object"},
        {"{\"game_id\": ", "the settings are not JSON: "},
        {R"({"server_url": "http://x"})", "unknown setting \"server_url\""},
        {R"({"game_id": 5})", "setting \"game_id\" needs a text"},
        {R"({"return_from_pause": "600"})", "setting \"return_from_pause\" needs a whole number"},
        {R"({"return_from_pause": 1.5})", "setting \"return_from_pause\" needs a whole number"},
        {R"({"free_daily_gems": 3000000000})", "setting \"free_daily_gems\" needs a whole number"},
        {R"({"enabled_keys": 1})", "setting \"enabled_keys\" needs true or false"},
        {R"({"local_push_notification_time": [1, "x"]})",
         "setting \"local_push_notification_time\" needs an array of whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        EXPECT_FALSE(GameConfigurationReader::FromText(c.text, &errors).has_value());
        ASSERT_EQ(errors.size(), 1U);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The detail that follows "not JSON: " is left open.
        EXPECT_EQ(errors[0].rfind(c.reason, 0), 0U) << errors[0];
    }
}

TEST(GameConfigurationTest, SingleValuesFromText) {
    GameConfiguration configuration;
    std::string error;
    EXPECT_TRUE(configuration.SetFromText("live_server_url", "https://game.example.org//", &error));
    // Both trailing slashes are gone, not just one.
    EXPECT_EQ(configuration.LiveServerUrl, "https://game.example.org");
    EXPECT_TRUE(configuration.SetFromText("enabled_keys", "1", &error));
    EXPECT_TRUE(configuration.EnabledKeys);
    // Spaces around the numbers are allowed. Empty text means an empty list, but an empty item
    // between two commas is refused, as "1,,2" below shows.
    EXPECT_TRUE(configuration.SetFromText("local_push_notification_time", "1, 2,4", &error));
    EXPECT_EQ(configuration.LocalPushNotificationTime, (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_TRUE(configuration.SetFromText("local_push_notification_time", "", &error));
    EXPECT_TRUE(configuration.LocalPushNotificationTime.empty());

    struct Bad {
        const char* key;
        const char* text;
    };
    // "10s" starts with a valid number and is still refused: the whole text has to be used up.
    for (const Bad& bad : {Bad{"return_from_pause", "ten"}, Bad{"return_from_pause", "10s"}, Bad{"enabled_keys", "yes"},
                           Bad{"local_push_notification_time", "1,,2"}, Bad{"no_such_key", "1"}}) {
        SCOPED_TRACE(std::string(bad.key) + "=" + bad.text);
        // A copy taken before the attempt, to show that a refused value does not leave a field
        // half changed.
        const GameConfiguration before = configuration;
        error.clear();
        EXPECT_FALSE(configuration.SetFromText(bad.key, bad.text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(configuration.ReturnFromPause, before.ReturnFromPause) << "unchanged";
        EXPECT_EQ(configuration.EnabledKeys, before.EnabledKeys);
    }
}

TEST(GameConfigurationTest, ValidateNamesWhatStopsTheClient) {
    GameConfiguration configuration;
    EXPECT_EQ(configuration.Validate(),
              (std::vector<std::string>{"\"game_id\" is not set", "\"live_server_url\" is not set"}))
        << "no address is built in";
    configuration.GameId = "quillon";
    // In turn: no scheme, a scheme other than http or https, no host, an empty host before the
    // path, and a space in the host. The game id is already set, so the single message is about
    // the address.
    for (const char* url : {"127.0.0.1:8080", "ftp://x", "http://", "http:///x", "http://a b"}) {
        SCOPED_TRACE(url);
        configuration.LiveServerUrl = url;
        EXPECT_EQ(configuration.Validate().size(), 1U);
    }
    configuration.LiveServerUrl = "http://127.0.0.1:8080";
    // The bundle address may stay unset, as the single message in the loop above shows, but once
    // given it has to meet the same form as the server address.
    configuration.LiveCdnBundlesUrl = "bundles";
    EXPECT_EQ(configuration.Validate().size(), 1U);
    configuration.LiveCdnBundlesUrl = "https://cdn.example.org";
    EXPECT_TRUE(configuration.Validate().empty());
}

TEST(GameConfigurationTest, SettingsFiles) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quillon-app-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "game_configuration.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(file) << R"({"game_id": "quillon", "live_server_url": "http://127.0.0.1:9"})";
    std::vector<std::string> errors;
    const auto read = GameConfigurationReader::FromFile(file.string(), &errors);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->LiveServerUrl, "http://127.0.0.1:9");

    std::ofstream(file, std::ios::trunc) << R"({"game_idd": "quillon"})";
    EXPECT_FALSE(GameConfigurationReader::FromFile(file.string(), &errors).has_value());
    ASSERT_EQ(errors.size(), 1U);
    // Errors from a file carry its path in front of the reason, which FromText has no way to add.
    EXPECT_EQ(errors[0], file.string() + ": unknown setting \"game_idd\"");

    // Emptied so that the count below belongs to the missing file alone.
    errors.clear();
    EXPECT_FALSE(GameConfigurationReader::FromFile((folder / "missing.json").string(), &errors).has_value());
    EXPECT_EQ(errors.size(), 1U);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Quillon::Game
