#pragma once
// What the player manager asks of the book catalogue (the library's LibraryManager and the game
// manager's book lists) while it carries the player through books. The catalogue sits above the
// player manager (it reads the player's progress), so it installs itself here rather than being
// reached directly; PlayerManager::SetBookCatalog.

#include <cstdint>
#include <string>
#include <vector>

#include "core/info_chapter.h"

namespace Quillon::Game {

class IBookCatalog {
public:
    virtual ~IBookCatalog() = default;

    // Clears the book's wardrobe lock. May fail (the caller logs and goes on).
    virtual void UnlockWardrobeInBook(const std::string& bookId) = 0;
    // The chapter to play after the one the player is on (the last chapter again at the end).
    virtual std::string GetNextChapterForBook(const std::string& bookId) const = 0;
    virtual std::string GetFirstChapterIdForBook(const std::string& bookId) const = 0;
    // The chapter's entry; nullptr when the book lacks it.
    virtual const Core::InfoChapter* GetInfoChapter(const std::string& bookId, const std::string& chapterId) const = 0;
    virtual std::int32_t GetCountChaptersForBook(const std::string& bookId) const = 0;
    // "_ch{index}_": the marker of the chapter's option ids.
    virtual std::string GetPatternForOptions(const std::string& bookId, const std::string& chapterId) const = 0;
    // The photo's price in crystals; 0 when the book or the photo is unknown.
    virtual std::int32_t GetPhotoCost(const std::string& bookId, const std::string& photoId) const = 0;
    // The books of the current language the player may see, in the configuration's order.
    virtual std::vector<std::string> GetAvailableBooks() const = 0;
};

}  // namespace Quillon::Game
