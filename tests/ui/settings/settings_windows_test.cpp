// The settings and language windows on their real layouts with the game's English and Russian
// interface texts, driven by taps through the view tree: the player id copied, a service linked,
// the account deletion asked for, the pages opened, and the language switched in every open
// window and remembered.

#include <gtest/gtest.h>

#include <memory>

#include "app/interface_language.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/language_helper.h"
#include "platform/animator.h"
#include "platform/scene.h"
#include "platform/services/clipboard.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/text_view.h"
#include "services/analytics_helper.h"
#include "services/analytics_test_support.h"
#include "ui/settings/language_window.h"
#include "ui/settings/settings_window.h"
#include "ui/windows/windows_test_support.h"

namespace Quillon::Game {
namespace {

// Long enough to be cut in both languages: with its prefix the id line is 9 + 32 = 41 characters
// in English and 8 + 32 = 40 in Russian, both over the 35 that the label keeps.
constexpr const char* kMd5 = "0123456789abcdef0123456789abcdef";

// Both analytics services in one list of what they heard.
struct Heard final : IGameAnalyticsService, IAppAnalyticsService {
    void SendCustomEvent(std::string_view name, const AnalyticsParameters& p) override {
        events.push_back("game:" + Testing::DescribeEvent(name, &p));
    }
    void SendCustomEvent(std::string_view name) override { events.push_back("game:" + std::string(name)); }
    void LogEvent(std::string_view name, const AnalyticsParameters& p) override {
        events.push_back("app:" + Testing::DescribeEvent(name, &p));
    }
    void LogEvent(std::string_view name) override { events.push_back("app:" + std::string(name)); }
    std::vector<std::string> events;
};

// The account side as the settings window sees it: linking gives the player record the
// service's id and e-mail, as the server's answer does.
struct FakeAccount final : ISettingsAccount {
    void AddSocial(SocialType type, std::function<void()> callback) override {
        links.push_back(type);
        if (type == SocialType::google) {
            // The record is filled in before the callback runs, so a window that redraws from the
            // callback already finds the account linked.
            player->GoogleId = "g-1";
            player->GoogleEmail = "ada@example.org";
        }
        if (callback) callback();
    }
    void ShowDeleteAccount() override { ++deletions; }
    void ShowTrackingInfo() override {}
    // Not owned. It must point at the fixture's player before a Google link is asked for; SetUp
    // sees to that.
    Core::PlayerEntity* player = nullptr;
    std::vector<SocialType> links;
    int deletions = 0;
};

class SettingsWindowsTest : public Testing::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        settingsStore = std::make_shared<Platform::MemorySettingsStore>();
        // The store has to be in place before the interface language is installed, because the
        // remembered language is read from it; the last test installs again over the same store
        // and gets "ru".
        PlatformServices::SetSettings(settingsStore);
        InstallInterfaceLanguage(nullptr);
        heard = std::make_shared<Heard>();
        AnalyticsHelper::SetServices(heard, heard);
        AnalyticsHelper::IsEnabled = true;
        // Fixes the language to English before the windows are made, so the expected texts do not
        // depend on the machine running the test.
        LoadTexts("en");
        player.AddSocialReward = 25;
        player.LanguageChangeAvailable = true;
        account.player = &player;

