#include "books/library_book_catalog.h"

#include <memory>

#include "app/game_manager.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "player/player_manager.h"

namespace Quillon::Game {

namespace {
LibraryManager& Library() { return LibraryManager::Instance(); }
}  // namespace

void LibraryBookCatalog::UnlockWardrobeInBook(const std::string& bookId) { Library().UnlockWardrobeInBook(bookId); }

std::string LibraryBookCatalog::GetNextChapterForBook(const std::string& bookId) const {
    return Library().GetNextChapterForBook(bookId);
}

std::string LibraryBookCatalog::GetFirstChapterIdForBook(const std::string& bookId) const {
    return Library().GetFirstChapterIdForBook(bookId);
}

const Core::InfoChapter* LibraryBookCatalog::GetInfoChapter(const std::string& bookId,
                                                            const std::string& chapterId) const {
    // The player manager asks with ids from saves: a book the catalogue lost has no chapters.
    const Core::BookEntity* book = Library().FindBook(bookId);
    // The pointer leads into the library's own book entry and is not the caller's to delete.
    return book != nullptr ? book->Chapters.Find(chapterId) : nullptr;
}

std::int32_t LibraryBookCatalog::GetCountChaptersForBook(const std::string& bookId) const {
    return Library().GetCountChaptersForBook(bookId);
}

std::string LibraryBookCatalog::GetPatternForOptions(const std::string& bookId, const std::string& chapterId) const {
    return Library().GetPatternForOptions(bookId, chapterId);
}

std::int32_t LibraryBookCatalog::GetPhotoCost(const std::string& bookId, const std::string& photoId) const {
    return Library().GetPhotoCost(bookId, photoId);
}

std::vector<std::string> LibraryBookCatalog::GetAvailableBooks() const {
    // The game manager may not exist yet or any more, so it is asked for on each call. The empty
    // list then looks the same as having no available books; only the log tells them apart.
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        Core::GameLogger::LogError("LibraryBookCatalog.GetAvailableBooks: no game manager");
        return {};
    }
    return manager->GetAvailableBooks();
}

const Core::BookEntity* LibraryBookCatalog::FindBook(std::string_view bookId) const {
    return Library().FindBook(bookId);
}

std::string PlayerBookList::Country() const {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr ? player->Country : std::string();
}

bool PlayerBookList::HasBookData(std::string_view bookId) const {
    return PlayerManager::Instance().GetBookData(bookId) != nullptr;
}

void InstallLibraryBookCatalog() {
    auto catalog = std::make_shared<LibraryBookCatalog>();
    PlayerManager::Instance().SetBookCatalog(catalog);
    if (GameManager* manager = GameManager::Instance()) {
        manager->SetBookListCatalog(catalog);
        manager->SetBookListPlayer(std::make_shared<PlayerBookList>());
    }
}

}  // namespace Quillon::Game
