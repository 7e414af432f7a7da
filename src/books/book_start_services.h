#pragma once
// What the book runner's start of a book (`BookManager.InitBook`) calls beyond the services the
// running chapter uses (book_runner_services.h), each as a small interface the real object
// implements and a test can record:
//   IBookStartPlayer    the player record's side of a start and the game server's confirmation
//                       (PlayerManager, GameServerDataProvider.UserGetInfo)
//   IChapterBundles     the chapter's content bundles (BundlesListManager.BundlesRequest)
//   IDownloadProgress   the bundle progress bar (DownloadProgressController)
//   IBookWindow         the book window: the preloader picture and the 1 s opening routine
//   IStartMessages      the message boxes and the main preloader (MessagesWindow, PreloaderWindow)
//
// Each has a default over the real singleton (MakeDefaultBookStartServices); a service left
// unset in BookStartServices uses its default. Nothing here is owned by the runner.

#include <functional>
#include <memory>
#include <string>

#include "bundles/bundles_error.h"
#include "core/json.h"
#include "core/story_save_data_entity.h"
#include "network/client_result.h"
#include "player/book_state.h"
#include "ui/windows/e_ui_message_type.h"

namespace Quillon::Game {

class IBookStartPlayer {
public:
    using Action = std::function<void()>;
    using UserInfoCallback = std::function<void(ClientResult result, const Core::JsonNode& player)>;

    virtual ~IBookStartPlayer() = default;
    // True when the player record has no save data for the book.
    virtual bool IsFirstLaunchHistoryById(const std::string& bookId) const = 0;
    // Stores a copy as the book's save data in the player record; throws std::exception when it
    // cannot (no player record, say).
    virtual void MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data) = 0;
    virtual BookState GetBookState(const std::string& bookId, const std::string& chapterId) const = 0;
    // Moves the book's save data on to the next chapter when that is possible (a server call).
    virtual void SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure) = 0;
    // The server accepted the start of the chapter (unlocking it first when needed).
    virtual void StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess,
                           Action onFailure) = 0;
    // Fetches the current player record from the game server.
    virtual void UserGetInfo(UserInfoCallback callback) = 0;
    // Replaces the player record from a UserGetInfo answer.
    virtual void Initialize(const Core::JsonNode& player) = 0;
};

class IChapterBundles {
public:
    using Loaded = std::function<void()>;
    using Failed = std::function<void(BooksBundlesSystem::BundlesError)>;
    using Progress = std::function<void(float loadedFraction)>;

    virtual ~IChapterBundles() = default;
    // `loaded` once every bundle of the chapter is loaded and its assets findable, `failed` with
    // the reason otherwise; `progress` any number of times before either.
    virtual void BundlesRequest(const std::string& bookId, const std::string& chapterId, Loaded loaded,
                                Failed failed, Progress progress) = 0;
};

class IDownloadProgress {
public:
    virtual ~IDownloadProgress() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Shows the bundle manager's loaded and requested counters.
    virtual void SetCurrentProgress() = 0;
};

class IBookWindow {
public:
    virtual ~IBookWindow() = default;
    // Puts the book's preloader picture and icon (resource paths) on the book preloader.
    virtual void SetPreloader(const std::string& preloaderImage, const std::string& preloaderIcon) = 0;
    // Waits 1 second, shows the book window, hides the preloader, runs the chapter's first task
    // (BookManager.RunNextTaskAuto) and plays the fade-in.
    virtual void RunBookRoutine(const std::string& preloaderImage, const std::string& preloaderIcon) = 0;
};

class IStartMessages {
public:
    using Action = std::function<void()>;

    virtual ~IStartMessages() = default;
    virtual void ShowMainPreloader() = 0;
    // Fills and opens the error box; `action` runs on its button, `closeButtonAction` on its
    // close control (none: the box has no close control).
    virtual void ErrorMessage(const std::string& title, const std::string& text, const std::string& btnText,
                              Action action, Action closeButtonAction) = 0;
    virtual void CloseErrorMessage() = 0;
    // Fills and opens the info box of the given type.
    virtual void InfoMessage(const std::string& title, const std::string& text, const std::string& btnText,
                             Action action, E_UiMessageType messageType) = 0;
    virtual void CloseInfoMessage() = 0;
};

// The start's services; an unset member uses the default over the real singleton.
struct BookStartServices {
    IBookStartPlayer* player = nullptr;
    IChapterBundles* bundles = nullptr;
    IDownloadProgress* progress = nullptr;
    IBookWindow* bookWindow = nullptr;
    IStartMessages* messages = nullptr;
};

// The defaults over the real singletons, each a process-wide object that holds no state of its
// own: PlayerManager and GameServerDataProvider; BundlesListManager; the scene's
// DownloadProgressController when there is one (else nothing is shown); the library's messages
// window or the scene's, and the scene's main preloader (without a window the message is logged);
// a book window that waits 1 s of game time on the runner's scheduler and runs the chapter's
// first task (the app's own book window adds the preloader picture and the fade).
BookStartServices MakeDefaultBookStartServices();

// Plugs the book runner's start of a book (BookManager::InitBook) into the library's services as
// LibraryServices::InitBook, keeping every other service the library has.
void InstallBookRunner();

}  // namespace Quillon::Game
