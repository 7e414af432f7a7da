// The library's screens drawn by the real SDL renderer offscreen over the demo content, in English
// and in Russian, on the phone's 1080x1920 canvas and on a landscape 1920x1080 one: the library,
// the chapter carousel, the photo album, the first-book chooser, the chapter-complete and
// book-complete screens and the restart view. Each frame is saved under the build folder
// (screens/library/<screen>_<language>_<width>x<height>.png) to be looked at, and every text
// shown must fit its box (nothing cut off) and lie on the canvas.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "core/config_parser.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/utf8.h"
#include "player/player_manager.h"
#include "ui/library/demo_content_assets.h"
#include "ui/library/library_screens.h"
#include "ui/reading/reading_screen_book.h"

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using Platform::Microseconds;

struct Variant {
    std::string language;
    int width;
    int height;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LibraryScreensSdlTest : public ::testing::TestWithParam<Variant> {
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
        // The interface texts travel in bundles too: from the content folder's localization/.
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<Core::LayeredAssetProvider>(std::vector<std::shared_ptr<Core::IAssetProvider>>{
            std::make_shared<Testing::DemoContentAssets>(), std::make_shared<Core::FolderAssetProvider>((source / "content").string())}));
        LibraryUILocalization::Instance().Initialize();

        GameManager* game = Platform::Scene::Current().Create<GameManager>("GameManager");
        GameConfiguration configuration;
        configuration.EnabledKeys = true;
        game->SetGameConfiguration(configuration);
        Core::GameConfig config;
        Core::ConfigParser::Parse(config, Core::ParseJson(ReadFile(source / "content/game/config.json")));
        game->SetConfig(config);
        PlayerManager::Instance().Instantiate();
        PlayerManager::Instance().Player()->Keys = 3;
        PlayerManager::Instance().Player()->Crystals = 40;
        InstallLibraryBookCatalog();
        LibraryManager::Instance().Initialize(LibraryManager::STORIES_LIST);

