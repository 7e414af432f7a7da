/*
 * Answers questions about books from the downloaded configuration and passes account work on to
 * installed objects. A book query first resolves the entry of the current interface language; the
 * three lists then share one filter pass that joins that entry with the catalogue and the player,
 * and the starter-book choice builds on the unrestricted list. Pause events lead into the same
 * player refresh that callers can request directly. The catalogue, player, flows, hooks and
 * scheduler arrive through setters, so their absence is handled where they are used.
 */
#include "app/game_manager.h"

#include <algorithm>

#include "app/platform_services.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "platform/scheduler.h"
#include "services/analytics_helper.h"
#include "services/remote_config.h"

namespace Quillon::Game {

// Looked up afresh on each call, so a language switch or a new SetConfig shows in the next answer.
// Don't keep the pointer across SetConfig, which replaces the configuration it was found in.
const Core::LocalizationConfig* GameManager::CurrentLanguageConfig() const {
    return _gameConfig.AvailableLanguages.Find(Core::LanguageHelper::CurrentLanguage());
}

const Core::BookLocalizationConfig* GameManager::BookInCurrentLanguage(std::string_view bookId) const {
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    if (config == nullptr) return nullptr;
    return config->AvailableBooks.Find(bookId);
}

// `keep` is a plain function pointer, so the lambdas passed in can't capture anything; a filter
// that needs state would require another parameter type.
std::vector<std::string> GameManager::FilterBooks(bool (*keep)(const Core::BookLocalizationConfig&)) const {
    std::vector<std::string> books;
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    if (config == nullptr) return books;
    if (!_bookListCatalog) {
        Core::GameLogger::LogError("GameManager.GetAvailableBooks: no book catalogue installed");
        return books;
    }
    // An empty country, from a missing player or an unknown location, turns the country lock off:
    // a book locked for "de" is then listed.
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
    if (std::find(removed.begin(), removed.end(), bookId) == removed.end()) return false;
    // With no player installed, an id on the removed list counts as removed, since no save can be
    // shown for it.
    return !(_bookListPlayer && _bookListPlayer->HasBookData(bookId));
}

std::string GameManager::GetStarterBook(std::string_view bookId) const {
    const Core::LocalizationConfig* config = CurrentLanguageConfig();
    // This check also guards the last line: without a language entry the list would be empty and
    // `config->StarterBook` would dereference null.
    if (config == nullptr) return DefaultStarterBook();
    const std::vector<std::string> available = GetAvailableBooks();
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

bool GameManager::IsFirstLaunch() const { return PlatformServices::Settings().GetInt(kFirstLaunchKey, 0) > 0; }

void GameManager::SetIsFirstLaunch(bool value) { PlatformServices::Settings().SetInt(kFirstLaunchKey, value ? 1 : 0); }

void GameManager::ApplyABCohort(bool isNewUser) {
    _starterBook = RemoteConfigReader::GetRemoteConfigString("ab_new_starter_book");
    if (isNewUser) AnalyticsHelper::SendAbStarterBookCohort("ab_new_starterbook_" + _starterBook, PlatformServices::Settings());
}

// A pause stores the time and arms _returnFromPause; the following resume compares against it.
// With ReturnFromPause() at 300, a pause at 1000 and a resume at 1301 refresh the player record
// (301 > 300), while a resume at 1300 does not.
void GameManager::OnApplicationPause(bool pauseStatus) {
    const bool loading = _pauseHooks.isLoadActive && _pauseHooks.isLoadActive();
    if (!loading) {
        if (_pauseHooks.adsOnPause) _pauseHooks.adsOnPause(pauseStatus);
        const std::int64_t now = _pauseHooks.nowSeconds ? _pauseHooks.nowSeconds() : 0;
        if (pauseStatus) _timeStampGoToPause = now;
        if (_returnFromPause && now - _timeStampGoToPause > ReturnFromPause()) PlayerUpdateData({});
    }
    // Updated last because the test above needs the previous event's state, and outside the
    // loading check so that the flag follows events during a download too.
    _returnFromPause = pauseStatus;
}

namespace {
bool FlowsMissing(const std::shared_ptr<IGameManagerFlows>& flows, std::string_view operation) {
    if (flows) return false;
    Core::GameLogger::LogError(std::string("GameManager.") + std::string(operation) + ": the game's start-up is not installed");
    return true;
}
}  // namespace

void GameManager::PlayerUpdateData(std::function<void()> callback) {
    // A hook that reports no record ends the call silently, without running the callback; an unset
    // hook doesn't block the refresh.
    if (_pauseHooks.hasPlayerRecord && !_pauseHooks.hasPlayerRecord()) return;
    if (FlowsMissing(_flows, "PlayerUpdateData")) return;
    _flows->PlayerUpdateData(std::move(callback));
}

void GameManager::AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen) {
    // Passes an empty std::function, so the flows must test the callback before calling it:
    // invoking an empty one throws std::bad_function_call.
    AddSocial(socialType, authorizationScreen, {});
}

void GameManager::AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen,
                            std::function<void()> callback) {
    if (FlowsMissing(_flows, "AddSocial")) return;
    _flows->AddSocial(socialType, authorizationScreen, std::move(callback));
}

void GameManager::DeleteAccount() {
    if (FlowsMissing(_flows, "DeleteAccount")) return;
    _flows->DeleteAccount();
}

void GameManager::EraseAccount() {
    if (FlowsMissing(_flows, "EraseAccount")) return;
    _flows->EraseAccount();
}

void GameManager::LoadLocalization(const std::string& language) {
    if (FlowsMissing(_flows, "LoadLocalization")) return;
    _flows->LoadLocalization(language);
}

void GameManager::DelayedAction(std::function<void()> action, double delay) {
    // The action is dropped here, not queued for a later scheduler. The pointer is not owned, so
    // the scheduler must outlive its use or be reset with SetScheduler(nullptr).
    if (_scheduler == nullptr) {
        Core::GameLogger::LogError("GameManager.DelayedAction: no scheduler installed");
        return;
    }
    _scheduler->Delay(delay, std::move(action));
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
