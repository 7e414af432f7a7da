#pragma once
// What the book runner (`BookManager`) calls outside the story tasks' own services, each as a
// small interface the real object implements and a test can record:
//   IReadingScreen   the reading screen (`DialogSystem`): everything the tasks call, plus what the
//                    runner itself asks of it (preparing for a chapter, the background clip, the
//                    story's sounds, leaving the book)
//   ILibraryWindow   the library window's end-of-chapter screen (`LibraryWindow.CompleteChapter`)
//                    and its book info panel (`HideBookInfo`)
//   IRequestSpinner  the request spinner (`WebRequestLoader.Show` / `Hide`)
//   IBookProgress    the player manager's book progress: save points, completion and rewards
//
// Nothing here is owned by the runner: a bound object outlives its binding (a screen unbinds
// itself when it goes away).

#include <functional>
#include <string_view>

#include "core/story_save_data_entity.h"
#include "player/unlock_status.h"
#include "tasks/i_dialog_system.h"

namespace Quillon::Game {

class IReadingScreen : public IDialogSystem {
public:
    // Makes the screen ready for the chapter being started (`DialogSystem.Init`).
    virtual void Init() = 0;
    // Plays an audio clip (by asset name) as the looping background sound.
    virtual void PlayBackgroundClip(std::string_view clipName) = 0;
    // Stops the background and effect sounds of the story.
    virtual void StopHistorySounds() = 0;
    // Leaves the book: the screen closes, and the implementation then calls the runner's
    // CloseBook() and Reset() (`DialogSystem.BackToStore_GUIAction`).
    virtual void BackToStore_GUIAction() = 0;
};

class ILibraryWindow {
public:
    virtual ~ILibraryWindow() = default;
    // Shows the chapter-complete or book-complete screen for the book just left.
    virtual void CompleteChapter(std::string_view bookId) = 0;
    // Hides the book's info panel (the reader is taken out of a book that cannot be read in the
    // new interface language).
    virtual void HideBookInfo() = 0;
};

class IRequestSpinner {
public:
    virtual ~IRequestSpinner() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// The spinner of the current screen: the scene's WebRequestLoader, when it has one.
class SceneRequestSpinner final : public IRequestSpinner {
public:
    void Show() override;
    void Hide() override;
};

class IBookProgress {
public:
    using Action = std::function<void()>;

    virtual ~IBookProgress() = default;
    // Sends the save data to the game server; on success the player record keeps a copy. A call
    // made while an earlier one still waits for the server is dropped without any callback.
    virtual void SaveBookProgress(std::string_view bookId, const Core::StorySaveDataPtr& data, Action onSuccess,
                                  Action onFailure) = 0;
    // Whether a save is waiting for the server.
    virtual bool IsProgressSavingActive() const = 0;
    // Stores a copy in the player record at once.
    virtual void LocalSaveBookProgress(std::string_view bookId, const Core::StorySaveDataEntity& data) = 0;
    // The book's save data in the player record; nullptr when it has none.
    virtual Core::StorySaveDataPtr GetBookData(std::string_view bookId) const = 0;
    // The server recorded the chapter (or the book) as completed.
    virtual void CompleteChapter(std::string_view bookId, Action onSuccess, Action onFailure) = 0;
    // `Already` when the player has the reward, `Success` when the server granted it, `Failure`
    // otherwise. The handler may run at once or on a later frame.
    virtual void RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) = 0;
};

}  // namespace Quillon::Game
