/*
 * Connects a book's start to the running game: small adapters without state pass its requests on
 * to the player manager, the game server provider, the bundle manager and the windows.
 * InstallBookRunner lets the library begin a start through BookManager::InitBook, and
 * MakeDefaultBookStartServices hands out the adapters. They look up their singleton or scene
 * object on each call, so none keeps a pointer to a window that has since been replaced.
 */
#include "books/book_start_services.h"

#include <stdexcept>

#include "books/book_manager.h"
#include "books/library_manager.h"
#include "bundles/bundles_list_manager.h"
#include "bundles/download_progress_controller.h"
#include "core/game_logger.h"
#include "network/game_server_data_provider.h"
#include "platform/scene.h"
#include "player/player_manager.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

// Two sources stand behind this one interface: UserGetInfo asks the game server provider,
// everything else the player manager. Fetching stores nothing here; the caller has to pass the
// answer to Initialize for that.
class DefaultStartPlayer final : public IBookStartPlayer {
public:
    bool IsFirstLaunchHistoryById(const std::string& bookId) const override {
        return PlayerManager::Instance().IsFirstLaunchHistoryById(bookId);
    }
    void MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data) override {
        PlayerManager& manager = PlayerManager::Instance();
        // The manager drops the data silently without a record: a save that would be lost.
        if (manager.Player() == nullptr) throw std::runtime_error("there is no player record to store the save data in");
        manager.MakeDefaultDataForBook(bookId, data);
    }
    BookState GetBookState(const std::string& bookId, const std::string& chapterId) const override {
        return PlayerManager::Instance().GetBookState(bookId, chapterId);
    }
    void SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure) override {
        PlayerManager::Instance().SaveChapterIsComplete(bookId, std::move(onSuccess), std::move(onFailure));
    }
    void StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess,
                   Action onFailure) override {
        PlayerManager::Instance().StartBook(bookId, chapterId, std::move(onSuccess), std::move(onFailure));
    }
    void UserGetInfo(UserInfoCallback callback) override {
        GameServerDataProvider::Instance().UserGetInfo(std::move(callback));
    }
    void Initialize(const Core::JsonNode& player) override { PlayerManager::Instance().Initialize(player); }
};

class DefaultChapterBundles final : public IChapterBundles {
public:
    void BundlesRequest(const std::string& bookId, const std::string& chapterId, Loaded loaded, Failed failed,
                        Progress progress) override {
        BooksBundlesSystem::BundlesListManager::Instance().BundlesRequest(bookId, chapterId, std::move(loaded),
                                                                           std::move(failed), std::move(progress));
    }
};

// The bar may be absent, so each call asks for it again and does nothing without one. Hide can
// therefore meet a different bar from the one Show reached, or none.
class DefaultDownloadProgress final : public IDownloadProgress {
    using Controller = BooksBundlesSystem::DownloadProgressController;

public:
    void Show() override {
        if (Controller* bar = Controller::Instance()) bar->Show();
    }
    void Hide() override {
        if (Controller* bar = Controller::Instance()) bar->Hide();
    }
    void SetCurrentProgress() override {
        if (Controller* bar = Controller::Instance()) bar->SetCurrentProgress();
    }
};

class DefaultBookWindow final : public IBookWindow {
public:
    void SetPreloader(const std::string&, const std::string&) override {}
    // With a scheduler the call returns at once and the first task runs 1 s of game time later.
    // Without one the task runs inside the call, and its exceptions reach the caller.
    void RunBookRoutine(const std::string&, const std::string&) override {
        BookManager& runner = BookManager::Instance();
        Platform::Scheduler* scheduler = runner.GetScheduler();
        // Made before the wait, so that ForThisChapter is called at the time of the request; a
        // second later the runner may have moved on.
        auto run = runner.ForThisChapter([] { BookManager::Instance().RunNextTaskAuto(); });
        if (scheduler == nullptr) {
            GameLogger::LogWarning("RunBookRoutine: no scheduler is bound to the book runner; the first task runs now");
            run();
            return;
        }
        scheduler->Delay(1.0, [run] {
            // The caller has returned by now, so a failure of the task is logged here instead of
            // passing into the scheduler.
            try {
                run();
            } catch (const std::exception& e) {
                GameLogger::LogError("RunBookRoutine: the first task failed", e);
            }
        });
    }
};

class DefaultStartMessages final : public IStartMessages {
public:
    void ShowMainPreloader() override {
        if (auto* preloader = Platform::Scene::Current().FindObjectOfType<PreloaderWindow>()) preloader->Show();
    }
    // Without a window the text goes to the log and neither action runs, so a step that waits for
    // the button does not continue. With one, the box is filled first and then opened, so that it
    // opens with this text.
    void ErrorMessage(const std::string& title, const std::string& text, const std::string& btnText, Action action,
                      Action closeButtonAction) override {
        MessagesWindow* window = Window();
        if (window == nullptr) {
            GameLogger::LogError("BookManager: no messages window for \"" + title + "\": " + text);
            return;
        }
        window->ErrorMessage_Setup(title, text, btnText, std::move(action), std::move(closeButtonAction));
        window->ErrorMessage_Open();
    }
    void CloseErrorMessage() override {
        if (MessagesWindow* window = Window()) window->ErrorMessage_Close();
    }
    void InfoMessage(const std::string& title, const std::string& text, const std::string& btnText, Action action,
                     E_UiMessageType messageType) override {
        MessagesWindow* window = Window();
        if (window == nullptr) {
            GameLogger::LogError("BookManager: no messages window for \"" + title + "\": " + text);
            return;
        }
        window->InfoMessage_Setup(title, text, btnText, std::move(action), messageType, nullptr);
        window->InfoMessage_Open();
    }
    void CloseInfoMessage() override {
        if (MessagesWindow* window = Window()) window->InfoMessage_Close();
    }

private:
    // The library's window when it has one installed, else the scene's (found again each time:
    // the window may be replaced while a message is up).
    static MessagesWindow* Window() {
        // The library's window wins even when the scene has one too. The scene's search can also
        // end in null, which is why each caller checks the result.
        if (MessagesWindow* window = LibraryManager::Instance().Services().Messages) return window;
        return Platform::Scene::Current().FindObjectOfType<MessagesWindow>();
    }
};

}  // namespace

// The objects are built on the first call and live until the program ends, so the pointers stay
// valid in any copy of the struct, and each call returns the same ones.
BookStartServices MakeDefaultBookStartServices() {
    static DefaultStartPlayer player;
    static DefaultChapterBundles bundles;
    static DefaultDownloadProgress progress;
    static DefaultBookWindow bookWindow;
    static DefaultStartMessages messages;
    return BookStartServices{&player, &bundles, &progress, &bookWindow, &messages};
}

void InstallBookRunner() {
    LibraryManager& library = LibraryManager::Instance();
    // A copy of the current services in which InitBook alone changes; starting from an empty
    // LibraryServices would lose the others.
    LibraryServices services = library.Services();
    // Looks the runner up when a book is started, not at installation.
    services.InitBook = [](const std::string& bookId, const std::string& chapterId) {
        BookManager::Instance().InitBook(bookId, chapterId);
    };
    library.SetServices(std::move(services));
}

}  // namespace Quillon::Game
