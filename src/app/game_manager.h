#pragma once
// The application's root object: it holds the build-time settings (GameConfiguration) and the
// downloaded game configuration (GameConfig) and answers the questions the rest of the client
// asks of them, and it starts the sign-in over again when the game server asks for it.
//
// A screen-bound singleton: start-up creates it in the scene (CreateInstance) and installs the
// settings; Instance() is nullptr before that. This is the part of the game manager the server
// client and the player manager use; the pause handling, account linking and language switch
// join it with start-up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_configuration.h"
#include "app/i_book_list_sources.h"
#include "core/game_config.h"
#include "platform/singleton.h"

namespace Quillon::Game {

class GameManager : public Platform::GenericMBSingletone<GameManager> {
public:
    // ---- build-time settings
    void SetGameConfiguration(GameConfiguration configuration) { _gameConfiguration = std::move(configuration); }
    const GameConfiguration& GetGameConfiguration() const noexcept { return _gameConfiguration; }

    const std::string& GameId() const noexcept { return _gameConfiguration.GameId; }
    const std::string& GetServerUrl() const noexcept { return _gameConfiguration.LiveServerUrl; }
    const std::string& GetCdnBundlesUrl() const noexcept { return _gameConfiguration.LiveCdnBundlesUrl; }
    bool EnabledKeys() const noexcept { return _gameConfiguration.EnabledKeys; }
    const std::string& DefaultStarterBook() const noexcept { return _gameConfiguration.AndroidDefaultBookId; }

    // ---- the downloaded game configuration (set by start-up once it is read)
    void SetConfig(Core::GameConfig config) { _gameConfig = std::move(config); }
    const Core::GameConfig& GetConfig() const noexcept { return _gameConfig; }
    // The configuration's lists, as stored.
    const std::vector<std::string>& MustPlayBooks() const noexcept { return _gameConfig.MustPlayBook; }
    const std::vector<std::string>& PromotedBooks() const noexcept { return _gameConfig.PromotedBooks; }
    // The language codes of the configuration, in document order; none before it is set.
    std::vector<std::string> AvailableLanguages() const { return _gameConfig.AvailableLanguages.Keys(); }

    // ---- the library's book lists (all in the current interface language)
    // The ids of the language's available books, in the configuration's order, leaving out ids the
    // book list lacks, books locked for the player's country and removed books. Empty when the
    // language has no entry (or no catalogue is installed: that is logged as an error).
    std::vector<std::string> GetAvailableBooks() const;
    // The same, only the language's new books / only the others.
    std::vector<std::string> GetNewBooks() const;
    std::vector<std::string> GetOldBooks() const;
    // Listed in "removed_books" and the player has no save data for it: a removed book stays
    // visible to the players who started it.
    bool IsBookRemoved(std::string_view bookId) const;
    // The book's flags in the current interface language; false when the language or the book
    // has no entry.
    bool IsBookFinished(std::string_view bookId) const;
    bool IsBookNew(std::string_view bookId) const;
    // `bookId` when it is among GetAvailableBooks(); otherwise the language's starter book; the
    // build-time default book when the language has no entry.
    std::string GetStarterBook(std::string_view bookId) const;

    // What the lists need of the catalogue and of the player (nullptr to remove). Without a
    // player, the player has no country and no saves.
    void SetBookListCatalog(std::shared_ptr<const IBookListCatalog> catalog) { _bookListCatalog = std::move(catalog); }
    void SetBookListPlayer(std::shared_ptr<const IBookListPlayer> player) { _bookListPlayer = std::move(player); }

    // ---- signing in again
    // Runs the start-up sequence again from its configuration step (start-up installs the action).
    // Called when a server status requires a fresh sign-in. Without an action it logs an error.
    void RetryAuth();
    void SetRetryAuthAction(std::function<void()> action) { _retryAuthAction = std::move(action); }

private:
    const Core::LocalizationConfig* CurrentLanguageConfig() const;
    const Core::BookLocalizationConfig* BookInCurrentLanguage(std::string_view bookId) const;
    // The language's books that pass the filters of GetAvailableBooks and `keep`.
    std::vector<std::string> FilterBooks(bool (*keep)(const Core::BookLocalizationConfig&)) const;

    GameConfiguration _gameConfiguration;
    Core::GameConfig _gameConfig;
    std::function<void()> _retryAuthAction;
    std::shared_ptr<const IBookListCatalog> _bookListCatalog;
    std::shared_ptr<const IBookListPlayer> _bookListPlayer;
};

}  // namespace Quillon::Game
