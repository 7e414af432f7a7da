#pragma once
// The application's root object: it holds the build-time settings (GameConfiguration) and the
// downloaded game configuration (GameConfig) and answers the questions the rest of the client
// asks of them, and it starts the sign-in over again when the game server asks for it.
//
// A screen-bound singleton: start-up creates it in the scene (CreateInstance) and installs the
// settings; Instance() is nullptr before that.
//
// It also keeps the first-launch flag ("is_fisrt_launch"), fetches the player record again after
// a long pause, applies the remote-config starter-book experiment, and offers the account and
// language operations (linking a social account, deleting the account, the language switch).
// Those reach the server, the player record and the windows, which sit above this library: the
// game's start-up installs them (IGameManagerFlows) and GameManager hands each call on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_configuration.h"
#include "app/i_book_list_sources.h"
#include "app/social_type.h"
#include "core/game_config.h"
#include "platform/singleton.h"

namespace Quillon::Platform {
class Scheduler;
}

namespace Quillon::Game {

// The account and language operations of the game manager, as the game's start-up carries them
// out (server, player record, windows).
class IGameManagerFlows {
public:
    using Callback = std::function<void()>;
    virtual ~IGameManagerFlows() = default;
    virtual void PlayerUpdateData(Callback callback) = 0;
    virtual void AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen, Callback callback) = 0;
    virtual void DeleteAccount() = 0;
    virtual void EraseAccount() = 0;
    virtual void LoadLocalization(const std::string& language) = 0;
};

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
    const std::string& GoogleWebClientId() const noexcept { return _gameConfiguration.GoogleWebClientId; }
    const std::string& AdServiceAppKey() const noexcept { return _gameConfiguration.AdServiceAppKey; }
    const std::string& HelpUrl() const noexcept { return _gameConfiguration.HelpUrl; }
    const std::string& PrivacyUrl() const noexcept { return _gameConfiguration.PrivacyUrl; }
    const std::string& TermsOfServiceUrl() const noexcept { return _gameConfiguration.TermsOfServiceUrl; }
    const std::string& GetGooglePlayUrl() const noexcept { return _gameConfiguration.GooglePlayUrl; }
    std::int32_t ReturnFromPause() const noexcept { return _gameConfiguration.ReturnFromPause; }
    std::int32_t FreeDailyGems() const noexcept { return _gameConfiguration.FreeDailyGems; }
    std::int32_t DailyRewardCount() const noexcept { return _gameConfiguration.DailyRewardCount; }
    std::int32_t AdsRewardCount() const noexcept { return _gameConfiguration.AdsRewardCount; }
    std::int32_t TaskMinRewardCount() const noexcept { return _gameConfiguration.TaskMinRewardCount; }
    std::int32_t TaskMaxRewardCount() const noexcept { return _gameConfiguration.TaskMaxRewardCount; }
    std::int32_t DaysCountForRateLater() const noexcept { return _gameConfiguration.DaysCountForRateLater; }
    const std::vector<std::int32_t>& LocalPushNotificationTime() const noexcept {
        return _gameConfiguration.LocalPushNotificationTime;
    }
    bool IsNewLibraryView() const noexcept { return _gameConfiguration.IsNewLibraryView; }
    // Constant in this game.
    static bool IsNeedAskIDFA() noexcept { return false; }
    static bool IsTrackingAllowed() noexcept { return true; }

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

    // ---- the first-launch flag: the stored "is_fisrt_launch" above 0 (written as 1 or 0)
    static constexpr const char* kFirstLaunchKey = "is_fisrt_launch";
    bool IsFirstLaunch() const;
    void SetIsFirstLaunch(bool value);

    // ---- the starter-book experiment: StarterBook <- the remote-config "ab_new_starter_book";
    // a new user's cohort is reported once per installation.
    void ApplyABCohort(bool isNewUser);
    const std::string& StarterBook() const noexcept { return _starterBook; }

    // ---- pause and resume (the frame loop's pause events)
    struct PauseHooks {
        std::function<bool()> isLoadActive;          // a bundle batch is downloading
        std::function<void(bool)> adsOnPause;        // the ad manager, when there is one
        std::function<std::int64_t()> nowSeconds;    // whole seconds (the game clock)
        std::function<bool()> hasPlayerRecord;       // a player record exists
    };
    void SetPauseHooks(PauseHooks hooks) { _pauseHooks = std::move(hooks); }
    void OnApplicationPause(bool pauseStatus);

    // ---- the account and language operations (handed on to the installed flows; without
    // flows each logs an error and does nothing)
    void SetFlows(std::shared_ptr<IGameManagerFlows> flows) { _flows = std::move(flows); }
    void PlayerUpdateData(std::function<void()> callback);
    void AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen);
    void AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen, std::function<void()> callback);
    void DeleteAccount();
    void EraseAccount();
    void LoadLocalization(const std::string& language);

    // Runs `action` after `delay` seconds of game time (on the scheduler start-up installs).
    void SetScheduler(Platform::Scheduler* scheduler) noexcept { _scheduler = scheduler; }
    void DelayedAction(std::function<void()> action, double delay);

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
    std::shared_ptr<IGameManagerFlows> _flows;
    PauseHooks _pauseHooks;
    Platform::Scheduler* _scheduler = nullptr;
    std::string _starterBook;
    bool _returnFromPause = false;
    std::int64_t _timeStampGoToPause = 0;
    std::shared_ptr<const IBookListCatalog> _bookListCatalog;
    std::shared_ptr<const IBookListPlayer> _bookListPlayer;
};

}  // namespace Quillon::Game