        LanguageWindowServices languages;
        languages.availableLanguages = [] { return std::vector<std::string>{"en", "ru"}; };
        languages.currentLanguage = [] { return Core::LanguageHelper::CurrentLanguage(); };
        // SwitchLanguage uses `settings`, which is assigned further down. The lambda captures the
        // fixture and reads the pointer when it is called, so it must not run before SetUp has
        // created the settings window.
        languages.loadLocalization = [this](const std::string& language) { SwitchLanguage(language); };
        languages.text = Text();
        Platform::Scene& scene = Platform::Scene::Current();
        Platform::View& settingsView = AddScreen("settings_window");
        Platform::View& languageView = AddScreen("language_window");
        // Created first because the settings window takes a pointer to it.
        languageWindow = scene.Create<LanguageWindow>("LanguageWindow", languageView, world.GetScheduler(), languages);
        SettingsServices services;
        services.player = [this] { return &player; };
        services.deviceIdMd5 = [] { return std::string(kMd5); };
        services.availableLanguages = languages.availableLanguages;
        services.currentLanguage = languages.currentLanguage;
        services.helpUrl = "https://quillon.example/help";
        services.privacyUrl = "https://quillon.example/privacy";
        services.clipboard = &clipboard;
        services.urls = &urls;
        services.account = &account;
        services.text = Text();
        settings = scene.Create<SettingsWindow>("SettingsWindow", settingsView, world.GetScheduler(), services,
                                                languageWindow);
        world.Frame(0.0);
    }
    void TearDown() override {
        // These helpers keep state for the whole process, so whatever SetUp installed is taken out
        // here, or the next test would start with this one's language, store and listeners.
        AnalyticsHelper::Reset();
        Core::LanguageHelper::Reset();
        PlatformServices::Reset();
        WindowsTest::TearDown();
    }

    static UiTextLookup Text() {
        // Asks the localization instance on each call and keeps no text, so the lookup handed out
        // in SetUp gives Russian after a switch without the services being rebuilt.
        return [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); };
    }
    // The interface texts of the content folder in `language`.
    void LoadTexts(const std::string& language) {
        // The content folder serves as the built-in resources only while the texts load; the last
        // statement puts the test resources back for whatever loads next. The language is set
        // before Initialize so that the texts are loaded for it.
        Core::ObjectLoader::SetBuiltInResources(
            std::make_shared<Core::FolderAssetProvider>(std::string(QUILLON_SOURCE_DIR) + "/content"));
        Core::LanguageHelper::SetCurrentLanguage(language);
        LibraryUILocalization::Instance().Initialize();
        Core::ObjectLoader::SetBuiltInResources(
            std::make_shared<Core::FolderAssetProvider>(Testing::ResourcesDir().string()));
    }
    // What the game does on a switch: the texts of the language, then every window's labels.
    void SwitchLanguage(const std::string& language) {
        switches.push_back(language);
        // The texts must be loaded before the windows are told, or InitLocalizations would fill
        // the labels from the old language again.
        LoadTexts(language);
        for (BaseWindow* window : Platform::Scene::Current().FindObjectsOfType<BaseWindow>()) window->InitLocalizations();
        settings->UpdateLanguage();
    }

    std::string TextAt(std::string_view path) {
        auto* text = world.Tree().FindAs<Platform::TextView>(path);
        // A missing view, or one that is not a text, gives a marker that fails the comparison
        // readably instead of a null dereference.
        return text != nullptr ? text->Text() : "<missing>";
    }
    // An absent view and a hidden one both give false, so EXPECT_FALSE on a path does not prove
    // that the view exists.
    bool Shown(std::string_view path) {
        Platform::View* view = world.Tree().Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }
    // The separate checks tell a wrong path, a hidden view and a refused tap apart. A failed
    // ASSERT leaves only this helper, so the test itself carries on after it.
    void Tap(std::string_view path) {
        Platform::View* view = world.Tree().Find(path);
        ASSERT_NE(view, nullptr) << path;
        ASSERT_TRUE(view->IsShownInHierarchy()) << path;
        ASSERT_TRUE(world.TapView(path)) << path;
    }
    void Open() {
        settings->Show();
        world.Frame(0.4);
    }

    std::shared_ptr<Platform::MemorySettingsStore> settingsStore;
    std::shared_ptr<Heard> heard;
    Core::PlayerEntity player;
    FakeAccount account;
    Platform::InProcessClipboard clipboard;
    Platform::RecordingUrlOpener urls;
    LanguageWindow* languageWindow = nullptr;
    SettingsWindow* settings = nullptr;
    // The languages passed to loadLocalization, in order; empty means that no switch was made.
    std::vector<std::string> switches;
};

constexpr const char* kBox = "settings_window/panel/box/";
// At("title") gives "settings_window/panel/box/title".
std::string At(std::string_view path) { return std::string(kBox) + std::string(path); }

