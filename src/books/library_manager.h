#pragma once
// The book catalogue (`LibraryManager`): every book the content server publishes (the text asset
// "stories_list"), the library texts of the current language, the questions the library screens,
// the book runner and the wardrobe ask about books and chapters, starting a book, and the
// wardrobe lock kept per book across launches.
//
// The wardrobe lock lives in the stored settings (PlatformServices::Settings()) as the integer
// setting book id + "_wlock" (1 locked, 0 or absent unlocked), mirrored in memory for the books
// seen locked. A process-wide singleton made on first use. Main thread only.
//
// The parts above the library (the book runner, the reading screen, the messages window, the
// window controller, the game manager's start-up settings) install themselves through
// SetServices. Starting a book ends in the book runner's `BookManager.InitBook` (save data, chapter
// choice, bundles and texts), which plugs in as LibraryServices::InitBook; until it is installed
// RunBook does the library's own steps (the pre-run actions, the tap lock, "RunHistory",
// CurrentBookId), then logs an error and starts no chapter.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/book_entity.h"
#include "core/info_chapter.h"
#include "core/localization_manager.h"
#include "core/ordered_map.h"
#include "platform/singleton.h"
#include "player/unlock_status.h"
#include "tasks/i_library_manager.h"

namespace Quillon::Platform {
class Scheduler;
}

namespace Quillon::Game {

class MessagesWindow;

// A book list that cannot be read, or a question about a book or chapter the catalogue lacks.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the library calls above itself. Every member may be left empty.
struct LibraryServices {
    using Action = std::function<void()>;
    // The book runner's start of a book (`BookManager.InitBook`); an empty chapter id lets it
    // choose the chapter.
    std::function<void(const std::string& bookId, const std::string& chapterId)> InitBook;
    // Locks the reading screen's tap panel (`DialogSystem.LockClickPanel`).
    Action LockClickPanel;
    // Reloads the library texts in every window (`GUIController.SetUILocalizations`).
    Action SetUILocalizations;
    // Hides the bundle progress bar.
    Action HideProgressBar;
    // The info messages go here; none logs the message instead.
    MessagesWindow* Messages = nullptr;
    // The first book of a new player: the deep link the social SDK stored, the remote-config
    // starter book ("ab_new_starter_book"), the build-time default book, the game manager's
    // starter-book choice and its first-launch flag.
    std::function<std::string()> AdsLink;
    std::function<std::string()> RemoteStarterBook;
    std::function<std::string()> DefaultBookId;
    std::function<std::string(const std::string& candidate)> GetStarterBook;
    std::function<void(bool)> SetIsFirstLaunch;
    // Book starts run on the next frame of this scheduler; none runs them at once.
    Platform::Scheduler* Scheduler = nullptr;
};

class LibraryManager final : public Platform::SimpleSingletone<LibraryManager>, public ILibraryManager {
public:
    using Action = std::function<void()>;

    static constexpr std::string_view WARDROBE_LOCK_SUFFIX = "_wlock";
    static constexpr std::string_view TAGS_PATH = "sprites/tags";
    static constexpr std::string_view STORIES_LIST = "stories_list";
    static constexpr std::string_view STORIES_LIST_LOCALIZATION = "localization/library_localization";
    // The marker the default book's ad campaign puts into its deep link.
    static constexpr std::string_view DEFAULT_BOOK_CAMPAIGN_MARKER = "quillon_default_book";

    void SetServices(LibraryServices services) { _services = std::move(services); }
    const LibraryServices& Services() const noexcept { return _services; }

    // ---- loading
    // Reloads the library texts, forgets the catalogue and the in-memory wardrobe locks, and reads
    // every book of the text asset `pathToJson`. A list that is missing or fails to parse throws
    // LibraryError "Error parsing json. File={0}; message={1}" and leaves the catalogue empty.
    void Initialize(std::string_view pathToJson);
    // Loads the library texts of the current language, then refreshes the windows' texts.
    void InitLocalization();
    // Reloads the library texts only. A table that cannot be read is logged and leaves no texts.
    void LoadLocalizaiton();
    // A library text; "" when the table lacks it.
    std::string GetStoriesListLocaledText(std::string_view key) const;

