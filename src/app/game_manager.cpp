/*
 * Answers questions about the library's books by joining three sources: the downloaded
 * configuration's entry for the current interface language, the installed catalogue and the
 * installed player. The three list methods share one filter loop and differ in the predicate they
 * hand it, and the starter book is chosen against the list that loop yields. No result is kept
 * here, so a call works with the language, configuration and player of that moment.
 */
#include "app/game_manager.h"

#include <algorithm>

#include "core/game_logger.h"
#include "core/language_helper.h"

namespace Quillon::Game {

const Core::LocalizationConfig* GameManager::CurrentLanguageConfig() const {
    return _gameConfig.AvailableLanguages.Find(Core::LanguageHelper::CurrentLanguage());
}

// The pointer leads into _gameConfig, so SetConfig makes it stale; use it at once and do not store
// it.
const Core::BookLocalizationConfig* GameManager::BookInCurrentLanguage(std::string_view bookId) const {
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    if (config == nullptr) return nullptr;
    return config->AvailableBooks.Find(bookId);
}

std::vector<std::string> GameManager::FilterBooks(bool (*keep)(const Core::BookLocalizationConfig&)) const {
    std::vector<std::string> books;
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    if (config == nullptr) return books;
    if (!_bookListCatalog) {
        Core::GameLogger::LogError("GameManager.GetAvailableBooks: no book catalogue installed");
        return books;
    }
    // Without a player the country is empty, which switches the country test off rather than
    // hiding books. The test compares codes exactly, so letter case counts.
    const std::string country = _bookListPlayer ? _bookListPlayer->Country() : std::string();
    for (const auto& [bookId, flags] : config->AvailableBooks) {
        if (!keep(flags)) continue;
        const Core::BookEntity* book = _bookListCatalog->FindBook(bookId);
        if (book == nullptr) continue;  // configured, but not (or no longer) published
        if (!country.empty() &&
            std::find(book->LockedCountries.begin(), book->LockedCountries.end(), country) != book->LockedCountries.end())
            continue;
        if (IsBookRemoved(bookId)) continue;
        books.push_back(bookId);
    }
    return books;
}

std::vector<std::string> GameManager::GetAvailableBooks() const {
    return FilterBooks([](const Core::BookLocalizationConfig&) { return true; });
}

std::vector<std::string> GameManager::GetNewBooks() const {
    return FilterBooks([](const Core::BookLocalizationConfig& flags) { return flags.IsNew; });
}

std::vector<std::string> GameManager::GetOldBooks() const {
    return FilterBooks([](const Core::BookLocalizationConfig& flags) { return !flags.IsNew; });
}

bool GameManager::IsBookRemoved(std::string_view bookId) const {
    const auto& removed = _gameConfig.RemovedBooks;
    // With "b1" listed, a player holding data for it gets false; a player without data, or no
    // player at all, gets true.
    if (std::find(removed.begin(), removed.end(), bookId) == removed.end()) return false;
    return !(_bookListPlayer && _bookListPlayer->HasBookData(bookId));
}

std::string GameManager::GetStarterBook(std::string_view bookId) const {
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    if (config == nullptr) return DefaultStarterBook();
    const std::vector<std::string> available = GetAvailableBooks();
    // A book that exists but was filtered out, by country for example, also falls through to the
    // starter book, which is returned as configured and not checked against the list.
    if (std::find(available.begin(), available.end(), bookId) != available.end()) return std::string(bookId);
    return config->StarterBook;
}

bool GameManager::IsBookFinished(std::string_view bookId) const {
    const Core::BookLocalizationConfig* book = BookInCurrentLanguage(bookId);
    return book != nullptr && book->isFinished;
}

bool GameManager::IsBookNew(std::string_view bookId) const {
    const Core::BookLocalizationConfig* book = BookInCurrentLanguage(bookId);
    return book != nullptr && book->IsNew;
}

void GameManager::RetryAuth() {
    if (!_retryAuthAction) {
        Core::GameLogger::LogError("GameManager.RetryAuth: no start-up sequence to run again");
        return;
    }
    // A copy: the action may replace itself (start-up installs it again on its way).
    auto action = _retryAuthAction;
    action();
}

}  // namespace Quillon::Game
