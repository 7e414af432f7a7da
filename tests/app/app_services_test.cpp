// The game manager's part the server client uses, the interface texts, the device id and the
// platform services the managers reach.

#include <gtest/gtest.h>

#include "app/advertising_id_provider.h"
#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/scene.h"
#include "platform/services/device_id.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"

namespace Quillon::Game {
namespace {

// Checks process-wide services by installing a value and reading it back through the same static
// or singleton accessors that the managers use. The fixture collects error lines in `errors` while
// a test runs, then resets the singletons, platform services, device id source, resources and
// language. That state outlives a test object, so the reset is what keeps one test's installs from
// reaching the next. Answers that depend on the language follow the current one, so a test chooses
// the language before it asks.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The sink holds `this`, so it may stay installed only as long as the fixture lives. Lines
        // below error level are dropped, which lets a test compare `errors` exactly.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // Singletons go first, while the sink still points at a live fixture, so anything logged
        // as they go down has somewhere to land.
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::LanguageHelper::Reset();
        // Drops the lambda that holds `this`; a later log line would otherwise write into a
        // destroyed fixture.
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }
    std::vector<std::string> errors;
};

TEST_F(AppTest, TheGameManagerAnswersFromBothConfigurations) {
    EXPECT_EQ(GameManager::Instance(), nullptr) << "made by start-up, never on demand";
    GameManager* manager = GameManager::CreateInstance();
    ASSERT_NE(manager, nullptr);
    GameConfiguration settings;
    settings.GameId = "quillon";
    settings.LiveServerUrl = "http://127.0.0.1:8080";
    settings.EnabledKeys = true;
    manager->SetGameConfiguration(settings);
    EXPECT_EQ(manager->GameId(), "quillon");
    EXPECT_EQ(manager->GetServerUrl(), "http://127.0.0.1:8080");
    EXPECT_TRUE(manager->EnabledKeys());
    EXPECT_TRUE(manager->AvailableLanguages().empty()) << "nothing before the configuration is read";

    Core::GameConfig config;
    config.MustPlayBook = {"b1"};
    config.PromotedBooks = {"b2"};
    Core::LocalizationConfig english;
    // The two flags are positional: finished, then new. In English b1 is therefore finished and
    // not new, and b2 the reverse.
    english.AvailableBooks.Set("b1", Core::BookLocalizationConfig{true, false});
    english.AvailableBooks.Set("b2", Core::BookLocalizationConfig{false, true});
    Core::LocalizationConfig russian;
    russian.AvailableBooks.Set("b1", Core::BookLocalizationConfig{false, true});
    config.AvailableLanguages.Set("en", english);
    config.AvailableLanguages.Set("ru", russian);
    manager->SetConfig(config);
    EXPECT_EQ(manager->AvailableLanguages(), (std::vector<std::string>{"en", "ru"}));
    EXPECT_EQ(manager->MustPlayBooks(), std::vector<std::string>{"b1"});
    EXPECT_EQ(manager->PromotedBooks(), std::vector<std::string>{"b2"});

    Core::LanguageHelper::SetCurrentLanguage("en");
    EXPECT_TRUE(manager->IsBookFinished("b1"));
    EXPECT_FALSE(manager->IsBookNew("b1"));
    EXPECT_TRUE(manager->IsBookNew("b2"));
    EXPECT_FALSE(manager->IsBookFinished("b3")) << "a book the language does not list";
    // The configuration is not set again here. Only the language changes, and b1 goes from {true,
    // false} to {false, true}, so both answers flip.
    Core::LanguageHelper::SetCurrentLanguage("ru");
    EXPECT_FALSE(manager->IsBookFinished("b1"));
    EXPECT_TRUE(manager->IsBookNew("b1"));
    Core::LanguageHelper::SetCurrentLanguage("de");
    EXPECT_FALSE(manager->IsBookFinished("b1")) << "a language without an entry";
}

TEST_F(AppTest, RetryAuthRunsTheActionStartUpInstalled) {
    GameManager* manager = GameManager::CreateInstance();
    manager->RetryAuth();
    // The list is compared whole, so creating the manager must log no error of its own.
    EXPECT_EQ(errors, std::vector<std::string>{"GameManager.RetryAuth: no start-up sequence to run again"});
    int runs = 0;
    manager->SetRetryAuthAction([&] { ++runs; });
    manager->RetryAuth();
    manager->RetryAuth();
    // The action is kept, not used up by its first run, and the earlier call without an action is
    // not replayed: two calls after installing it give 2.
    EXPECT_EQ(runs, 2);
}

