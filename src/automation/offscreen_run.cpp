/*
 * Plays a book, a chapter or the showcase on an offscreen renderer, driven by a script file or by
 * the autoplay, and turns the outcome into the program's exit code. Both entry points go through
 * PrepareOffscreenRun, which settles what is read before it creates the platform, so a bad command
 * line costs no renderer. They then start a launch on that platform and hand the platform to the
 * runner or the autoplay. The OffscreenRun has to outlive the launches, because they work on the
 * platform it owns.
 */
#include "automation/offscreen_run.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/launch/book_launch.h"
#include "app/launch/chapter_launch.h"
#include "app/launch/run_sources.h"
#include "app/launch/showcase_screen.h"
#include "automation/autoplay.h"
#include "platform/automation/automation_runner.h"
#include "platform/automation/automation_script.h"
#include "platform/sdl/sdl_automation_host.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/resource_locator.h"
#include "platform/services/url_opener.h"

namespace Quillon::Automation {

namespace {

// 4,194,304 bytes. ReadScript refuses only what is larger, so a file of exactly this size is still
// read.
constexpr std::size_t kMaxScriptBytes = 4u * 1024u * 1024u;

// Prints the reason itself and answers nothing on failure, so the caller only has to return its
// exit code. The size is asked for first: a file that does not exist is caught there, through the
// error code instead of an exception, and an oversized one is refused before its text is loaded.
std::optional<std::string> ReadScript(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        App::PrintError(fmt::format("{}: {}", file, ec.message()));
        return std::nullopt;
    }
    if (size > kMaxScriptBytes) {
        App::PrintError(fmt::format("{}: {} bytes is too large for a script (at most {})", file, size, kMaxScriptBytes));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        App::PrintError(fmt::format("{}: cannot be read", file));
        return std::nullopt;
    }
    // An empty file puts the fail bit on `text`, since no character was inserted, but str() still
    // gives an empty string. It therefore reaches the parser as an empty script and is not taken
    // for a read error.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an offscreen run (a script or the autoplay) reads from: the book or chapter it names (from
// the command line, or the script's comments), the built-in resources and the offscreen renderer.
struct OffscreenRun {
    // At most one of `chapter` and `bookOptions` is set, as a chapter is looked for only when no
    // book was found.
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
    // An empty result alone does not tell "none named" from "named but failed"; the flag does, and
    // it ends the run here.
    const std::optional<App::ScriptBook> book = App::FindBook(options, scriptText, &bookFailed);
    if (bookFailed) return std::nullopt;
    std::optional<App::ChapterSource> chapter;
    bool chapterFailed = false;
    if (!book) chapter = App::FindChapter(options, scriptText, &chapterFailed);
    if (chapterFailed) return std::nullopt;
    if (!book && !chapter && bookOrChapterNeeded != nullptr) {
        App::PrintError(bookOrChapterNeeded);
        return std::nullopt;
    }
    auto resources = App::FindResources(options);
    if (!resources) return std::nullopt;
    std::optional<App::BookLaunchOptions> bookOptions;
    if (book) {
        bookOptions = App::BookOptions(options, *book, *resources, true);
        if (!bookOptions) return std::nullopt;
    }
    // `resources` is copied into the platform's options, which leaves the original free to be
    // moved into the result below.
    Platform::SdlPlatformOptions platformOptions;
    platformOptions.offscreen = true;
    platformOptions.resources = *resources;
    std::string error;
    auto platform = Platform::SdlPlatform::Create(platformOptions, &error);
    if (!platform) {
        App::PrintError(fmt::format("cannot start the offscreen renderer: {}", error));
        *exitCode = 1;
        return std::nullopt;
    }
    return OffscreenRun{std::move(chapter), std::move(bookOptions), std::move(*resources), std::move(platform)};
}

}  // namespace

int RunOffscreenScript(const App::QuillonOptions& options) {
    const std::optional<std::string> text = ReadScript(*options.script);
    if (!text) return 2;
    const Platform::ScriptParseResult parsed = Platform::ParseAutomationScript(*text, *options.script);
    if (!parsed.Ok()) {
        App::PrintError(parsed.error);
        return 2;
    }
    int exitCode = 0;
    // exitCode holds 2 even after a successful preparation, so it is read only when `run` is
    // empty.
    std::optional<OffscreenRun> run = PrepareOffscreenRun(options, &*text, nullptr, &exitCode);
    if (!run) return exitCode;
    // These names refer into `run`. The launches below are declared after it and so destroyed
    // before it, while the platform they were started on still exists.
    auto& [chapter, bookOptions, resourceLocator, platform] = *run;
    const Platform::ResourceLocator* resources = &resourceLocator;
    std::string error;
    // A script run is the same every time: fresh settings, and addresses recorded, never opened.
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    Platform::RecordingUrlOpener opener;
    std::unique_ptr<Game::ShowcaseScreen> screen;
    std::unique_ptr<App::ChapterLaunch> launch;
    std::unique_ptr<App::BookLaunch> bookLaunch;
    // A book wins over a chapter, and the showcase opens only when there is neither. A start that
    // fails ends with 1, not 2: the command line was good, but the run could not begin.
    if (bookOptions) {
        bookLaunch = App::BookLaunch::Start(*platform, *bookOptions, &error);
        if (!bookLaunch) {
            App::PrintError(error);
            return 1;
        }
    } else if (chapter) {
        launch = App::ChapterLaunch::Start(*platform, settings, App::ChapterOptions(options, *chapter, *resources, true), &error);
        if (!launch) {
            App::PrintError(error);
            return 1;
        }
    } else {
        screen = Game::ShowcaseScreen::Open(Game::ShowcaseServices{platform->Tree(), platform->GetScheduler(), *settings,
                                                                   platform->Sound(), opener, resources->Root()},
                                            &error);
        if (!screen) {
            App::PrintError(error);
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
    // Printed before the result is tested, so a script that fails halfway still lists the pictures
    // it wrote and the addresses it recorded.
    for (const auto& shot : result.screenshots) std::printf("wrote %s\n", shot.string().c_str());
    for (const auto& address : opener.Requested()) {
        std::printf("asked to open %s (recorded; a script run opens nothing)\n", address.c_str());
    }
    if (!result.ok) {
        App::PrintError(result.error);
        if (bookLaunch && !bookLaunch->Failure().empty()) App::PrintError("the book did not open: " + bookLaunch->Failure());
        return 1;
    }
    // The script's commands can all succeed while the chapter or book behind them failed, so
    // Failure() is asked even after a good result and still makes the exit code 1.
    if (launch && !launch->Failure().empty()) {
        App::PrintError("the chapter did not run: " + launch->Failure());
        return 1;
    }
    if (bookLaunch && !bookLaunch->Failure().empty()) {
        App::PrintError("the book did not open: " + bookLaunch->Failure());
        return 1;
    }
    std::printf("%s: %zu frames, %zu screenshots\n", options.script->c_str(), result.frames, result.screenshots.size());
    return 0;
}

int RunOffscreenAutoplay(const App::QuillonOptions& options) {
    int exitCode = 0;
    std::optional<OffscreenRun> run =
        PrepareOffscreenRun(options, nullptr, nullptr, &exitCode);
    if (!run) return exitCode;
    auto& [chapter, bookOptions, resourceLocator, platform] = *run;
    const Platform::ResourceLocator* resources = &resourceLocator;
    std::string error;
    // signIn takes what stands before the first colon of the first identity: "ann:x" gives "ann",
    // and without a colon substr gets npos and keeps the whole text.
    AutoplayOptions autoplay;
    autoplay.buy = options.autoplayBuy;
    autoplay.chapters = options.autoplayChapters;
    autoplay.leaveAfter = options.autoplayLeaveAfter;
    autoplay.heroName = options.autoplayName;
    // At the login window: the account of the first --identity, else a guest.
    if (!options.identities.empty()) autoplay.signIn = options.identities.front().substr(0, options.identities.front().find(':'));
    std::unique_ptr<App::BookLaunch> bookLaunch;
    std::unique_ptr<App::ChapterLaunch> launch;
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    if (bookOptions) {
        bookLaunch = App::BookLaunch::Start(*platform, *bookOptions, &error);
    } else {
        launch = App::ChapterLaunch::Start(*platform, settings, App::ChapterOptions(options, *chapter, *resources, true), &error);
    }
    if (!bookLaunch && !launch) {
        App::PrintError(error);
        return 1;
    }
    std::optional<std::filesystem::path> folder;
    if (options.screenshots) folder = *options.screenshots;
    // The launches are not passed on, but they stay alive in this function until the autoplay has
    // returned, and the book's Failure() is asked afterwards.
    const int code = RunAutoplay(*platform, autoplay, {}, folder);
    // A run that stopped before the book opened says which step failed and what to try.
    if (code != 0 && bookLaunch && !bookLaunch->Failure().empty())
        App::PrintError("the book did not open: " + bookLaunch->Failure());
    return code;
}

}  // namespace Quillon::Automation
