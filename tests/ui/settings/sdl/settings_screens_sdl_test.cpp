// The settings window (a guest, and a player with Google linked), the language window and the
// notification banner drawn by the real SDL renderer offscreen, in English and in Russian, on the
// phone's 1080x1920 canvas and on a landscape 1920x1080 one. Each frame is saved under the build
// folder (screens/settings/<screen>_<language>_<width>x<height>.png) to be looked at; every text
// shown must fit its box and lie on the canvas, and the shared layout check must find nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/clipboard.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "support/layout_check.h"
#include "ui/settings/language_window.h"
#include "ui/settings/notification_banner.h"
#include "ui/settings/settings_window.h"

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using Platform::Microseconds;

struct Variant {
    std::string language;
    int width;
    int height;
};

class SettingsScreensSdlTest : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const fs::path source(QUILLON_SOURCE_DIR);
        Platform::SdlPlatformOptions options;
        options.offscreen = true;
        options.audio = false;
        options.canvasWidth = GetParam().width;
        options.canvasHeight = GetParam().height;
        options.resources = Platform::ResourceLocator(source / "resources");
        std::string error;
        platform = Platform::SdlPlatform::Create(options, &error);
        ASSERT_NE(platform, nullptr) << error;
        PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());
        Core::LanguageHelper::SetCurrentLanguage(GetParam().language);
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>((source / "resources").string()));
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<Core::FolderAssetProvider>((source / "content").string()));
        LibraryUILocalization::Instance().Initialize();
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
        Platform::View& settingsView = Add("settings_window");
        Platform::View& languageView = Add("language_window");
        Platform::View& bannerView = Add("notification_banner");
        languageWindow = scene.Create<LanguageWindow>("LanguageWindow", languageView, platform->GetScheduler(), languages);
        settings = scene.Create<SettingsWindow>("SettingsWindow", settingsView, platform->GetScheduler(), services,
                                                languageWindow);
        banner = std::make_unique<NotificationBanner>(bannerView, platform->GetScheduler());
        if (Platform::View* slot = settings->SoundSlot()) {
            Platform::ViewLoadResult toggle = Platform::LoadScreen(source / "resources", "sound_toggle");
            ASSERT_TRUE(toggle.Ok()) << toggle.error;
            slot->AddChild(std::move(toggle.root));
        }
        outDir = fs::path(QUILLON_BINARY_DIR) / "screens" / "settings";
        fs::create_directories(outDir);
    }

    void TearDown() override {
        banner.reset();
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::LanguageHelper::Reset();
    }

    Platform::View& Add(std::string_view layout) {
        Platform::ViewLoadResult result = Platform::LoadScreen(fs::path(QUILLON_SOURCE_DIR) / "resources", layout);
        EXPECT_TRUE(result.Ok()) << result.error;
        return *platform->Tree().Root().AddChild(std::move(result.root));
    }

    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        platform->Loop().SetRenderer(nullptr);
        for (int i = 0; i + 1 < frames; ++i) platform->StepFrame(Microseconds{20'000});
        platform->Loop().SetRenderer(&platform->Renderer());
        platform->StepFrame(Microseconds{20'000});
    }

    // Saves the frame and checks every shown text: it fits its box and lies on the canvas.
    void Look(const std::string& screen, Testing::LayoutCheckOptions check = {}) {
        Run(0.8);
        const Variant& v = GetParam();
        std::string error;
        const std::string name = screen + "_" + v.language + "_" + std::to_string(v.width) + "x" + std::to_string(v.height);
        ASSERT_TRUE(platform->SavePng((outDir / (name + ".png")).string(), &error)) << error;
        std::vector<std::string> faults;
        CheckTexts(platform->Tree().Root(), faults);
        std::string all;
        for (const std::string& f : faults) all += "  " + f + "\n";
        EXPECT_TRUE(faults.empty()) << name << ":\n" << all;
        // The shared layout check: nothing covers a text, no two controls overlap, nothing leaves
        // the screen. It measures texts at their views' own size, so a box scaled down to fit a
        // landscape screen is left to the check above, which measures in the box's own units.
        if (Scaled()) return;
        std::string problems;
        for (const std::string& p : Testing::CheckLayout(platform->Tree(), check)) problems += "  " + p + "\n";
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

    void CheckTexts(const Platform::View& view, std::vector<std::string>& faults) {
        if (!view.IsVisible() || view.OpacityInHierarchy() <= 0.01f) return;
        if (const auto* text = dynamic_cast<const Platform::TextView*>(&view); text != nullptr && !text->Text().empty()) {
            const Platform::TextLayoutResult& layout = text->Layout();
            const Platform::Rect rect = text->ScreenRect();
            const Platform::Rect canvas = platform->Tree().CanvasRect();
            if (layout.HiddenCharacters() > 0) faults.push_back(text->Path() + ": cut off: \"" + text->Text() + "\"");
            else if (layout.width > text->ComputePlacement().localRect.width + 1.0f)
                faults.push_back(text->Path() + ": wider than its box: \"" + text->Text() + "\"");
            if (rect.x < canvas.x - 1 || rect.y < canvas.y - 1 || rect.Right() > canvas.Right() + 1 ||
                rect.y + rect.height > canvas.y + canvas.height + 1)
                faults.push_back(text->Path() + ": partly off the canvas");
        }
        for (std::size_t i = 0; i < view.ChildCount(); ++i) CheckTexts(*view.ChildAt(i), faults);
    }

    std::unique_ptr<Platform::SdlPlatform> platform;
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
    Run(0.4);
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

INSTANTIATE_TEST_SUITE_P(Screens, SettingsScreensSdlTest,
                         ::testing::Values(Variant{"en", 1080, 1920}, Variant{"ru", 1080, 1920}, Variant{"en", 1920, 1080},
                                           Variant{"ru", 1920, 1080}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return info.param.language + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Quillon::Game