TEST_F(SettingsWindowsTest, AGuestSeesTheIdTheRewardTheLinkButtonsAndTheLanguageNoDeletionNoTracking) {
    EXPECT_FALSE(settings->IsEnabled());
    Open();
    EXPECT_TRUE(settings->IsEnabled());
    EXPECT_EQ(TextAt(At("title")), "Settings");
    // "Your ID: " and 32 digits are 41 characters: cut to 35 and "...".
    EXPECT_EQ(TextAt(At("id_row/player_id")), std::string("Your ID: ") + std::string(kMd5).substr(0, 26) + "...");
    EXPECT_TRUE(Shown(At("social_reward")));
    EXPECT_EQ(TextAt(At("social_reward/amount")), "25");
    EXPECT_FALSE(Shown(At("delete_account")));
    EXPECT_FALSE(Shown(At("idfa")));
    EXPECT_FALSE(Shown(At("version")));
    for (const char* social : {"google", "facebook", "apple"}) {
        EXPECT_TRUE(Shown(At(std::string(social) + "/link"))) << social;
        EXPECT_FALSE(Shown(At(std::string(social) + "/linked"))) << social;
    }
    EXPECT_TRUE(Shown(At("language_cell")));
    EXPECT_EQ(TextAt(At("language_cell/current_language")), "English");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SettingsWindowsTest, CopyingTheIdPutsItOnTheClipboardAndShowsTheNotice) {
    Open();
    Tap(At("id_row/copy"));
    // The clipboard gets all 32 digits, although the label shows a shortened id.
    EXPECT_EQ(clipboard.GetText(), kMd5);
    EXPECT_TRUE(world.Tree().Find(At("id_row/copied"))->GetAnimator()->IsPlaying("copied_text_appear"));
    EXPECT_TRUE(Shown(At("id_row/copied/label")));
    EXPECT_EQ(TextAt(At("id_row/copied/label")), "Copied!");
    world.Frame(2.0);
    EXPECT_FALSE(Shown(At("id_row/copied")));
}

TEST_F(SettingsWindowsTest, LinkingFromSettingsShowsTheLinkedMarkAndTheEmail) {
    Open();
    Tap(At("google/link"));
    ASSERT_EQ(account.links.size(), 1u);
    EXPECT_EQ(account.links[0], SocialType::google);
    world.Frame(0.4);
    EXPECT_TRUE(settings->IsEnabled()) << "shown again when the linking ended";
    EXPECT_TRUE(Shown(At("google/linked")));
    EXPECT_FALSE(Shown(At("google/link")));
    EXPECT_EQ(TextAt(At("google/mail")), "ada@example.org");
    EXPECT_TRUE(Shown(At("facebook/link")));
    EXPECT_FALSE(Shown(At("social_reward"))) << "no reward once an account is linked";
    EXPECT_TRUE(Shown(At("delete_account")));
    // A linked service's control does nothing.
    settings->LinkGoogle_GUIActon();
    // The handler was called directly because the link button is hidden by now and Tap would fail
    // on it. The count stays at 1, so the account side was not asked again.
    EXPECT_EQ(account.links.size(), 1u);
    // Deleting the account is asked of the account side.
    Tap(At("delete_account"));
    EXPECT_EQ(account.deletions, 1);
}

TEST_F(SettingsWindowsTest, HelpAndPrivacyOpenTheirPagesAndAreReported) {
    Open();
    Tap(At("help"));
    Tap(At("terms"));
    EXPECT_EQ(urls.Opened(), (std::vector<std::string>{"https://quillon.example/help", "https://quillon.example/privacy"}));
    // Each click is reported to the game service first and then to the app one, so two clicks make
    // four entries.
    EXPECT_EQ(heard->events, (std::vector<std::string>{"game:help_click", "app:help_click", "game:terms_of_service_click",
                                                       "app:terms_of_service_click"}));
    Tap(At("apply"));
    // Two frames of 0.3 s fall on either side of the 0.5 s delay: at 0.3 s the window is still
    // enabled, at 0.6 s it is not.
    world.Frame(0.3);
    EXPECT_TRUE(settings->IsEnabled()) << "hidden 0.5 s after the close";
    world.Frame(0.3);
    EXPECT_FALSE(settings->IsEnabled());
}

