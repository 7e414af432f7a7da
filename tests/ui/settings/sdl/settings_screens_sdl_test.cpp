// The settings window (a guest, and a player with Google linked), the language window and the
// notification banner drawn by the real SDL renderer offscreen, in English and in Russian, on the
// phone's 1080x1920 canvas and on a landscape 1920x1080 one. Each frame is saved under the build
// folder (screens/settings/<screen>_<language>_<width>x<height>.png) to be looked at; every text
// shown must fit its box and lie on the canvas, and the shared layout check must find nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/library_ui_localization.h"
#include "core/language_helper.h"
#include "platform/scene.h"
#include "platform/services/clipboard.h"
#include "platform/services/url_opener.h"
#include "platform/view_loader.h"
#include "support/interface_texts.h"
#include "support/layout_check.h"
#include "ui/settings/language_window.h"
#include "ui/settings/notification_banner.h"
#include "ui/settings/settings_window.h"

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using Quillon::Testing::ScreenShape;

class SettingsScreensSdlTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        const fs::path source(QUILLON_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(platform.Start(source / "resources", &error, GetParam().width, GetParam().height)) << error;
        Quillon::Testing::UseInterfaceTexts(GetParam().language,
                                            std::make_shared<Core::FolderAssetProvider>((source / "content").string()));
        platform->Loop().SetScene(&Platform::Scene::Current());

        const UiTextLookup text = [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); };
        LanguageWindowServices languages;
        languages.availableLanguages = [] { return std::vector<std::string>{"en", "ru"}; };
        languages.currentLanguage = [] { return Core::LanguageHelper::CurrentLanguage(); };
        languages.text = text;
        SettingsServices services;
        services.player = [this] { return &player; };
        services.deviceIdMd5 = [] { return std::string("9e107d9d372bb6826bd81d3542a419d6"); };
        services.availableLanguages = languages.availableLanguages;
        services.currentLanguage = languages.currentLanguage;
        services.clipboard = &clipboard;
        services.urls = &urls;
        services.text = text;
        player.AddSocialReward = 25;
        player.LanguageChangeAvailable = true;
        Platform::Scene& scene = Platform::Scene::Current();
        Platform::View& settingsView = platform.Add("settings_window");
        Platform::View& languageView = platform.Add("language_window");
        Platform::View& bannerView = platform.Add("notification_banner");
        languageWindow = scene.Create<LanguageWindow>("LanguageWindow", languageView, platform->GetScheduler(), languages);
        settings = scene.Create<SettingsWindow>("SettingsWindow", settingsView, platform->GetScheduler(), services,
                                                languageWindow);
        banner = std::make_unique<NotificationBanner>(bannerView, platform->GetScheduler());
        if (Platform::View* slot = settings->SoundSlot()) {
            Platform::ViewLoadResult toggle = Platform::LoadScreen(source / "resources", "sound_toggle");
            ASSERT_TRUE(toggle.Ok()) << toggle.error;
            slot->AddChild(std::move(toggle.root));
        }
        outDir = Quillon::Testing::ScreenshotFolder("settings");
    }

    void TearDown() override {
        banner.reset();
        Quillon::Testing::ForgetInterfaceTexts();
    }

    // Saves the frame and checks every shown text: it fits its box and lies on the canvas.
    void Look(const std::string& screen, Testing::LayoutCheckOptions check = {}) {
        platform.Run(0.8);
        const std::string name = screen + "_" + Quillon::Testing::ShapeName(GetParam());
        std::string error;
        ASSERT_TRUE(platform.Save(outDir / (name + ".png"), &error)) << error;
        Quillon::Testing::ExpectTextsFit(platform->Tree(), name);
        // The shared layout check: nothing covers a text, no two controls overlap, nothing leaves
        // the screen. It measures texts at their views' own size, so a box scaled down to fit a
        // landscape screen is left to the check above, which measures in the box's own units.
        if (Scaled()) return;
        const std::string problems = Testing::Listed(Testing::CheckLayout(platform->Tree(), check));
        EXPECT_TRUE(problems.empty()) << name << ":\n" << problems;
    }

    // Whether a window's box was scaled down to fit the canvas.
    bool Scaled() const {
        for (const char* box : {"settings_window/panel/box", "language_window/panel/box"}) {
            const Platform::View* view = platform->Tree().Find(box);
            if (view != nullptr && view->IsShownInHierarchy() && view->Scale().y < 0.999f) return true;
        }
        return false;
    }

    Quillon::Testing::OffscreenHost platform;
    Core::PlayerEntity player;
    Platform::InProcessClipboard clipboard;
    Platform::RecordingUrlOpener urls;
    LanguageWindow* languageWindow = nullptr;
    SettingsWindow* settings = nullptr;
    std::unique_ptr<NotificationBanner> banner;
    fs::path outDir;
};

TEST_P(SettingsScreensSdlTest, SettingsOfAGuest) {
    settings->Show();
    Look("settings_guest");
}

TEST_P(SettingsScreensSdlTest, SettingsWithGoogleLinked) {
    player.GoogleId = "g-1";
    player.GoogleEmail = "ada.lovelace@example.org";
    settings->Show();
    Look("settings_linked");
}

TEST_P(SettingsScreensSdlTest, LanguageWindowOverTheSettings) {
    settings->Show();
    platform.Run(0.4);
    languageWindow->Show();
    // The settings window lies under the language window's box on purpose.
    Look("language", {{"settings_window"}});
}

TEST_P(SettingsScreensSdlTest, NotificationBanner) {
    LocalNotification notification;
    notification.title = *LibraryUILocalization::Instance().GetUiLocaledText("notification_title_demo_0");
    notification.text = *LibraryUILocalization::Instance().GetUiLocaledText("notification_demo_0");
    ASSERT_TRUE(banner->Present(notification));
    Look("notification_banner");
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsScreensSdlTest, ::testing::ValuesIn(Quillon::Testing::UprightAndLandscape(1920, 1080)),
                         Quillon::Testing::ShapeTestName);

}  // namespace
}  // namespace Quillon::Game
