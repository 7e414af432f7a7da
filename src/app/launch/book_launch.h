#pragma once
// `quillon --book ID [--chapter ID] --server URL --cdn URL`: the window opens straight into a book
// of the content server, the way the game reaches it after start-up, in short:
//   1. the start-up batch (book list, game configuration, icons; ConfigRequest) and the game
//      configuration read into the game manager;
//   2. the interface and library texts of the interface language (LocalizationRequest), then
//      LibraryUILocalization::Initialize and LibraryManager::Initialize("stories_list") from the
//      downloaded list;
//   3. a guest sign-in on the game server (UserSocialAuth guest) and PlayerManager.Initialize;
//   4. the photo bundles of the photos the player has (BookPhotosRequest of
//      PlayerManager::GetPhotoForDownloading), so the book's gallery shows them at once;
//   5. LibraryManager::RunBook(ID, preRun, chapter), which hands the book to the book runner's
//      InitBook: save data, the chapter's bundles (progress bar and book preloader on screen),
//      texts, configuration, scenario, the server's start, and the book window's routine.
// Every failure of steps 1 to 4 shows a message box with a retry (and is printed on stderr);
// a book or chapter the downloaded list lacks shows why and starts nothing.
//
// Leaving the book shows the library panel with "Continue" (RunBook(ID, {}, "")); the end of a
// chapter offers the next chapter (RunBook for it). The settings panel switches the interface
// language among those the game configuration offers, rebuilding the chapter at the saved place.
//
// Persistence: the data folder holds the stored settings (SQLite), the bundle list and cache, the
// crash reporter's crash.log and the device id (so the next run signs in as the same guest). It
// is --data-dir when given; else a script run uses a fresh temporary folder removed at exit (a new guest every run), a window run
// the platform's data folder. Without a server address the content source folder is packed into
// a temporary folder and served on 127.0.0.1 by the game server library inside this program.

#include <filesystem>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "services/ads/simulated_ads_service.h"

namespace Quillon::Game {
class LocalNotificationHandler;
}

namespace Quillon::App {

struct BookLaunchOptions {
    std::string bookId;
    std::string chapterId;              // "" lets the book runner choose (where the reader left)
    std::optional<std::string> server;  // the game server; none: serve `content` from this program
    std::optional<std::string> cdn;     // the content server; none: the game server's address
    std::filesystem::path content;      // the content source folder served when there is no server
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> language;  // the interface language to start in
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
    // The last failure of the start-up steps (the message box says it too); "" when none, or
    // once a retry got past it.
    const std::string& Failure() const;
    // The local notifications of this run (after sign-in); nullptr before.
    Game::LocalNotificationHandler* Notifications() const;

    class Impl;

private:
    explicit BookLaunch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// A script's "# book: ID [CHAPTER]" comment (before its first command); nothing when it names none.
struct ScriptBook {
    std::string bookId;
    std::string chapterId;
};
std::optional<ScriptBook> ScriptBookComment(const std::string& scriptText);

}  // namespace Quillon::App
