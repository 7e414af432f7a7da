#pragma once
// `quillon` with no book flag, and `quillon --book ID [--chapter ID]`: the game's start-up in the
// window (LoadingController: the start-up batch and the game configuration, the interface and
// library texts, the user agreement, the outside services, sign-in by the remembered way or the
// login window, the player record and photos), then
//   - with --book: that book, at --chapter or where the reader left it (LibraryManager::RunBook,
//     the book runner's InitBook with the chapter's bundles, progress bar and book preloader);
//   - without: where the store opens (GUIController::ShowStore): a first launch goes straight
//     into the starter book, a later one to the library.
// A book or chapter the downloaded list lacks shows why and starts nothing.
//
// The library's screens lie over the reading stage (stage_library.h): leaving the book opens the
// library with the book's chapter carousel, the end of a chapter the chapter-complete or
// book-complete screen. The settings window switches the interface language among those the game
// configuration offers (GameManager::LoadLocalization), rebuilding the chapter at the saved place.
//
// The build-time settings come from the settings file installed with the resources
// (resources/game_configuration.json); --server and --cdn replace its addresses. Persistence: the
// data folder holds the stored settings (SQLite), the bundle list and cache, the crash reporter's
// crash.log, the analytics files and the device id (so the next run signs in as the same player).
// It is --data-dir when given; else a script run uses a fresh temporary folder removed at exit (a
// first launch every run), a window run the platform's data folder. Without a server address the
// content source folder is packed into a temporary folder and served on 127.0.0.1 by the game
// server library inside this program.

#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "accounts/desktop_identity_service.h"
#include "platform/sdl/sdl_platform.h"
#include "services/ads/simulated_ads_service.h"

namespace Quillon::Game {
class LocalNotificationHandler;
}

namespace Quillon::App {

struct BookLaunchOptions {
    std::string bookId;                 // "" : the game (the store after start-up)
    std::string chapterId;              // "" lets the book runner choose (where the reader left)
    std::optional<std::string> server;  // the game server; none: serve `content` from this program
    std::optional<std::string> cdn;     // the content server; none: the game server's address
    std::filesystem::path content;      // the content source folder served when there is no server
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> language;  // the interface language asked for (kept once its texts load)
    std::vector<std::pair<Game::SocialType, Game::DesktopIdentity>> identities;  // --identity
    std::optional<std::string> deepLink;  // --deep-link: the ad's deferred link
    std::filesystem::path resources;      // the built-in resources folder
    bool scripted = false;                // an offscreen script run (see ReadingStageOptions)
    bool logs = false;
    // The game was opened from this local notification (`quillon --notification ID`).
    std::optional<std::int32_t> openedNotification;
    // Analytics events are written to the data folder's JSON-lines files (off for a bench's
    // comparison run).
    bool analytics = true;
    // How the simulated ad network's videos end (--ads); none: the stored setting "ads_mode", else ok.
    std::optional<Game::SimulatedAdsMode> adsMode;
    bool dev = false;                     // the developer panel (ReadingStageOptions::dev)
};

class BookLaunch {
public:
    // Builds the screens and sends the first request; the book opens on later frames. Nothing,
    // with *error, when the screens, the data folder or the embedded server cannot be made.
    static std::unique_ptr<BookLaunch> Start(Platform::SdlPlatform& platform, const BookLaunchOptions& options,
                                             std::string* error = nullptr);
    ~BookLaunch();
    BookLaunch(const BookLaunch&) = delete;
    BookLaunch& operator=(const BookLaunch&) = delete;

    const std::string& ServerUrl() const;
    const std::string& CdnUrl() const;
    const std::filesystem::path& DataFolder() const;
    // Why the book did not open: a book or chapter the list lacks, or (for --book) a start-up that
    // had not reached the book when the run ended; "" when none.
    std::string Failure() const;
    // The local notifications of this run (after sign-in); nullptr before.
    Game::LocalNotificationHandler* Notifications() const;

    class Impl;

private:
    explicit BookLaunch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// A script's "# book: ID [CHAPTER]" comment (before its first command), or its "# game [LANGUAGE]"
// comment (the game's start-up, an empty book id); nothing when it names neither.
struct ScriptBook {
    std::string bookId;
    std::string chapterId;
    std::string language;  // "# game ru": the interface language asked for (as --language)
};
std::optional<ScriptBook> ScriptBookComment(const std::string& scriptText);

}  // namespace Quillon::App
