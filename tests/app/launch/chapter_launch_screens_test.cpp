// `quillon --chapter` driven in-process on the offscreen SDL renderer over the demo content, the
// content served by the game server inside the program: the chapter's photo button opens the
// library's photo album and the chapter's end the library's chapter-complete screen, in English
// and in Russian, on the phone's 1080x1920 canvas and on a landscape 1920x1080 one, each checked
// by the layout check (nothing cut off, covered, overlapping or off the screen) and saved under
// the build folder (screens/chapter_launch/<screen>_<language>_<width>x<height>.png) to be looked
// at. Then the chapter-complete screen's Continue leads on (the extra crystals for a video
// collected on the way) to the next chapter, read from its folder; a chapter the library asks for
// that names no folder of the content is refused with the reason, and Retry reads on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/launch/chapter_launch.h"
#include "books/book_manager.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/memory_settings_store.h"
#include "platform/text_view.h"
#include "support/layout_check.h"
#include "ui/reading/dialog_system.h"

namespace Quillon::App {
namespace {

namespace fs = std::filesystem;
using Platform::Microseconds;

struct Variant {
    std::string language;
    int width;
    int height;
    friend std::ostream& operator<<(std::ostream& out, const Variant& v) {
        return out << v.language << " " << v.width << "x" << v.height;
    }
};

// What the screens say in each language.
struct Texts {
    std::string photoAlbum;
    std::string chapterComplete;
    std::string chapterTitle;
};

Texts TextsOf(const std::string& language) {
    if (language == "ru") return {"Фотоальбом", "Глава пройдена!", "Погасший свет"};
    return {"Photo album", "Chapter complete!", "A Light Gone Out"};
}

constexpr std::string_view kPhotoAlbum = "library_host/photo_library/inner";
constexpr std::string_view kChapterComplete = "library_host/library/screens/chapter_complete/inner";
constexpr std::string_view kCarousel = "library_host/library/screens/chapters_catalog";

// A chapter run of the demo's first chapter, opened on its first line.
class ChapterLaunchTest : public ::testing::Test {
protected:
    void Open(const Variant& variant) {
        _variant = variant;
        if (std::getenv("QUILLON_TEST_LOGS")) Core::GameLogger::EnabledLogs = true;
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const fs::path source(QUILLON_SOURCE_DIR);
        Platform::SdlPlatformOptions options;
        options.offscreen = true;
        options.audio = false;
        options.canvasWidth = variant.width;
        options.canvasHeight = variant.height;
        options.resources = Platform::ResourceLocator(source / "resources");
        std::string error;
        platform = Platform::SdlPlatform::Create(options, &error);
        ASSERT_NE(platform, nullptr) << error;

        ChapterLaunchOptions launchOptions;
        auto chapter = ChapterSource::FromFolder(source / "content/books/demo/chapter_1", &error);
        ASSERT_TRUE(chapter.has_value()) << error;
        launchOptions.source = *chapter;
        launchOptions.resources = source / "resources";
        launchOptions.scripted = true;  // every server answer within the frame that asked
        launchOptions.logs = std::getenv("QUILLON_TEST_LOGS") != nullptr;
        launchOptions.language = variant.language;
        launch = ChapterLaunch::Start(*platform, std::make_shared<Platform::MemorySettingsStore>(), launchOptions, &error);
        ASSERT_NE(launch, nullptr) << error;
        ASSERT_TRUE(RunUntil([] { return Game::BookManager::Instance().BookIsActive(); }, 10.0)) << launch->Failure();
        Run(2.0);  // the book window's opening and the first line
        outDir = fs::path(QUILLON_BINARY_DIR) / "screens" / "chapter_launch";
        fs::create_directories(outDir);
    }

    void TearDown() override {
        launch.reset();
        platform.reset();
    }

