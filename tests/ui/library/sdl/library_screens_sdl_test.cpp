// The library's screens drawn by the real SDL renderer offscreen over the demo content, in English
// and in Russian, on the phone's 1080x1920 canvas and on a landscape 1920x1080 one: the library,
// the chapter carousel, the photo album, the first-book chooser, the chapter-complete and
// book-complete screens and the restart view. Each frame is saved under the build folder
// (screens/library/<screen>_<language>_<width>x<height>.png) to be looked at, and every text
// shown must fit its box (nothing cut off) and lie on the canvas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "core/config_parser.h"
#include "core/json.h"
#include "core/object_loader.h"
#include "platform/scene.h"
#include "player/player_manager.h"
#include "support/interface_texts.h"
#include "ui/library/demo_content_assets.h"
#include "ui/library/library_screens.h"
#include "ui/reading/reading_screen_book.h"

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using Quillon::Testing::ScreenShape;

// Each test puts the player's record into a chosen state, opens one screen through the objects the
// fixture built, and ends in Look, which runs the scene, saves the picture and checks the texts.
// SetUp starts the platform first because the screens are built on its tree and scheduler, then
// fills the shared game, player and library managers that the tests go on changing. Where a test
// needs reading progress, StandIn comes before the view is built or shown. The tests are
// parameterized, so each body runs once per ScreenShape, with a fresh fixture every time.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LibraryScreensSdlTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        const fs::path source(QUILLON_SOURCE_DIR);
        std::string error;
        // A fatal failure here or below ends SetUp, and the test body is then skipped; TearDown
        // still runs.
        ASSERT_TRUE(platform.Start(source / "resources", &error, GetParam().width, GetParam().height)) << error;
        // The interface texts travel in bundles too: from the content folder's localization/.
        Quillon::Testing::UseInterfaceTexts(
            GetParam().language,
            std::make_shared<Core::LayeredAssetProvider>(std::vector<std::shared_ptr<Core::IAssetProvider>>{
                std::make_shared<Testing::DemoContentAssets>(),
                std::make_shared<Core::FolderAssetProvider>((source / "content").string())}));

        GameManager* game = Platform::Scene::Current().Create<GameManager>("GameManager");
        GameConfiguration configuration;
        // Keys are switched on for the whole suite, and the balances set below give the player
        // something to show: three keys and forty crystals.
        configuration.EnabledKeys = true;
        game->SetGameConfiguration(configuration);
        Core::GameConfig config;
        Core::ConfigParser::Parse(config, Core::ParseJson(ReadFile(source / "content/game/config.json")));
        game->SetConfig(config);
        // The player is made before the first call of Player(), whose record the next lines write
        // to directly.
        PlayerManager::Instance().Instantiate();
        PlayerManager::Instance().Player()->Keys = 3;
        PlayerManager::Instance().Player()->Crystals = 40;
        InstallLibraryBookCatalog();
        LibraryManager::Instance().Initialize(LibraryManager::STORIES_LIST);

        LibraryWindowServices services;
        // The address of photoShop is handed over, which is why it is a member of the fixture and
        // not a local like `services`.
        auto built = BuildLibraryScreens(source / "resources", platform->Tree().Root(), platform->GetScheduler(), &photoShop,
                                         services, GUIControllerWindows{}, &error);
        ASSERT_TRUE(built.has_value()) << error;
        screens = *built;
        outDir = Quillon::Testing::ScreenshotFolder("library");
    }

    void TearDown() override { Quillon::Testing::ForgetInterfaceTexts(); }

    // The player stands in `chapter` of the demo with the chapters before it completed.
    void StandIn(const std::string& chapter, const std::vector<std::string>& completed, bool bookComplete = false) {
        // StandIn("chapter_2", {"chapter_1"}) gives a record whose last chapter is chapter_2, at
        // the default part, with one completed chapter. The chapter stood in counts as completed
        // only if the caller lists it too.
        Core::StorySaveDataEntity data;
        data.LastChapterId = chapter;
        data.LastPartId = std::string(PlayerManager::PART_DEFAULT);
        for (const std::string& id : completed) data.CompletedChapters->Add(id);
        data.BookComplete = bookComplete;
        PlayerManager::Instance().MakeDefaultDataForBook("demo", data);
        LibraryManager::Instance().SetCurrentBookId("demo");
    }

    // Saves the frame and checks every shown text: it fits its box and lies on the canvas.
    void Look(const std::string& screen) {
        // The scene runs before the picture is taken, so the saved frame and the texts checked are
        // those of the screen after 1.2 of running, not of its first frame.
        platform.Run(1.2);
        // One name serves the picture file and the messages of the text check, so a failure points
        // to the picture to open.
        const std::string name = screen + "_" + Quillon::Testing::ShapeName(GetParam());
        std::string error;
        // A failed save returns from Look at once and the texts go unchecked; Look is therefore
        // the last call of each test.
        ASSERT_TRUE(platform.Save(outDir / (name + ".png"), &error)) << error;
        Quillon::Testing::ExpectTextsFit(platform->Tree(), name, {.onlyTextsCentredOnCanvas = true});
    }

    // Declared first and so destroyed last, after the screens built on its tree and scheduler.
    Quillon::Testing::OffscreenHost platform;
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
    // A copy is changed and set back before the grid is built. The flag is cleared under each
    // language, since the suite runs in more than one.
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
    // Starting from the current configuration keeps the keys switched on in SetUp; only the view
    // flag differs.
    GameConfiguration configuration = GameManager::Instance()->GetGameConfiguration();
    configuration.IsNewLibraryView = true;
    GameManager::Instance()->SetGameConfiguration(configuration);
    screens.library->BuildGrid({}, {});
    screens.library->Show();
    // Fatal, so no picture is saved of a library with the wrong number of cards.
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
    // Differs from the Chapters test in that chapter_2, where the player stands, is completed as
    // well.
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
    // The chooser is given its book ids directly, so no reading progress is set up.
    screens.startScreen->ShowStartScreenWithBooks({"demo", "nightbus"});
    Look("start_screen");
}

TEST_P(LibraryScreensSdlTest, ChapterComplete) {
    // The chapter stood in is also the completed one: the state right after its end.
    StandIn("chapter_1", {"chapter_1"});
    screens.library->Show();
    screens.library->CompleteChapter("demo");
    Look("chapter_complete");
}

TEST_P(LibraryScreensSdlTest, BookComplete) {
    // The same CompleteChapter call as in the test above, but all three chapters are listed and
    // the book itself is marked complete.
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

// The last argument names each case after its shape; GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, LibraryScreensSdlTest, ::testing::ValuesIn(Quillon::Testing::UprightAndLandscape(1920, 1080)),
                         Quillon::Testing::ShapeTestName);

}  // namespace
}  // namespace Quillon::Game
