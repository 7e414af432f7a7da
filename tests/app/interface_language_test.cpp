// The interface language (the stored choice, the device, the configuration's languages and the
// English fallback) and the interface texts loaded for it.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/game_manager.h"
#include "app/interface_language.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"

namespace Quillon::Game {
namespace {

using Core::LanguageHelper;

// Checks how the interface language is chosen and which text table is then loaded for it. The
// device language comes from a fake locale, the stored choice from an in-memory settings store,
// the offered languages from a game manager's configuration, and the texts from an in-memory asset
// provider. Tests set these up first, then ask LanguageHelper for the language or have
// LibraryUILocalization load its texts and look keys up. Much of this is process-wide state, so
// the fixture resets it after each test.
class FakeDeviceLocale final : public Platform::IDeviceLocale {
public:
    explicit FakeDeviceLocale(std::string language) : _language(std::move(language)) {}
    std::string Language() const override { return _language; }

private:
    std::string _language;
};

class TextResources final : public Core::IAssetProvider {
public:
    void Put(std::string name, std::string text) { _texts[std::move(name)] = std::move(text); }
    // Answers only for text assets under the exact name given to Put. Anything else is nullopt,
    // which is how a test presents a language that has no table.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        const auto it = _texts.find(std::string(name));
        if (kind != Core::AssetKind::Text || it == _texts.end()) return std::nullopt;
        return Core::AssetData{it->first, kind, it->second};
    }

private:
    std::map<std::string, std::string> _texts;
};

// Each language gets a default LocalizationConfig, since these tests depend only on which
// languages are offered.
Core::GameConfig ConfigWithLanguages(const std::vector<std::string>& languages) {
    Core::GameConfig config;
    for (const std::string& language : languages) config.AvailableLanguages.Set(language, Core::LocalizationConfig{});
    return config;
}

class InterfaceLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_shared<Platform::MemorySettingsStore>();
        PlatformServices::SetSettings(settings);
    }
    // The settings, built-in resources, language state and log sink are reached through static
    // calls and outlive the fixture object, so what one test installs would otherwise carry over
    // into the next.
    void TearDown() override {
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        LanguageHelper::Reset();
        Core::GameLogger::SetSink({});
    }
    // A game manager with a configuration offering `languages`; nullopt: no game manager yet.
    void Install(const std::string& device, const std::optional<std::vector<std::string>>& languages) {
        // Drops the manager of an earlier call, so that a nullopt case truly runs without one even
        // after a case that had a configuration. The settings store is untouched, which lets a
        // test store a choice before calling this.
        Platform::TearDownAllSingletons();
        if (languages) GameManager::CreateInstance()->SetConfig(ConfigWithLanguages(*languages));
        InstallInterfaceLanguage(std::make_shared<FakeDeviceLocale>(device));
    }
    std::shared_ptr<Platform::MemorySettingsStore> settings;
};

