#pragma once
// The library as the player manager and the game manager's book lists see it: each question goes
// straight to LibraryManager::Instance() (the available books to GameManager::Instance()); the
// adapter holds no state. Start-up installs one with InstallLibraryBookCatalog.

#include "app/i_book_list_sources.h"
#include "player/i_book_catalog.h"

namespace Quillon::Game {

class LibraryBookCatalog final : public IBookCatalog, public IBookListCatalog {
public:
    // ---- IBookCatalog
    void UnlockWardrobeInBook(const std::string& bookId) override;
    std::string GetNextChapterForBook(const std::string& bookId) const override;
    std::string GetFirstChapterIdForBook(const std::string& bookId) const override;
    const Core::InfoChapter* GetInfoChapter(const std::string& bookId, const std::string& chapterId) const override;
    std::int32_t GetCountChaptersForBook(const std::string& bookId) const override;
    std::string GetPatternForOptions(const std::string& bookId, const std::string& chapterId) const override;
    std::int32_t GetPhotoCost(const std::string& bookId, const std::string& photoId) const override;
    // Empty (and logged) while there is no game manager.
    std::vector<std::string> GetAvailableBooks() const override;

    // ---- IBookListCatalog
    const Core::BookEntity* FindBook(std::string_view bookId) const override;
};

// The player as the game manager's book lists see it: the country and the books with save data
// of the live player record (PlayerManager), so that a removed book stays offered to a player
// who started it and a country lock applies. No record: no country and no books.
class PlayerBookList final : public IBookListPlayer {
public:
    std::string Country() const override;
    bool HasBookData(std::string_view bookId) const override;
};

// Installs one catalogue in the player manager and, when it exists, the game manager, with the
// player's own books as the game manager's source of the player.
void InstallLibraryBookCatalog();

}  // namespace Quillon::Game
