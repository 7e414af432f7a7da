// quillon: the game client. A window by default; offscreen automation with --script (see
// quillon_options.cpp for the flags and docs/automation.md for scripts).

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/automation/automation_runner.h"
#include "platform/automation/automation_script.h"
#include "platform/sdl/sdl_automation_host.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/data_folder.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/resource_locator.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/url_opener.h"
#include "autoplay.h"
#include "book_launch.h"
#include "chapter_launch.h"
#include "quillon_options.h"
#include "showcase_screen.h"

namespace {

using namespace Quillon;

constexpr std::size_t kMaxScriptBytes = 4u * 1024u * 1024u;

void PrintError(const std::string& text) { std::fprintf(stderr, "quillon: %s\n", text.c_str()); }

std::optional<Platform::ResourceLocator> FindResources(const App::QuillonOptions& options) {
    std::string error;
    std::optional<std::filesystem::path> overridePath;
    if (options.resources) overridePath = *options.resources;
    Platform::ResourceLocator locator = Platform::ResourceLocator::Find(overridePath, &error);
    if (!locator.Found()) {
        PrintError(error.empty() ? "the built-in resources folder is not found (give --resources DIR)" : error);
        return std::nullopt;
    }
    Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(locator.Root().string()));
    return locator;
}

std::optional<std::string> ReadScript(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        PrintError(fmt::format("{}: {}", file, ec.message()));
        return std::nullopt;
    }
    if (size > kMaxScriptBytes) {
        PrintError(fmt::format("{}: {} bytes is too large for a script (at most {})", file, size, kMaxScriptBytes));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        PrintError(fmt::format("{}: cannot be read", file));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The chapter to read: --chapter, else (for a script) the script's "# chapter:" comment.
std::optional<App::ChapterSource> FindChapter(const App::QuillonOptions& options, const std::string* scriptText,
                                              bool* failed) {
    *failed = false;
    std::optional<std::filesystem::path> folder;
    if (options.chapter) folder = *options.chapter;
    else if (scriptText != nullptr) folder = App::ScriptChapter(*scriptText, *options.script);
    if (!folder) {
        if (options.server) {
            PrintError("--server names the game server of a chapter: give --chapter DIR (or a script with a "
                       "\"# chapter: PATH\" comment)");
            *failed = true;
        }
        return std::nullopt;
    }
    std::string error;
    auto source = App::ChapterSource::FromFolder(*folder, &error);
    if (!source) {
        PrintError(error);
        *failed = true;
    }
    return source;
}

App::ChapterLaunchOptions LaunchOptions(const App::QuillonOptions& options, App::ChapterSource source,
                                        const Platform::ResourceLocator& resources, bool scripted) {
    App::ChapterLaunchOptions launch;
    launch.source = std::move(source);
    launch.server = options.server;
    launch.resources = resources.Root();
    launch.scripted = scripted;
    launch.logs = options.logs;
    return launch;
}

// The book to read: --book (with --chapter as its chapter id), else (for a script) the script's
// "# book:" comment. *failed when a flag of a book run is given without a book.
std::optional<App::ScriptBook> FindBook(const App::QuillonOptions& options, const std::string* scriptText,
                                        bool* failed) {
    *failed = false;
    std::optional<App::ScriptBook> book;
    if (options.book) book = App::ScriptBook{*options.book, options.chapter.value_or("")};
    else if (scriptText != nullptr && !options.chapter) book = App::ScriptBookComment(*scriptText);
    if (!book && (options.cdn || options.content || options.language)) {
        PrintError("--cdn, --content and --language go with a book: give --book ID (or a script with a \"# book: ID\" "
                   "comment)");
        *failed = true;
    }
    return book;
}

std::optional<App::BookLaunchOptions> BookOptions(const App::QuillonOptions& options, const App::ScriptBook& book,
                                                  const Platform::ResourceLocator& resources, bool scripted) {
    App::BookLaunchOptions launch;
    launch.bookId = book.bookId;
    launch.chapterId = book.chapterId;
    launch.server = options.server;
    launch.cdn = options.cdn;
    if (options.dataDir) launch.dataDir = std::filesystem::path(*options.dataDir);
    launch.language = options.language;
    launch.resources = resources.Root();
    launch.scripted = scripted;
    launch.logs = options.logs;
    if (options.cdn && !options.server) {
        PrintError("--cdn names the content server of a game server: give --server URL too");
        return std::nullopt;
    }
    if (!options.server) {
        launch.content = options.content ? std::filesystem::path(*options.content)
                                         : resources.Root().parent_path() / "content";
        if (!std::filesystem::is_regular_file(launch.content / "game" / "stories_list.json")) {
            PrintError(fmt::format("{} is no content source folder to serve (it has no game/stories_list.json): give "
                                   "--server URL --cdn URL, or --content DIR",
                                   launch.content.string()));
            return std::nullopt;
        }
    }
    return launch;
}

// What an offscreen run (a script or the autoplay) reads from: the book or chapter it names (from
// the command line, or the script's comments), the built-in resources and the offscreen renderer.
struct OffscreenRun {
    std::optional<App::ChapterSource> chapter;
    std::optional<App::BookLaunchOptions> bookOptions;
    Platform::ResourceLocator resources;
    std::unique_ptr<Platform::SdlPlatform> platform;
};

// Nothing, with the program's exit code in *exitCode (2 a bad command line, 1 no renderer), when
// the run cannot start; `bookOrChapterNeeded` names what to say when neither is given.
std::optional<OffscreenRun> PrepareOffscreenRun(const App::QuillonOptions& options, const std::string* scriptText,
                                                const char* bookOrChapterNeeded, int* exitCode) {
    *exitCode = 2;
    bool bookFailed = false;
    const std::optional<App::ScriptBook> book = FindBook(options, scriptText, &bookFailed);
    if (bookFailed) return std::nullopt;
    std::optional<App::ChapterSource> chapter;
    bool chapterFailed = false;
    if (!book) chapter = FindChapter(options, scriptText, &chapterFailed);
    if (chapterFailed) return std::nullopt;
    if (!book && !chapter && bookOrChapterNeeded != nullptr) {
        PrintError(bookOrChapterNeeded);
        return std::nullopt;
    }
    auto resources = FindResources(options);
    if (!resources) return std::nullopt;
    std::optional<App::BookLaunchOptions> bookOptions;
    if (book) {
        bookOptions = BookOptions(options, *book, *resources, true);
        if (!bookOptions) return std::nullopt;
    }
    Platform::SdlPlatformOptions platformOptions;
    platformOptions.offscreen = true;
    platformOptions.resources = *resources;
    std::string error;
    auto platform = Platform::SdlPlatform::Create(platformOptions, &error);
    if (!platform) {
        PrintError(fmt::format("cannot start the offscreen renderer: {}", error));
        *exitCode = 1;
        return std::nullopt;
    }
    return OffscreenRun{std::move(chapter), std::move(bookOptions), std::move(*resources), std::move(platform)};
}

int RunScript(const App::QuillonOptions& options) {
    const std::optional<std::string> text = ReadScript(*options.script);
    if (!text) return 2;
    const Platform::ScriptParseResult parsed = Platform::ParseAutomationScript(*text, *options.script);
    if (!parsed.Ok()) {
        PrintError(parsed.error);
        return 2;
    }
    int exitCode = 0;
    std::optional<OffscreenRun> run = PrepareOffscreenRun(options, &*text, nullptr, &exitCode);
    if (!run) return exitCode;
    auto& [chapter, bookOptions, resourceLocator, platform] = *run;
    const Platform::ResourceLocator* resources = &resourceLocator;
    std::string error;
    // A script run is the same every time: fresh settings, and addresses recorded, never opened.
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    Platform::RecordingUrlOpener opener;
    std::unique_ptr<Game::ShowcaseScreen> screen;
    std::unique_ptr<App::ChapterLaunch> launch;
    std::unique_ptr<App::BookLaunch> bookLaunch;
    if (bookOptions) {
        bookLaunch = App::BookLaunch::Start(*platform, *bookOptions, &error);
        if (!bookLaunch) {
            PrintError(error);
            return 1;
        }
    } else if (chapter) {
        launch = App::ChapterLaunch::Start(*platform, settings, LaunchOptions(options, *chapter, *resources, true), &error);
        if (!launch) {
            PrintError(error);
            return 1;
        }
    } else {
        screen = Game::ShowcaseScreen::Open(Game::ShowcaseServices{platform->Tree(), platform->GetScheduler(), *settings,
                                                                   platform->Sound(), opener, resources->Root()},
                                            &error);
        if (!screen) {
            PrintError(error);
            return 1;
        }
    }
    platform->StepFrame(Platform::Microseconds{0});  // the first frame draws the screen as it opens

    Platform::SdlAutomationHost host(*platform);
    std::optional<std::filesystem::path> folder;
    if (options.screenshots) folder = *options.screenshots;
    Platform::AutomationRunner runner(host, folder);
    if (options.verbose) {
        runner.SetOnCommand([&](const Platform::ScriptCommand& command) {
            std::printf("%s:%zu: %s\n", options.script->c_str(), command.line, command.source.c_str());
        });
    }
    const Platform::AutomationResult result = runner.Run(parsed.script);
    for (const auto& shot : result.screenshots) std::printf("wrote %s\n", shot.string().c_str());
    for (const auto& address : opener.Requested()) {
        std::printf("asked to open %s (recorded; a script run opens nothing)\n", address.c_str());
    }
    if (!result.ok) {
        PrintError(result.error);
        return 1;
    }
    if (launch && !launch->Failure().empty()) {
        PrintError("the chapter did not run: " + launch->Failure());
        return 1;
    }
    if (bookLaunch && !bookLaunch->Failure().empty()) {
        PrintError("the book did not open: " + bookLaunch->Failure());
        return 1;
    }
    std::printf("%s: %zu frames, %zu screenshots\n", options.script->c_str(), result.frames, result.screenshots.size());
    return 0;
}

// --autoplay: the chapter read offscreen by the autoplay (autoplay.h), every server answer
// awaited within its frame as in a script run.
int RunAutoplay(const App::QuillonOptions& options) {
    int exitCode = 0;
    std::optional<OffscreenRun> run =
        PrepareOffscreenRun(options, nullptr, "--autoplay reads a book or a chapter: give --book ID or --chapter DIR", &exitCode);
    if (!run) return exitCode;
    auto& [chapter, bookOptions, resourceLocator, platform] = *run;
    const Platform::ResourceLocator* resources = &resourceLocator;
    std::string error;
    App::AutoplayOptions autoplay;
    autoplay.buy = options.autoplayBuy;
    autoplay.chapters = options.autoplayChapters;
    autoplay.leaveAfter = options.autoplayLeaveAfter;
    autoplay.heroName = options.autoplayName;
    App::AutoplayViews views;
    std::unique_ptr<App::BookLaunch> bookLaunch;
    std::unique_ptr<App::ChapterLaunch> launch;
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    if (bookOptions) {
        bookLaunch = App::BookLaunch::Start(*platform, *bookOptions, &error);
        views.leftPanels = {"book_library"};  // leaving a book shows its library panel
    } else {
        launch = App::ChapterLaunch::Start(*platform, settings, LaunchOptions(options, *chapter, *resources, true), &error);
    }
    if (!bookLaunch && !launch) {
        PrintError(error);
        return 1;
    }
    std::optional<std::filesystem::path> folder;
    if (options.screenshots) folder = *options.screenshots;
    return App::RunAutoplay(*platform, autoplay, views, folder);
}

// --book in the window: the book launch keeps its own data folder and settings.
int RunBookWindow(const App::QuillonOptions& options, const App::ScriptBook& book) {
    const auto resources = FindResources(options);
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
    auto launch = App::BookLaunch::Start(*platform, *launchOptions, &error);
    if (!launch) {
        PrintError(error);
        return 1;
    }
    Core::GameLogger::Log(fmt::format("[Quillon] reading {} on {} (content {}, data {})", book.bookId,
                                      launch->ServerUrl(), launch->CdnUrl(), launch->DataFolder().string()));
    platform->Run(options.frames);
    if (!launch->Failure().empty()) {
        PrintError("the book did not open: " + launch->Failure());
        return 1;
    }
    return 0;
}

int RunWindow(const App::QuillonOptions& options) {
    bool bookFailed = false;
    const std::optional<App::ScriptBook> book = FindBook(options, nullptr, &bookFailed);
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
    std::shared_ptr<Platform::ISettingsStore> settings;
    if (auto root = Platform::DataFolder::Locate(dataOverride, Platform::ProcessEnvironment(), &error)) {
        Platform::DataFolder folder(*root);
        if (options.logs) {
            if (auto log = folder.PathOf("quillon.log")) Core::GameLogger::SetLogFile(log->string());
        }
        std::filesystem::path movedTo;
        settings = Platform::SqliteSettingsStore::OpenInDataFolder(folder, &error, &movedTo);
        if (!movedTo.empty()) PrintError(fmt::format("the damaged settings file was kept as {}", movedTo.string()));
    }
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
    Core::GameLogger::Log(fmt::format("[Quillon] window {}x{} on the \"{}\" video driver, \"{}\" renderer, sound {}",
                                      options.windowWidth, options.windowHeight, platform->VideoDriver(),
                                      platform->Target().RendererName(), platform->Sound().IsOpen() ? "on" : "unavailable"));
    Platform::DesktopUrlOpener opener;
    std::unique_ptr<Game::ShowcaseScreen> screen;
    std::unique_ptr<App::ChapterLaunch> launch;
    if (chapter) {
        launch = App::ChapterLaunch::Start(*platform, settings, LaunchOptions(options, *chapter, *resources, false), &error);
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

}  // namespace

int main(int argc, char** argv) {
    const App::ParsedOptions parsed = App::ParseQuillonOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    Core::GameLogger::EnabledLogs = parsed.options.logs;
    if (parsed.options.autoplay) return RunAutoplay(parsed.options);
    return parsed.options.script ? RunScript(parsed.options) : RunWindow(parsed.options);
}