    void Step() { platform->StepFrame(Microseconds{20'000}); }

    // Game time until `done` holds (at most `seconds`), drawing only the last two frames (a
    // framed picture is composed once it was drawn at its size in the frame before, as on every
    // frame of a window run). Whether `done` held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        platform->Loop().SetRenderer(nullptr);
        for (int i = 0; i < frames && !done(); ++i) Step();
        platform->Loop().SetRenderer(&platform->Renderer());
        Step();
        Step();
        return done();
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, std::max(0.0, seconds - 0.04));
    }

    // The chapter's end as its last task ends it: the reader's place saved on the server, then
    // the chapter recorded as completed there.
    void EndChapter() {
        Game::BookManager::Instance().Save();
        Run(0.2);
        Game::BookManager::Instance().CompleteChapter();
        Run(2.0);
    }

    Platform::View* Find(std::string_view path) const { return platform->Tree().Find(path); }

    std::string TextAt(const std::string& path) const {
        const auto* text = dynamic_cast<const Platform::TextView*>(Find(path));
        return text != nullptr ? text->Text() : "(no text at " + path + ")";
    }

    bool Shown(std::string_view path) const {
        const Platform::View* view = Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }

    // A finger's tap on the middle of the view, through the frame loop's input.
    void Tap(const std::string& path) {
        Platform::View* view = Find(path);
        ASSERT_NE(view, nullptr) << path;
        const Platform::Rect r = view->ScreenRect();
        const Platform::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        platform->Loop().Input().Handle(Platform::InputEvent::Down(centre));
        platform->Loop().Input().Handle(Platform::InputEvent::Up(centre));
    }

    // Saves the frame and runs the layout check on what is shown over `under` (left out).
    void Look(const std::string& screen, std::vector<std::string> under) {
        const Variant& v = _variant;
        const std::string name = screen + "_" + v.language + "_" + std::to_string(v.width) + "x" + std::to_string(v.height);
        std::string error;
        ASSERT_TRUE(platform->SavePng((outDir / (name + ".png")).string(), &error)) << error;
        Testing::LayoutCheckOptions check;
        check.ignore = std::move(under);
        std::string problems;
        for (const std::string& p : Testing::CheckLayout(platform->Tree(), check)) problems += "  " + p + "\n";
        EXPECT_TRUE(problems.empty()) << name << ":\n" << problems;
    }

    std::unique_ptr<Platform::SdlPlatform> platform;
    std::unique_ptr<ChapterLaunch> launch;
    fs::path outDir;
    Variant _variant;
};

class ChapterLaunchScreensTest : public ChapterLaunchTest, public ::testing::WithParamInterface<Variant> {
protected:
    void SetUp() override { Open(GetParam()); }
};

TEST_P(ChapterLaunchScreensTest, ThePhotoButtonOpensTheAlbumAndTheChaptersEndTheChapterCompleteScreen) {
    if (HasFatalFailure()) return;
    const Texts texts = TextsOf(GetParam().language);

    // The reading screen's photo button: the book's photo album over the story.
    Game::DialogSystem::Instance()->PhotoLibraryClick_GUIAction();
    Run(1.2);
    ASSERT_TRUE(Shown(kPhotoAlbum));
    EXPECT_EQ(TextAt(std::string(kPhotoAlbum) + "/frame/panel/title"), texts.photoAlbum);
    EXPECT_TRUE(Shown(std::string(kPhotoAlbum) + "/frame/panel/grid/cell_0")) << "the demo's photos";
    Look("photo_album", {"reading_screen"});
    Tap(std::string(kPhotoAlbum) + "/frame/panel/close");
    Run(1.0);
    EXPECT_FALSE(Shown(kPhotoAlbum));

    // The chapter's end, recorded on the server: the chapter-complete screen names the chapter.
    EndChapter();
    ASSERT_TRUE(Shown(kChapterComplete)) << launch->Failure();
    EXPECT_FALSE(Game::BookManager::Instance().BookIsActive());
    EXPECT_EQ(TextAt(std::string(kChapterComplete) + "/frame/panel/title"), texts.chapterComplete);
    EXPECT_EQ(TextAt(std::string(kChapterComplete) + "/frame/panel/chapter"), texts.chapterTitle);
    // Under its shade: the reading screen, the library and the book's chapter carousel.
    Look("chapter_complete", {"reading_screen", "library_host/library/frame", std::string(kCarousel)});
}

TEST_F(ChapterLaunchTest, ContinueAfterTheChaptersEndOpensTheCarouselOnTheNextChapterWhichIsReadFromItsFolder) {
    Open({"en", 1080, 1920});
    if (HasFatalFailure()) return;
    EndChapter();
    ASSERT_TRUE(Shown(kChapterComplete)) << launch->Failure();
    Tap(std::string(kChapterComplete) + "/frame/panel/continue");
    Run(2.0);
    EXPECT_FALSE(Shown(kChapterComplete));
    ASSERT_TRUE(Shown(kCarousel));
    // Over the carousel, the extra reward for a video: watched to its end, then closed.
    const std::string collect = "currency_popups_window/reward_popup/inner/panel/collect";
    ASSERT_TRUE(Shown(collect));
    EXPECT_EQ(TextAt("currency_popups_window/reward_popup/inner/panel/reward/count"), "10") << "the game's amount";
    Tap(collect);
    ASSERT_TRUE(RunUntil([this] { return Shown("rewarded_video/close"); }, 60.0));
    Tap("rewarded_video/close");
    Run(1.5);
    EXPECT_FALSE(Shown("rewarded_video"));
    // The reward the network paid, collected from its popup.
    ASSERT_TRUE(Shown(collect));
    Tap(collect);
    Run(2.5);
    EXPECT_FALSE(Shown("currency_popups_window/reward_popup/inner"));
    EXPECT_EQ(TextAt("currency_bottom_window/bar/crystals/count"), "30") << "20 for a new guest, 10 for the video";
    const std::string card = std::string(kCarousel) + "/frame/carousel/content/panel_1";
    EXPECT_EQ(TextAt(card + "/chapter"), "Where the Tide Forgets");
    EXPECT_TRUE(Shown(std::string(kCarousel) + "/frame/carousel/content/panel_0/buttons/completed"));
    ASSERT_TRUE(Shown(card + "/buttons/resume")) << "the next chapter waits to be read";
    EXPECT_TRUE(Shown(std::string(kCarousel) + "/frame/carousel/content/panel_2/buttons/locked"));

    Tap(card + "/buttons/resume");
    ASSERT_TRUE(RunUntil([] { return Game::BookManager::Instance().BookIsActive(); }, 10.0)) << launch->Failure();
    Run(2.5);
    EXPECT_TRUE(launch->Failure().empty()) << launch->Failure();
    EXPECT_FALSE(Shown("library_host/library"));
    const auto save = Game::BookManager::Instance().SavedDataForBook();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->LastChapterId, "chapter_2");
    EXPECT_TRUE(Shown("reading_screen/dialogs")) << "the second chapter's first line";
}

TEST_F(ChapterLaunchTest, AChapterTheLibraryAsksForWithoutAFolderIsRefusedWithItsReason) {
    Open({"en", 1080, 1920});
    if (HasFatalFailure()) return;
    struct Case {
        std::string chapter;
        std::string reason;
    };
    for (const Case& c : {Case{"chapter_9", "no such chapter folder"}, Case{"../demo", "names no folder"},
                          Case{"chapter_1/../../nightbus", "names no folder"}}) {
        // The reader leaves the book for the library, which starts the chapter.
        Game::DialogSystem::Instance()->BackToStore_GUIAction();
        Run(1.0);
        ASSERT_FALSE(Game::BookManager::Instance().BookIsActive());
        Game::LibraryManager::Instance().RunBook("demo", {}, c.chapter);
        Run(0.5);
        EXPECT_NE(launch->Failure().find(c.reason), std::string::npos) << c.chapter << ": " << launch->Failure();
        EXPECT_TRUE(Shown("messages_window/info_message/inner")) << c.chapter;
        EXPECT_FALSE(Game::BookManager::Instance().BookIsActive());
        Tap("messages_window/info_message/inner/panel/button");  // try again: the chapter read before
        ASSERT_TRUE(RunUntil([] { return Game::BookManager::Instance().BookIsActive(); }, 10.0)) << c.chapter;
        EXPECT_TRUE(launch->Failure().empty()) << launch->Failure();
        EXPECT_EQ(Game::BookManager::Instance().SavedDataForBook()->LastChapterId, "chapter_1");
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, ChapterLaunchScreensTest,
                         ::testing::Values(Variant{"en", 1080, 1920}, Variant{"ru", 1080, 1920}, Variant{"en", 1920, 1080},
                                           Variant{"ru", 1920, 1080}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return info.param.language + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Quillon::App