TEST_F(SettingsWindowsTest, OneLanguageOrNoLanguageChangeHidesTheLanguageCell) {
    // Two languages are still on offer, so the flag alone hides the cell.
    player.LanguageChangeAvailable = false;
    Open();
    EXPECT_FALSE(Shown(At("language_cell")));
}

TEST_F(SettingsWindowsTest, TheLanguageWindowSwitchesEveryOpenWindowsTextsAndTheChoiceIsRemembered) {
    Open();
    Tap(At("language_cell"));
    world.Frame(0.4);
    ASSERT_TRUE(languageWindow->IsEnabled());
    const std::string cells = "language_window/panel/box/cells/";
    EXPECT_EQ(TextAt(cells + "cell_en/title"), "English");
    EXPECT_EQ(TextAt(cells + "cell_ru/title"), "Русский") << "each language in its own name";
    EXPECT_TRUE(Shown(cells + "cell_en/selected"));
    EXPECT_FALSE(Shown(cells + "cell_ru/selected"));
    EXPECT_FALSE(Shown(cells + "cell_template"));
    EXPECT_EQ(heard->events, (std::vector<std::string>{"game:language_click", "app:language_click"}));

    // Applying the language already in use changes nothing and reports nothing.
    Tap("language_window/panel/box/apply");
    world.Frame(0.6);
    EXPECT_FALSE(languageWindow->IsEnabled());
    EXPECT_TRUE(switches.empty());
    // Still the two entries from opening the window, one for each service.
    EXPECT_EQ(heard->events.size(), 2u);

    Tap(At("language_cell"));
    world.Frame(0.4);
    Tap(cells + "cell_ru");
    // The mark moves as soon as the cell is tapped; the language itself waits for the apply
    // button.
    EXPECT_TRUE(Shown(cells + "cell_ru/selected"));
    EXPECT_FALSE(Shown(cells + "cell_en/selected"));
    Tap("language_window/panel/box/apply");
    world.Frame(0.3);
    EXPECT_TRUE(switches.empty()) << "the switch waits for the window to close";
    world.Frame(0.3);
    EXPECT_EQ(switches, std::vector<std::string>{"ru"});
    // Reopening the window added its own click events, so only the last entry is compared. It is
    // the app service's, which hears an event after the game one.
    EXPECT_EQ(heard->events.back(), "app:language_change{language=\"ru\"}");
    EXPECT_FALSE(languageWindow->IsEnabled());
    // Both windows speak Russian now; the settings window's cell names the new language.
    EXPECT_EQ(TextAt(At("title")), "Настройки");
    EXPECT_EQ(TextAt(At("apply/label")), "Готово");
    EXPECT_EQ(TextAt(At("language_cell/current_language")), "Русский");
    // 35 characters, counted as letters, not bytes: "Ваш ID: " and 27 digits.
    EXPECT_EQ(TextAt(At("id_row/player_id")), std::string("Ваш ID: ") + std::string(kMd5).substr(0, 27) + "...");
    EXPECT_EQ(TextAt("language_window/panel/box/title"), "Язык");
    EXPECT_EQ(TextAt("language_window/panel/box/apply/label"), "Применить");
    // Remembered: the stored setting holds it, and a later start reads it.
    EXPECT_EQ(settingsStore->GetString("LOCALIZATION_NAME"), "ru");
    // Imitates a new start: the language helper is reset and installed again, while
    // PlatformServices keeps the store that holds "ru".
    Core::LanguageHelper::Reset();
    InstallInterfaceLanguage(nullptr);
    EXPECT_EQ(Core::LanguageHelper::CurrentLanguage(), "ru");
}

}  // namespace
}  // namespace Quillon::Game