TEST_F(InterfaceLanguageTest, TheLanguageComesFromTheSettingTheDeviceAndTheConfiguration) {
    using Languages = std::optional<std::vector<std::string>>;
    // One row of inputs and the language they must give. For example, device "pt" gives "pt" when
    // "en" and "pt" are offered, but "en" when only "en" and "fr" are.
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no setting
        const char* device;
        Languages offered;   // nullopt: no game manager (the configuration is not read)
        const char* expected;
    };
    const std::vector<std::string> all = {"en", "fr", "de", "pt", "ro", "ru"};
    const Case cases[] = {
        {"a device language the configuration offers", nullptr, "fr", all, "fr"},
        {"the stored choice wins over the device", "de", "fr", all, "de"},
        {"the stored choice even when the configuration is not read", "de", "fr", std::nullopt, "de"},
        {"an empty stored choice lets the device decide", "", "ru", all, "ru"},
        {"Romanian is not in the device table", nullptr, "ro", all, "en"},
        {"Portuguese when offered", nullptr, "pt", Languages({"en", "pt"}), "pt"},
        {"Portuguese not offered", nullptr, "pt", Languages({"en", "fr"}), "en"},
        {"fresh installation before the configuration", nullptr, "fr", std::nullopt, "en"},
        {"a configuration without languages", nullptr, "fr", Languages(std::vector<std::string>{}), "en"},
        {"upper-case device code", nullptr, "DE", all, "de"},
        {"device names no language", nullptr, "", all, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so a choice left by the case before would win over this one's
        // device language.
        settings->DeleteAll();
        if (c.stored != nullptr) settings->SetString("LOCALIZATION_NAME", c.stored);
        Install(c.device, c.offered);
        EXPECT_EQ(LanguageHelper::CurrentLanguage(), c.expected);
        // English alone counts as the generic language, whether it was chosen or reached as the
        // fallback.
        EXPECT_EQ(LanguageHelper::LanguageIsGeneric(), std::string(c.expected) == "en");
        // GetString gives an empty string for a missing key, so a case without a setting is
        // compared with "".
        EXPECT_EQ(settings->GetString("LOCALIZATION_NAME"), c.stored == nullptr ? "" : c.stored)
            << "reading the language never stores it";
    }
}

// Codes outside the table, such as "ro" and "ja", map to "en", and so does an empty code.
TEST_F(InterfaceLanguageTest, TheDeviceTableMapsOnlyTheGamesLanguages) {
    struct Case {
        const char* device;
        const char* code;
    };
    for (const Case& c : {Case{"fr", "fr"}, Case{"de", "de"}, Case{"it", "it"}, Case{"pl", "pl"}, Case{"pt", "pt"},
                          Case{"ru", "ru"}, Case{"es", "es"}, Case{"tr", "tr"}, Case{"ro", "en"}, Case{"ja", "en"},
                          Case{"en", "en"}, Case{"", "en"}}) {
        EXPECT_EQ(LanguageHelper::MapDeviceLanguage(c.device), c.code) << c.device;
    }
    InstallInterfaceLanguage(std::make_shared<FakeDeviceLocale>("it"));
    // With the same "it" device the two calls differ: this one returns the mapped device language
    // directly, while GetSystemLanguage also needs the configuration to offer it.
    EXPECT_EQ(LanguageHelper::GetEditorSystemLanguage(), "it") << "whatever the configuration offers";
    EXPECT_EQ(LanguageHelper::GetSystemLanguage(), "en") << "no game manager: no language offered";
    // A null locale is accepted and ends in English, like a device that names no language.
    InstallInterfaceLanguage(nullptr);
    EXPECT_EQ(LanguageHelper::GetEditorSystemLanguage(), "en");
}

TEST_F(InterfaceLanguageTest, ChoosingALanguageStoresItAndForgettingItReturnsToTheDevice) {
    Install("fr", std::vector<std::string>{"en", "fr", "ru"});
    LanguageHelper::SetCurrentLanguage("ru");
    EXPECT_EQ(settings->GetString("LOCALIZATION_NAME"), "ru");
    EXPECT_EQ(LanguageHelper::CurrentLanguage(), "ru");
    // A store installed later (start-up opens the real one) is the one read from then on.
    auto later = std::make_shared<Platform::MemorySettingsStore>();
    PlatformServices::SetSettings(later);
    // The new store holds no choice, so the device's "fr" decides again; the "ru" saved in the
    // first store no longer counts.
    EXPECT_EQ(LanguageHelper::CurrentLanguage(), "fr");
    LanguageHelper::SetCurrentLanguage("ru");
    EXPECT_EQ(later->GetString("LOCALIZATION_NAME"), "ru");
    // An empty string works as no choice, so this is the way back to the device's language.
    LanguageHelper::SetCurrentLanguage("");
    EXPECT_EQ(LanguageHelper::CurrentLanguage(), "fr");
}

