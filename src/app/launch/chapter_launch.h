#pragma once
// `quillon --chapter DIR`: one chapter read on the reading screen from its source files, against
// a game server, with no start-up: the content folder becomes the story's assets, the player
// signs in as a guest, the server is told the chapter starts, and the book runner is handed the
// chapter, built from its files, from its first part with the chapter's own look.
//
// The library's screens lie over the reading screen as in the game: the chapter's end shows the
// chapter-complete (or book-complete) screen, leaving the book the library with the book's
// chapter carousel, the photo button the photo album. A chapter started from them (the next one,
// a restart, another book) is read from its folder of the same content folder, where the
// player's save on the server left it.
//
// DIR is a chapter folder CONTENT/books/<book>/<chapter> of a content source folder
// (docs/content_layout.md). Without a server address the content is packed into a temporary
// folder and served on 127.0.0.1 by the game server library inside this program.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "platform/services/settings_store.h"
#include "services/ads/simulated_ads_service.h"

namespace Quillon::App {

// Where one chapter's source files are.
struct ChapterSource {
    std::filesystem::path contentRoot;  // CONTENT
    std::filesystem::path bookFolder;   // CONTENT/books/<book>
    std::filesystem::path chapterFolder;
    std::string bookId;
    std::string chapterId;

    // Reads the place of a chapter folder and checks that the files the chapter needs are there.
    // Nothing, with *error naming what is missing, otherwise.
    static std::optional<ChapterSource> FromFolder(const std::filesystem::path& chapterFolder, std::string* error);
};

struct ChapterLaunchOptions {
    ChapterSource source;
    std::optional<std::string> server;  // none: serve the content from this program
    std::filesystem::path resources;    // the built-in resources folder
    // An offscreen script run: every server answer is awaited within the frame that asked for it
    // (so a script sees the same frames every run), and the player is a new guest every run.
    bool scripted = false;
    bool logs = false;
    bool dev = false;  // the developer panel (ReadingStageOptions::dev)
    std::string language = "en";
    // How the simulated ad network's videos end (--ads); none: the stored setting "ads_mode", else ok.
    std::optional<Game::SimulatedAdsMode> adsMode;
};

class ChapterLaunch {
public:
    // Builds the reading screen on the platform's tree, starts the server when none is given and
    // sends the sign-in; the chapter starts once the server answered (on a later frame). Nothing,
    // with *error, when the screen cannot be built, the chapter's files cannot be read or the
    // embedded server cannot start. `settings` must outlive the launch.
    static std::unique_ptr<ChapterLaunch> Start(Platform::SdlPlatform& platform,
                                                std::shared_ptr<Platform::ISettingsStore> settings,
                                                const ChapterLaunchOptions& options, std::string* error = nullptr);
    ~ChapterLaunch();
    ChapterLaunch(const ChapterLaunch&) = delete;
    ChapterLaunch& operator=(const ChapterLaunch&) = delete;

    // The game server's address signed in on.
    const std::string& ServerUrl() const;
    // Set when signing in or starting the chapter failed (the message box says why too).
    const std::string& Failure() const;

    class Impl;

private:
    explicit ChapterLaunch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// Reads a script's "# chapter: PATH" comment (before its first command), PATH resolved against
// the script's folder; nothing when the script names no chapter.
std::optional<std::filesystem::path> ScriptChapter(const std::string& scriptText, const std::filesystem::path& scriptFile);

}  // namespace Quillon::App
