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
#include <string>
#include <string_view>
#include <vector>

#include "app/game_configuration.h"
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
    // The book's flags in the current interface language; false when the language or the book
    // has no entry.
    bool IsBookFinished(std::string_view bookId) const;
    bool IsBookNew(std::string_view bookId) const;

    // ---- signing in again
    // Runs the start-up sequence again from its configuration step (start-up installs the action).
    // Called when a server status requires a fresh sign-in. Without an action it logs an error.
    void RetryAuth();
    void SetRetryAuthAction(std::function<void()> action) { _retryAuthAction = std::move(action); }

private:
    const Core::BookLocalizationConfig* BookInCurrentLanguage(std::string_view bookId) const;

    GameConfiguration _gameConfiguration;
    Core::GameConfig _gameConfig;
    std::function<void()> _retryAuthAction;
};

}  // namespace Quillon::Game