TEST_F(InterfaceLanguageTest, InterfaceTextsFollowTheLanguageWithEnglishForAMissingTable) {
    auto resources = std::make_shared<TextResources>();
    resources->Put("localization/ui_localization_en", R"({"retry": "Retry", "ok_text": "OK"})");
    resources->Put("localization/ui_localization_de", R"({"retry": "Wiederholen"})");
    Core::ObjectLoader::SetBuiltInResources(resources);
    // French is offered but has no table, so the language stays "fr" while its texts have to come
    // from the English one.
    Install("fr", std::vector<std::string>{"en", "fr", "de"});

    struct Case {
        const char* chosen;  // "" : the device's
        const char* retry;
        // The expected "ok_text", where nullopt means that the lookup must find nothing. The
        // German table lacks this key, and the English "OK" must not stand in for it.
        std::optional<std::string> ok;
    };
    const Case cases[] = {
        {"", "Retry", "OK"},                // French device, no French table: English
        {"de", "Wiederholen", std::nullopt},  // a table of its own; no per-text fallback
        {"en", "Retry", "OK"},
    };
    auto& texts = LibraryUILocalization::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        LanguageHelper::SetCurrentLanguage(c.chosen);
        // Loads the table for the language current at this moment, so it has to follow
        // SetCurrentLanguage in each round.
        texts.Initialize();
        EXPECT_EQ(texts.GetUiLocaledText("retry"), std::optional<std::string>(c.retry));
        EXPECT_EQ(texts.GetUiLocaledText("ok_text"), c.ok);
        EXPECT_EQ(texts.GetUiLocaledText("language_name_de"), std::nullopt) << "a missing key is absent, not the key";
    }
    // The last case chose "en", and that value must still be stored after its texts were loaded.
    EXPECT_EQ(settings->GetString("LOCALIZATION_NAME"), "en") << "loading texts does not change the choice";
}

// Only start-up tables are provided here, with no ui_localization asset, so every text found must
// come from them.
TEST_F(InterfaceLanguageTest, BuiltInStartUpTextsAnswerBeforeTheTablesInTheAskedOrInterfaceLanguage) {
    auto resources = std::make_shared<TextResources>();
    resources->Put("localization/startup_texts_en", R"({"retry": "Retry", "game_title": "Quillon"})");
    resources->Put("localization/startup_texts_de", R"({"retry": "Wiederholen"})");
    Core::ObjectLoader::SetBuiltInResources(resources);
    Install("en", std::vector<std::string>{"en", "de", "fr"});
    auto& texts = LibraryUILocalization::Instance();
    LanguageHelper::SetCurrentLanguage("en");
    texts.Initialize();  // no interface table yet: only the start-up texts
    EXPECT_EQ(texts.GetUiLocaledText("retry"), std::optional<std::string>("Retry"));
    // A language asked for at launch, before it is the interface language.
    texts.UseStartupTexts("de");
    // The interface language is still "en" here, so the German answer shows that UseStartupTexts
    // goes by its argument and not by the current language.
    EXPECT_EQ(texts.GetUiLocaledText("retry"), std::optional<std::string>("Wiederholen"));
    // Only the English table has "game_title". The lookup misses because the German table replaced
    // the English one instead of being laid over it.
    EXPECT_EQ(texts.GetUiLocaledText("game_title"), std::nullopt) << "one language's table, no per-text fallback";
    // A language without built-in texts has the English ones.
    texts.UseStartupTexts("fr");
    // The fallback works on whole tables: "fr" has none, so the English one replaces the German
    // one that was in use.
    EXPECT_EQ(texts.GetUiLocaledText("retry"), std::optional<std::string>("Retry"));
    // The interface language's own when the texts are made again.
    LanguageHelper::SetCurrentLanguage("de");
    texts.Initialize();
    // The texts in use before were the English ones taken for "fr", so German here shows that
    // Initialize chooses again by the current language and keeps nothing of the earlier request.
    EXPECT_EQ(texts.GetUiLocaledText("retry"), std::optional<std::string>("Wiederholen"));
}

}  // namespace
}  // namespace Quillon::Game
