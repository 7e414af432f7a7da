#pragma once
// The book catalogue (`LibraryManager`), so far only what the story needs of it: the book being
// read, and the wardrobe lock the library keeps per book across launches (a `lock_customize` task
// locks the reading screen's wardrobe button until an `unlock_customize` runs, even after the
// application restarted). The catalogue of books and chapters joins it with the library.
//
// The lock lives in the stored settings (PlatformServices::Settings()) as the integer setting
// book id + "_wlock" (1 locked, 0 or absent unlocked), mirrored in memory for the books seen
// locked. A process-wide singleton made on first use. Main thread only.

#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/singleton.h"
#include "tasks/i_library_manager.h"

namespace Quillon::Game {

class LibraryManager final : public Platform::SimpleSingletone<LibraryManager>, public ILibraryManager {
public:
    static constexpr std::string_view WARDROBE_LOCK_SUFFIX = "_wlock";

    // ---- the book being read (set by the library when a book is started)
    std::string CurrentBookId() const override { return _currentBookId; }
    void SetCurrentBookId(std::string bookId) { _currentBookId = std::move(bookId); }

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

    std::string _currentBookId;
    std::unordered_set<std::string> _lockedWardrobes;
};

}  // namespace Quillon::Game