    // ---- books and chapters (a missing book throws LibraryError
    //      "Error in books list or bad request. Not exist data for book={0}")
    const Core::OrderedMap<Core::BookEntity>& Books() const noexcept { return _books; }
    const Core::BookEntity& GetBook(std::string_view bookId) const;
    // nullptr when the catalogue lacks the book.
    const Core::BookEntity* FindBook(std::string_view bookId) const { return _books.Find(bookId); }
    bool BookIsActive(std::string_view bookId) const;
    const Core::OrderedMap<Core::InfoChapter>& GetInfoChaptersForBook(std::string_view bookId) const;
    // nullptr when the book lacks the chapter.
    const Core::InfoChapter* GetInfoChapter(std::string_view bookId, std::string_view chapterId) const;
    std::string GetFirstChapterIdForBook(std::string_view bookId) const;
    std::int32_t GetCountChaptersForBook(std::string_view bookId) const;
    std::int32_t GetCountChaptersForLastBook() const;
    std::int32_t GetCountChaptersForLocalizedBook(std::string_view bookId) const;
    // Throws "Error in books list or bad request. Not exist data for book={0} chapter={1}" for a
    // missing chapter.
    bool GetNeedBuyChapter(std::string_view bookId, std::string_view chapterId) const;
    // The save's last chapter, or the first chapter without a save.
    std::string GetLastPlayedChapterId(std::string_view bookId) const;
    std::string GetLastChapterId() const;
    // The chapter the player is on, in the current language.
    std::string GetLastChapterIdForBook(std::string_view bookId) const;
    // The last chapter of the leading run of chapters available in the current language; the
    // first chapter when even the first is not.
    std::string GetLastLocalizedChapterForBook(std::string_view bookId) const;
    // The chapter to play next; the last chapter again at the end of the book.
    std::string GetNextChapterForBook(std::string_view bookId) const;
    // The save's last chapter when the book no longer has it; "" otherwise.
    std::string GetLastChapterIfUnavailable(std::string_view bookId) const;
    bool IsBookUnfinishedAndComplete(std::string_view bookId) const;
    // "_ch{Index}_".
    std::string GetPatternForOptions(std::string_view bookId, std::string_view chapterId) const;

    // ---- titles and headers
    std::string GetCurrentChapterTitle(std::string_view chapterId) const;
    std::string GetLastChapterTitle(std::string_view bookId) const;
    // "{book title}, {chapter title}".
    std::string MakeHeaderForCurrentBook(std::string_view chapterId) const;
    std::string MakeHeaderForBook(std::string_view bookId, std::string_view chapterId) const;
    // Tells the player when the chapter they were on cannot be played.
    void CheckLastChapterForAvailability(std::string_view bookId);

    // ---- photos
    PhotoStatus GetBookPhotosStatus(std::string_view bookId) const;
    std::int32_t GetPhotoCost(std::string_view bookId, std::string_view photoId) const;

    // ---- the book being read (set when a book is started)
    std::string CurrentBookId() const override { return _currentBookId; }
    void SetCurrentBookId(std::string bookId) { _currentBookId = std::move(bookId); }

    // ---- starting a book
    // Ignored while another start is being set up (between the call and the next frame).
    void RunBook(const std::string& bookId, Action preRunActions, const std::string& chapterId);
    void RunDefaultBook(Action preRunActions);
    bool IsStartingBook() const noexcept { return _isAction; }

    // ---- wardrobe lock
    // Whether the book's wardrobe is locked. A failure to read the setting is logged and answers
    // false (the wardrobe is forced open rather than left stuck).
    bool CheckWardrobeWasLockedInBook(std::string_view bookId);
    void LockWardrobeInBook(std::string_view bookId) override;
    void UnlockWardrobeInBook(std::string_view bookId) override;

    // The setting that holds a book's lock.
    static std::string WardrobeLockKey(std::string_view bookId);

private:
    friend class Platform::SimpleSingletone<LibraryManager>;
    LibraryManager() = default;

    void StartBook(const std::string& bookId, const Action& preRunActions, const std::string& chapterId);
    void ShowBookError(const std::string& text);
    static std::string InterfaceText(std::string_view key);
    // The player's last book; "" without a player record.
    static std::string LastBookId();

    std::string _currentBookId;
    Core::OrderedMap<Core::BookEntity> _books;
    std::unique_ptr<Core::LocalizationManager> _storiesListLocalizationManager;
    std::unordered_set<std::string> _lockedWardrobes;
    bool _isAction = false;
    LibraryServices _services;
};

}  // namespace Quillon::Game
