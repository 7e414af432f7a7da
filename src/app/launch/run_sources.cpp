/*
 * Turns the parsed command line, and the text of a script when there is one, into what a launch
 * needs: the resources folder, a book or chapter to read, and the filled launch options. FindBook
 * and FindChapter decide what is read, then BookOptions or ChapterOptions copies the flags over
 * for that choice. Problems are printed to stderr here, so a caller only has to stop. The two
 * finders report them through *failed, because an empty result alone can also mean that nothing of
 * that kind was asked for.
 */
#include "app/launch/run_sources.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "core/assets.h"
#include "core/object_loader.h"

namespace Quillon::App {

void PrintError(const std::string& text) { std::fprintf(stderr, "quillon: %s\n", text.c_str()); }

// An empty result means the message is already printed. On success it also changes global state,
// see below, so it has to run before anything loads a built-in asset.
std::optional<Platform::ResourceLocator> FindResources(const App::QuillonOptions& options) {
    std::string error;
    std::optional<std::filesystem::path> overridePath;
    if (options.resources) overridePath = *options.resources;
    Platform::ResourceLocator locator = Platform::ResourceLocator::Find(overridePath, &error);
    if (!locator.Found()) {
        // The locator's own reason is preferred; the general text covers a search that failed
        // without giving one.
        PrintError(error.empty() ? "the built-in resources folder is not found (give --resources DIR)" : error);
        return std::nullopt;
    }
    // Registers the found folder with the object loader for the whole process, not just for the
    // returned locator.
    Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(locator.Root().string()));
    return locator;
}

// Meant for a run in which FindBook gave no book: with --book, --chapter holds a chapter id, which
// would be taken for a folder here, and --server without a folder would be refused. A script text
// requires options.script to be set, since its path is dereferenced along with the text.
std::optional<App::ChapterSource> FindChapter(const App::QuillonOptions& options, const std::string* scriptText,
                                              bool* failed) {
    *failed = false;
    std::optional<std::filesystem::path> folder;
    if (options.chapter) folder = *options.chapter;
    else if (scriptText != nullptr) folder = App::ScriptChapter(*scriptText, *options.script);
    // No folder is an error only when --server was given; otherwise the empty result with *failed
    // false says that this run reads no chapter folder.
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

// Flags that were not given leave the defaults of ChapterLaunchOptions in place, as with the
// language and the ads mode.
App::ChapterLaunchOptions ChapterOptions(const App::QuillonOptions& options, App::ChapterSource source,
                                         const Platform::ResourceLocator& resources, bool scripted) {
    App::ChapterLaunchOptions launch;
    launch.source = std::move(source);
    launch.server = options.server;
    launch.resources = resources.Root();
    launch.scripted = scripted;
    launch.logs = options.logs;
    if (options.ads) launch.adsMode = Game::ParseSimulatedAdsMode(*options.ads);
    launch.dev = options.dev;
    if (options.language) launch.language = *options.language;
    return launch;
}

// The first match wins: --book, then the script's own book comment, then the game itself. For
// example, `--book 12 --chapter 3` gives book 12 at chapter 3, `--chapter DIR` alone gives no
// book, and no flags at all give an empty ScriptBook. *failed is set only when no book is
// returned.
std::optional<App::ScriptBook> FindBook(const App::QuillonOptions& options, const std::string* scriptText,
                                        bool* failed) {
    *failed = false;
    std::optional<App::ScriptBook> book;
    if (options.book) book = App::ScriptBook{*options.book, options.chapter.value_or(""), ""};
    else if (scriptText != nullptr && !options.chapter) book = App::ScriptBookComment(*scriptText);
    // A window run with neither a book nor a chapter is the game itself.
    else if (scriptText == nullptr && !options.chapter) book = App::ScriptBook{};
    // A chapter read from its folder takes --language (its texts and the interface's), and none of
    // the game's start-up flags.
    const bool chapter = options.chapter || (scriptText != nullptr && App::ScriptChapter(*scriptText, *options.script));
    // Reached only by a script run that names neither a book nor a chapter, because a window run
    // without --chapter has the game as its book.
    if (!book && !chapter && options.language) {
        PrintError("--language goes with the game, a book or a chapter: give --book ID or --chapter DIR (or give a "
                   "script a \"# game\", \"# book: ID\" or \"# chapter: PATH\" comment)");
        *failed = true;
    }
    // Checked separately from the language, so one run can print both messages before it stops.
    if (!book && (options.cdn || options.content || !options.identities.empty() || options.deepLink)) {
        PrintError("--cdn, --content, --identity and --deep-link go with the game or a book: leave out "
                   "--chapter (or give a script a \"# game\" or \"# book: ID\" comment)");
        *failed = true;
    }
    return book;
}

// Empty after a printed message when the flags cannot make a launch; the first bad identity ends
// it, and no partly filled options are returned.
std::optional<App::BookLaunchOptions> BookOptions(const App::QuillonOptions& options, const App::ScriptBook& book,
                                                  const Platform::ResourceLocator& resources, bool scripted) {
    App::BookLaunchOptions launch;
    launch.bookId = book.bookId;
    launch.chapterId = book.chapterId;
    launch.server = options.server;
    launch.cdn = options.cdn;
    if (options.dataDir) launch.dataDir = std::filesystem::path(*options.dataDir);
    launch.language = options.language;
    // The flag beats the language written in the script, which counts only when it is not empty.
    if (!launch.language && !book.language.empty()) launch.language = book.language;
    launch.deepLink = options.deepLink;
    for (const std::string& text : options.identities) {
        std::string why;
        auto identity = Game::ParseIdentityArgument(text, &why);
        if (!identity) {
            PrintError(fmt::format("--identity {}: {}", text, why));
            return std::nullopt;
        }
        launch.identities.push_back(std::move(*identity));
    }
    launch.resources = resources.Root();
    launch.scripted = scripted;
    launch.logs = options.logs;
    launch.openedNotification = options.notification;
    if (options.ads) launch.adsMode = Game::ParseSimulatedAdsMode(*options.ads);
    launch.dev = options.dev;
    // The reverse is accepted: --server without --cdn passes, with launch.cdn left empty.
    if (options.cdn && !options.server) {
        PrintError("--cdn names the content server of a game server: give --server URL too");
        return std::nullopt;
    }
    // Only a run without --server needs a content folder, so --content is not read otherwise. The
    // default lies beside the resources: /opt/q/resources gives /opt/q/content.
    if (!options.server) {
        launch.content = options.content ? std::filesystem::path(*options.content)
                                         : resources.Root().parent_path() / "content";
        // The story list serves as the mark of a content source folder, so a wrong path is
        // reported here with its name before the launch begins.
        if (!std::filesystem::is_regular_file(launch.content / "game" / "stories_list.json")) {
            PrintError(fmt::format("{} is no content source folder to serve (it has no game/stories_list.json): give "
                                   "--server URL --cdn URL, or --content DIR",
                                   launch.content.string()));
            return std::nullopt;
        }
    }
    return launch;
}

}  // namespace Quillon::App