TEST_F(AppTest, InterfaceTextsInTheCurrentLanguageWithEnglishForAMissingTable) {
    Core::ObjectLoader::SetBuiltInResources(
        std::make_shared<Core::FolderAssetProvider>(std::string(QUILLON_SOURCE_DIR) + "/content"));
    auto& texts = LibraryUILocalization::Instance();
    EXPECT_FALSE(texts.IsInitialized());
    EXPECT_EQ(texts.GetUiLocaledText("retry"), std::nullopt) << "nothing before the table is loaded";

    struct Case {
        const char* language;
        const char* retry;
    };
    // One instance is initialised again for each language, so Initialize has to replace the table.
    // French has no table and comes after Russian on purpose: "Retry" there shows that English was
    // loaded and the Russian texts did not stay behind.
    for (const Case& c : {Case{"en", "Retry"}, Case{"ru", nullptr}, Case{"fr", "Retry"}}) {
        SCOPED_TRACE(c.language);
        Core::LanguageHelper::SetCurrentLanguage(c.language);
        texts.Initialize();
        ASSERT_TRUE(texts.IsInitialized());
        const auto retry = texts.GetUiLocaledText("retry");
        ASSERT_TRUE(retry.has_value());
        if (c.retry != nullptr) {
            EXPECT_EQ(*retry, c.retry);
        } else {
            EXPECT_NE(*retry, "Retry") << "the Russian table has its own text";
        }
        EXPECT_EQ(texts.GetUiLocaledText("no_such_key_anywhere"), std::nullopt);
    }
}

TEST_F(AppTest, InterfaceTextsThatCannotLoadLeaveAnEmptyTable) {
    Core::LanguageHelper::SetCurrentLanguage("en");
    LibraryUILocalization::Instance().Initialize();  // no resources at all
    // Initialised means that loading was attempted, not that texts exist. A failed load is logged,
    // and each lookup then answers nullopt.
    EXPECT_TRUE(LibraryUILocalization::Instance().IsInitialized());
    EXPECT_EQ(LibraryUILocalization::Instance().GetUiLocaledText("retry"), std::nullopt);
    EXPECT_FALSE(errors.empty());
}

TEST_F(AppTest, TheDeviceIdIsTheMd5OfThePlatformIdReadOnce) {
    int reads = 0;
    // Covers an empty id, a single byte, 1000 bytes, which MD5 has to process in several 64-byte
    // blocks, and multi-byte UTF-8, which is hashed as bytes.
    for (const std::string& id : {std::string(), std::string("a"), std::string(1000, 'x'), std::string("Ünïcødé id")}) {
        SCOPED_TRACE(id.size());
        reads = 0;
        // Installing a source must also drop the cached id, or the second pass would still see the
        // first one. The id is captured by copy because the helper keeps the function beyond this
        // pass.
        DeviceIdHelper::SetDeviceIdSource([&reads, id] {
            ++reads;
            return id;
        });
        const std::string md5 = DeviceIdHelper::GetDeviceIdMd5();
        EXPECT_EQ(md5.size(), 32U);
        EXPECT_EQ(md5.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(md5, DeviceIdHelper::ComputeMd5Hash(id));
        EXPECT_EQ(DeviceIdHelper::GetDeviceIdMd5(), md5);
        EXPECT_EQ(DeviceIdHelper::GetDeviceId(), id);
        // Two hash requests and one plain request share a single read of the source.
        EXPECT_EQ(reads, 1) << "cached for the run";
    }
    // A published MD5 test value. The comparisons in the loop only set the helper against itself;
    // this one ties it to the standard.
    EXPECT_EQ(DeviceIdHelper::ComputeMd5Hash("a"), "0cc175b9c0f1b6a831c399e269772661");
}

TEST_F(AppTest, WithoutASourceTheDeviceIdIsTheMachineId) {
    Platform::DeviceIdSource machine(std::filesystem::temp_directory_path());
    const std::string expected = machine.GetDeviceId();
    // An id from the stored file belongs to the folder it is kept in, not to the machine, so there
    // would be nothing to compare with.
    if (machine.Source().filename() == Platform::DeviceIdSource::kStoredFileName) {
        GTEST_SKIP() << "this machine has no machine id";
    }
    EXPECT_EQ(DeviceIdHelper::GetDeviceId(), expected);
    EXPECT_EQ(DeviceIdHelper::GetDeviceIdMd5(), DeviceIdHelper::ComputeMd5Hash(expected));
}

TEST_F(AppTest, SettingsLiveInMemoryUntilAStoreIsInstalled) {
    PlatformServices::Settings().SetString("k", "v");
    EXPECT_EQ(PlatformServices::Settings().GetString("k"), "v");
    auto store = std::make_shared<Platform::MemorySettingsStore>();
    PlatformServices::SetSettings(store);
    // Installing a store replaces the in-memory one without copying its values, so "k" is gone.
    EXPECT_FALSE(PlatformServices::Settings().HasKey("k")) << "the installed store is the one used";
    PlatformServices::Settings().SetInt("n", 3);
    // Read through the test's own pointer, which shows that writes reach the installed object
    // itself.
    EXPECT_EQ(store->GetInt("n"), 3);
}

TEST_F(AppTest, ADesktopHasNoAdvertisingIdentifier) {
    bool answered = false;
    AdvertisingIdProvider::Get().RequestAdvertisingId([&](const std::string& id, bool tracking, const std::string& error) {
        answered = true;
        EXPECT_EQ(id, "");
        EXPECT_FALSE(tracking);
        EXPECT_FALSE(error.empty());
    });
    // Checked straight after the request, so the callback has to run before the request returns.
    // Without the flag, a callback that is never called would pass unnoticed.
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace Quillon::Game
