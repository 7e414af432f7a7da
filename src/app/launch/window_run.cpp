/*
 * Runs the program in a window: picks a book, a chapter or the showcase, opens the SDL platform,
 * starts the choice on it and runs the frames. Sources and resources are settled before the window
 * is created, so a bad command line ends with 2 and no window, while a failed window or start ends
 * with 1. A book has its own function because its launch keeps its own data; the chapter and the
 * showcase share the settings store opened in RunWindow. Launches and screens are declared after
 * the platform they use, so they are destroyed before it.
 */
#include "app/launch/window_run.h"

#include <fmt/format.h>

#include <memory>

#include "app/launch/book_launch.h"
#include "app/launch/chapter_launch.h"
#include "app/launch/run_sources.h"
#include "app/launch/showcase_screen.h"
#include "core/game_logger.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/data_folder.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/url_opener.h"

namespace Quillon::App {

namespace {

// --book in the window: the book launch keeps its own data folder and settings.
int RunBookWindow(const App::QuillonOptions& options, const App::ScriptBook& book) {
    const auto resources = FindResources(options);
    // No message here: FindResources and BookOptions print their own errors.
    if (!resources) return 2;
    std::optional<App::BookLaunchOptions> launchOptions = BookOptions(options, book, *resources, false);
    if (!launchOptions) return 2;
    Platform::SdlPlatformOptions platformOptions;
    platformOptions.resources = *resources;
    platformOptions.windowWidth = options.windowWidth;
    platformOptions.windowHeight = options.windowHeight;
    std::string error;
    auto platform = Platform::SdlPlatform::Create(platformOptions, &error);
    if (!platform) {
        PrintError(fmt::format("cannot open the window: {} (without a display, run with SDL_VIDEODRIVER=dummy, "
                               "or use --script for offscreen runs)",
                               error));
        return 1;
    }
    // Declared after the platform, so it is destroyed first on every return below.
    auto launch = App::BookLaunch::Start(*platform, *launchOptions, &error);
    if (!launch) {
        PrintError(error);
        return 1;
    }
    Core::GameLogger::Log(fmt::format("[Quillon] reading {} on {} (content {}, data {})", book.bookId,
                                      launch->ServerUrl(), launch->CdnUrl(), launch->DataFolder().string()));
    platform->Run(options.frames);
    // A successful Start does not yet mean the book opened. A failure can turn up while the frames
    // run, so it is asked for afterwards and still turns the exit code into 1.
    if (!launch->Failure().empty()) {
        PrintError("the book did not open: " + launch->Failure());
        return 1;
    }
    return 0;
}

}  // namespace

int RunWindow(const App::QuillonOptions& options) {
    bool bookFailed = false;
    // The book is looked for before the chapter, because with --book the --chapter flag is that
    // book's chapter id. The nullptr means there is no script whose comments could name one.
    const std::optional<App::ScriptBook> book = FindBook(options, nullptr, &bookFailed);
    // An empty result alone is no error, it only means no book was asked for; the flag tells the
    // two apart.
    if (bookFailed) return 2;
    if (book) return RunBookWindow(options, *book);
    bool chapterFailed = false;
    std::optional<App::ChapterSource> chapter = FindChapter(options, nullptr, &chapterFailed);
    if (chapterFailed) return 2;
    const auto resources = FindResources(options);
    if (!resources) return 2;
    std::string error;
    std::optional<std::filesystem::path> dataOverride;
    if (options.dataDir) dataOverride = *options.dataDir;
    // Declared before the platform, the screen and the launch, so it outlives them. The chapter
    // launch shares its ownership, while the showcase only borrows a reference.
    std::shared_ptr<Platform::ISettingsStore> settings;
    if (auto root = Platform::DataFolder::Locate(dataOverride, Platform::ProcessEnvironment(), &error)) {
        Platform::DataFolder folder(*root);
        // The log file keeps what the logger writes (the requests too); --logs adds the game's lines.
        if (auto log = folder.PathOf("quillon.log")) Core::GameLogger::SetLogFile(log->string());
        // Set when a damaged settings file was moved aside; the user is told where it went and the
        // run goes on.
        std::filesystem::path movedTo;
        settings = Platform::SqliteSettingsStore::OpenInDataFolder(folder, &error, &movedTo);
        if (!movedTo.empty()) PrintError(fmt::format("the damaged settings file was kept as {}", movedTo.string()));
    }
    // Empty when no data folder was found or when the store could not be opened; error holds the
    // reason in both cases. The run continues, but settings changed in it are not kept.
    if (!settings) {
        PrintError(fmt::format("stored settings are not available ({}); this run keeps them in memory", error));
        settings = std::make_unique<Platform::MemorySettingsStore>();
    }

    Platform::SdlPlatformOptions platformOptions;
    platformOptions.resources = *resources;
    platformOptions.windowWidth = options.windowWidth;
    platformOptions.windowHeight = options.windowHeight;
    auto platform = Platform::SdlPlatform::Create(platformOptions, &error);
    if (!platform) {
        PrintError(fmt::format("cannot open the window: {} (without a display, run with SDL_VIDEODRIVER=dummy, "
                               "or use --script for offscreen runs)",
                               error));
        return 1;
    }
    // A closed sound device is only reported in this line and does not end the run.
    Core::GameLogger::Log(fmt::format("[Quillon] window {}x{} on the \"{}\" video driver, \"{}\" renderer, sound {}",
                                      options.windowWidth, options.windowHeight, platform->VideoDriver(),
                                      platform->Target().RendererName(), platform->Sound().IsOpen() ? "on" : "unavailable"));
    // Declared before the screen, which keeps a reference to it.
    Platform::DesktopUrlOpener opener;
    // Just one of these two is filled, depending on whether a chapter was named.
    std::unique_ptr<Game::ShowcaseScreen> screen;
    std::unique_ptr<App::ChapterLaunch> launch;
    if (chapter) {
        // Passes a copy of the chapter, since its ids are still needed for the log line below.
        launch = App::ChapterLaunch::Start(*platform, settings, ChapterOptions(options, *chapter, *resources, false), &error);
        if (!launch) {
            PrintError(error);
            return 1;
        }
        Core::GameLogger::Log("[Quillon] reading " + chapter->bookId + "/" + chapter->chapterId + " on " +
                              launch->ServerUrl());
    } else {
        screen = Game::ShowcaseScreen::Open(Game::ShowcaseServices{platform->Tree(), platform->GetScheduler(), *settings,
                                                                   platform->Sound(), opener, resources->Root()},
                                            &error);
        if (!screen) {
            PrintError(error);
            return 1;
        }
    }
    platform->Run(options.frames);
    return 0;
}

}  // namespace Quillon::App