        LibraryWindowServices services;
        auto built = BuildLibraryScreens(source / "resources", platform->Tree().Root(), platform->GetScheduler(), &photoShop,
                                         services, GUIControllerWindows{}, &error);
        ASSERT_TRUE(built.has_value()) << error;
        screens = *built;
        outDir = fs::path(QUILLON_BINARY_DIR) / "screens" / "library";
        fs::create_directories(outDir);
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::LanguageHelper::Reset();
    }

    // The player stands in `chapter` of the demo with the chapters before it completed.
    void StandIn(const std::string& chapter, const std::vector<std::string>& completed, bool bookComplete = false) {
        Core::StorySaveDataEntity data;
        data.LastChapterId = chapter;
        data.LastPartId = std::string(PlayerManager::PART_DEFAULT);
        for (const std::string& id : completed) data.CompletedChapters->Add(id);
        data.BookComplete = bookComplete;
        PlayerManager::Instance().MakeDefaultDataForBook("demo", data);
        LibraryManager::Instance().SetCurrentBookId("demo");
    }

    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        platform->Loop().SetRenderer(nullptr);
        for (int i = 0; i + 1 < frames; ++i) platform->StepFrame(Microseconds{20'000});
        platform->Loop().SetRenderer(&platform->Renderer());
        platform->StepFrame(Microseconds{20'000});
    }

    // Saves the frame and checks every shown text: it fits its box and lies on the canvas.
    void Look(const std::string& screen) {
        Run(1.2);
        const Variant& v = GetParam();
        std::string error;
        const std::string name = screen + "_" + v.language + "_" + std::to_string(v.width) + "x" + std::to_string(v.height);
        ASSERT_TRUE(platform->SavePng((outDir / (name + ".png")).string(), &error)) << error;
        std::vector<std::string> faults;
        CheckTexts(platform->Tree().Root(), faults);
        EXPECT_TRUE(faults.empty()) << name << ":\n" << [&] {
            std::string all;
            for (const std::string& f : faults) all += "  " + f + "\n";
            return all;
        }();
    }

    void CheckTexts(const Platform::View& view, std::vector<std::string>& faults) {
        if (!view.IsVisible()) return;
        if (view.OpacityInHierarchy() <= 0.01f) return;
        if (const auto* text = dynamic_cast<const Platform::TextView*>(&view); text != nullptr && !text->Text().empty()) {
            const Platform::TextLayoutResult& layout = text->Layout();
            const Platform::Rect rect = text->ScreenRect();
            const Platform::Rect canvas = platform->Tree().CanvasRect();
            if (layout.HiddenCharacters() > 0)
                faults.push_back(text->Path() + ": cut off after " + std::to_string(layout.visibleCharacters) + " of " +
                                 std::to_string(layout.totalCharacters) + " characters: \"" + text->Text() + "\"");
            else if (layout.width > text->ComputePlacement().localRect.width + 1.0f)
                faults.push_back(text->Path() + ": wider than its box: \"" + text->Text() + "\"");
            // A text whose middle is on the canvas must lie on it whole (a carousel's neighbouring
            // cards peek in from beyond the edges on purpose).
            const float cx = rect.x + rect.width / 2;
            const float cy = rect.y + rect.height / 2;
            const bool middleOn = cx >= canvas.x && cx <= canvas.Right() && cy >= canvas.y && cy <= canvas.y + canvas.height;
            if (middleOn && (rect.x < canvas.x - 1 || rect.y < canvas.y - 1 || rect.Right() > canvas.Right() + 1 ||
                             rect.y + rect.height > canvas.y + canvas.height + 1))
                faults.push_back(text->Path() + ": partly off the canvas");
        }
        for (std::size_t i = 0; i < view.ChildCount(); ++i) CheckTexts(*view.ChildAt(i), faults);
    }

        std::unique_ptr<Platform::SdlPlatform> platform;
    LibraryReadingServices photoShop;
    LibraryScreens screens;
    fs::path outDir;
};

TEST_P(LibraryScreensSdlTest, Library) {
    StandIn("chapter_2", {"chapter_1"});
    screens.library->BuildGrid({}, {});
    screens.library->Show();
    Look("library");
}

TEST_P(LibraryScreensSdlTest, LibraryWithTheContinueBanner) {
    StandIn("chapter_2", {"chapter_1"});
    Core::GameConfig config = GameManager::Instance()->GetConfig();
    for (auto& [language, entry] : config.AvailableLanguages)
        for (auto& [bookId, book] : entry.AvailableBooks) book.IsNew = false;
    GameManager::Instance()->SetConfig(config);
    PlayerManager::Instance().Player()->LastBookId = "demo";
    screens.library->BuildGrid({}, {});
    screens.library->Show();
    Look("library_continue");
}

TEST_P(LibraryScreensSdlTest, LibraryOfBanners) {
    StandIn("chapter_2", {"chapter_1"});
    GameConfiguration configuration = GameManager::Instance()->GetGameConfiguration();
    configuration.IsNewLibraryView = true;
    GameManager::Instance()->SetGameConfiguration(configuration);
    screens.library->BuildGrid({}, {});
    screens.library->Show();
    ASSERT_EQ(screens.library->ShownCards().size(), 2u);
    Look("library_banners");
}

TEST_P(LibraryScreensSdlTest, Chapters) {
    StandIn("chapter_2", {"chapter_1"});
    PlayerManager::Instance().Player()->DiscoveredPhotos.push_back("demo_photo_keepers");
    screens.library->Show();
    screens.library->ShowBookInfo("demo");
    Look("chapters");
}

TEST_P(LibraryScreensSdlTest, ChaptersForKeys) {
    StandIn("chapter_2", {"chapter_1", "chapter_2"});
    screens.library->Show();
    screens.library->ShowBookInfo("demo");
    Look("chapters_keys");
}

TEST_P(LibraryScreensSdlTest, PhotoAlbum) {
    StandIn("chapter_2", {"chapter_1"});
    PlayerManager::Instance().Player()->DiscoveredPhotos.push_back("demo_photo_keepers");
    screens.library->Show();
    screens.photoLibrary->Show("demo");
    Look("photo_album");
}

TEST_P(LibraryScreensSdlTest, StartScreen) {
    screens.startScreen->ShowStartScreenWithBooks({"demo", "nightbus"});
    Look("start_screen");
}

TEST_P(LibraryScreensSdlTest, ChapterComplete) {
    StandIn("chapter_1", {"chapter_1"});
    screens.library->Show();
    screens.library->CompleteChapter("demo");
    Look("chapter_complete");
}

TEST_P(LibraryScreensSdlTest, BookComplete) {
    StandIn("chapter_3", {"chapter_1", "chapter_2", "chapter_3"}, true);
    PlayerManager::Instance().Player()->LastBookId = "demo";
    screens.library->Show();
    screens.library->CompleteChapter("demo");
    Look("book_complete");
}

TEST_P(LibraryScreensSdlTest, Restart) {
    StandIn("chapter_3", {"chapter_1", "chapter_2"});
    screens.library->Show();
    screens.library->ShowRestartChapterView("demo");
    Look("restart");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LibraryScreensSdlTest,
                         ::testing::Values(Variant{"en", 1080, 1920}, Variant{"ru", 1080, 1920}, Variant{"en", 1920, 1080},
                                           Variant{"ru", 1920, 1080}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return info.param.language + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Quillon::Game
