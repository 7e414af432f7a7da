/*
 * Drives start-up as a chain of asynchronous steps, where the completion callback of one step
 * starts the next: configuration, interface texts, agreement, outside services, sign-in, player
 * data, photos, library. A failed bundle download offers a retry of that step alone, a failed
 * agreement check or acceptance brings the consent message up, and a failed silent sign-in falls
 * back to the login window. Requests are asynchronous, so their callbacks are wrapped with a
 * shared alive flag that OnDestroyAction turns off. Flags set while accepting the agreement travel
 * down the chain: whether the player is new decides what remote config and the install analytics
 * are told at the end.
 */
#include "startup/loading_controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "accounts/authorization_manager.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "books/library_manager.h"
#include "bundles/bundles_list_manager.h"
#include "bundles/download_progress_controller.h"
#include "core/config_parser.h"
#include "core/crash_reporter.h"
#include "core/game_config.h"
#include "core/game_logger.h"
#include "core/json_processor.h"
#include "core/language_helper.h"
#include "network/game_server_data_provider.h"
#include "platform/scheduler.h"
#include "player/player_analytics.h"
#include "player/player_manager.h"
#include "services/analytics_helper.h"
#include "services/game_analytics_service.h"
#include "services/remote_config.h"
#include "services/social_sdk_manager.h"
#include "startup/callback_guard.h"
#include "ui/accounts/account_window_support.h"
#include "ui/accounts/loading_screen.h"
#include "ui/accounts/login_window.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using BooksBundlesSystem::BundlesError;
using BooksBundlesSystem::BundlesErrorName;
using Core::GameLogger;

// The names are for the log only and differ from the keys given to the loading screen. The switch
// has no default label, so a compiler can warn when a new Step is left unnamed; a value outside
// the enum gives "?".
const char* LoadingController::StepName(Step step) {
    switch (step) {
        case Step::NotStarted: return "not started";
        case Step::Config: return "config";
        case Step::Texts: return "texts";
        case Step::Consent: return "consent";
        case Step::Accepting: return "accepting";
        case Step::Services: return "services";
        case Step::SignIn: return "sign in";
        case Step::ServerSignIn: return "server sign in";
        case Step::Player: return "player";
        case Step::Photos: return "photos";
        case Step::Library: return "library";
        case Step::Done: return "done";
    }
    return "?";
}

LoadingController::LoadingController(LoadingControllerContext context) : _c(std::move(context)) {}

LoadingController::~LoadingController() = default;

void LoadingController::OnDestroyAction() {
    *_alive = false;
    // The line above writes through the old shared flag, so callbacks that hold it see false.
    // Replacing the pointer leaves that flag false for good and gives callbacks guarded from now
    // on a flag that is true.
    _alive = std::make_shared<bool>(true);
    // The waits need stopping as well as the flag: their conditions hold a raw SocialSdkManager
    // pointer and are not wrapped in Guard, so the flag alone would not keep them from being
    // evaluated.
    for (Platform::RoutineHandle& routine : _routines) routine.Stop();
    _routines.clear();
}

// A null screenStep records and logs the step but leaves the loading screen on its previous text,
// as Services and Done do. Several steps may share one screen key: ServerSignIn also shows
// "sign_in", and Accepting also shows "consent".
void LoadingController::SetStep(Step step, const char* screenStep) {
    _step = step;
    GameLogger::Log(fmt::format("[Quillon] Start-up step: {}", StepName(step)));
    if (screenStep != nullptr && _c.loadingScreen != nullptr) _c.loadingScreen->SetStep(screenStep);
}

void LoadingController::ShowProgress() {
    if (_c.progress != nullptr) _c.progress->Show();
}
void LoadingController::HideProgress() {
    if (_c.progress != nullptr) _c.progress->Hide();
}
void LoadingController::MainPreloader(bool show) { SetShown(_c.mainPreloader, show); }
void LoadingController::Spinner(bool show) { SetShown(_c.spinner, show); }

// ---------------------------------------------------------------- 1. start

void LoadingController::OnStartAction() {
    GameLogger::Log("[Quillon] LoadingController.OnStartAction");
    if (_c.keepScreenAwake) _c.keepScreenAwake();
    if (_c.loadingScreen != nullptr) _c.loadingScreen->Show();
    _c.texts->Initialize();
    // A language asked for at launch speaks from the first frame (it becomes the interface
    // language once its texts are downloaded).
    if (_c.requestedLanguage) _c.texts->UseStartupTexts(*_c.requestedLanguage);
    // The labels are filled after the start-up texts are chosen, otherwise they would miss the
    // requested language. LoadLocalization fills them again once the downloaded texts are in.
    if (_c.loadingScreen != nullptr) _c.loadingScreen->InitLocalizations();
    _c.authorization->Initialize();
    LoadConfig();
}

// Runs the chain again from the configuration without repeating the text and authorization set-up
// of OnStartAction. Members keep their values between passes, so services already initialized are
// skipped and a known consent version is reused.
void LoadingController::StartupInitialization() {
    GameLogger::Log("[Quillon] LoadingController.StartupInitialization");
    if (_c.loadingScreen != nullptr) _c.loadingScreen->Show();
    LoadConfig();
}

// ---------------------------------------------------------------- 2. configuration

void LoadingController::LoadConfig() {
    SetStep(Step::Config, "config");
    try {
        // An exception here is logged and does not end start-up; the request below still goes out,
        // and its failure callback is what offers the player a retry.
        _c.bundles->Init();
    } catch (const std::exception& e) {
        GameLogger::LogError("Critical error init BundlesListManager", e);
    }
    MainPreloader(true);
    ShowProgress();
    // The three callbacks are success, failure and progress, in that order. Control leaves this
    // method at once and comes back through one of them.
    _c.bundles->ConfigRequest(
        Guard(_alive,
              [this] {
                  try {
                      Core::GameConfig config;
                      Core::ConfigParser::Parse(config, Core::JsonProcessor::LoadFromTextAsset(CONFIG_PATH));
                      _c.gameManager->SetConfig(std::move(config));
                  } catch (const std::exception& e) {
                      // A download that succeeded can still hold a configuration that does not
                      // parse. That case gets the same retry message as a failed download, and the
                      // return keeps the texts step from running without a configuration.
                      GameLogger::LogError("LoadingController: the game configuration cannot be read", e);
                      HideProgress();
                      BundlesFailed("Ошибка загрузки бандлов. LoadConfig. Ошибка ParseConfig", [this] { LoadConfig(); });
                      return;
                  }
                  LoadLocalization();
              }),
        Guard(_alive,
              [this](BundlesError error) {
                  HideProgress();
                  ContentProblem(fmt::format("the start-up bundles from {} did not load ({})", _c.gameManager->GetCdnBundlesUrl(),
                                      BundlesErrorName(error)));
                  BundlesFailed(fmt::format("Ошибка загрузки бандлов. LoadConfig. Ошибка {}", BundlesErrorName(error)),
                                [this] { LoadConfig(); });
              }),
        Guard(_alive, [this](float) {
            // The reported fraction is not used; the progress controller is only told to update
            // itself.
            if (_c.progress != nullptr) _c.progress->SetCurrentProgress();
        }));
}

// The crash line goes to the crash report and the log, while the player sees the localized texts.
// The retry function decides which step runs again, so an earlier step that succeeded is not
// repeated. With no messages window the failure is only recorded.
void LoadingController::BundlesFailed(const std::string& crashLine, std::function<void()> retry) {
    Core::CrashReporter::Log(crashLine);
    GameLogger::LogWarning("[Quillon] " + crashLine);
    MessagesWindow* messages = _c.messages;
    if (messages == nullptr) return;
    messages->InfoMessage_Setup(UiTextOrKey("bundles_error"), UiTextOrKey("bundles_error_desc"), UiTextOrKey("retry"),
                                [messages, retry = std::move(retry)] {
                                    // Closed before retrying: a retry that fails straight away
                                    // opens this same message again, and closing afterwards would
                                    // take the new one down.
                                    messages->InfoMessage_Close();
                                    retry();
                                },
                                E_UiMessageType::BundleError, nullptr);
    messages->InfoMessage_Open();
}

// ---------------------------------------------------------------- 3. texts

std::string LoadingController::LanguageToLoad() const {
    // Without a language asked for at launch the saved choice is used. With "de" asked for and
    // "en" and "de" offered, the result is "de"; with "fr" asked for, a warning is logged and the
    // current language is returned.
    if (!_c.requestedLanguage) return Core::LanguageHelper::CurrentLanguage();
    const std::vector<std::string> offered = _c.gameManager->AvailableLanguages();
    if (std::find(offered.begin(), offered.end(), *_c.requestedLanguage) != offered.end()) return *_c.requestedLanguage;
    GameLogger::LogWarning(fmt::format("[Quillon] The game offers no interface language \"{}\"; staying with \"{}\"",
                                       *_c.requestedLanguage, Core::LanguageHelper::CurrentLanguage()));
    return Core::LanguageHelper::CurrentLanguage();
}

void LoadingController::LoadLocalization() {
    SetStep(Step::Texts, "texts");
    MainPreloader(true);
    ShowProgress();
    // Captured by value in the success callback, which compares it with the requested language.
    // When the request was refused and the current language loaded instead, the two differ and the
    // saved choice stays as it was.
    const std::string language = LanguageToLoad();
    _c.bundles->LocalizationRequest(
        language,
        Guard(_alive,
              [this, language] {
                  // A language asked for at launch becomes the choice once its texts are in.
                  if (_c.requestedLanguage && *_c.requestedLanguage == language) {
                      Core::LanguageHelper::SetCurrentLanguage(language);
                      // Cleared once adopted, so a later pass follows the saved language and does
                      // not force the launch option over a choice made since.
                      _c.requestedLanguage.reset();
                  }
                  // The order matters: the language is switched first, then the texts are
                  // initialized again, then the loading screen takes its labels from them.
                  _c.texts->Initialize();
                  if (_c.loadingScreen != nullptr) _c.loadingScreen->InitLocalizations();
                  try {
                      // A book list that cannot be read does not stop start-up here;
                      // UserAuthorization initializes the same list again before sign-in.
                      _c.library->Initialize("stories_list");
                  } catch (const std::exception& e) {
                      GameLogger::LogError("LoadingController: the book list cannot be read", e);
                  }
                  HideProgress();
                  CheckUserConsentSendRequest();
              }),
        Guard(_alive,
              [this](BundlesError error) {
                  HideProgress();
                  ContentProblem(fmt::format("the interface texts from {} did not load ({})", _c.gameManager->GetCdnBundlesUrl(),
                                      BundlesErrorName(error)));
                  BundlesFailed(fmt::format("Ошибка загрузки бандлов. LoadLocalization. Ошибка {}", BundlesErrorName(error)),
                                [this] { LoadLocalization(); });
              }),
        Guard(_alive, [this](float) {
            if (_c.progress != nullptr) _c.progress->SetCurrentProgress();
        }));
}

// ---------------------------------------------------------------- 4, 5. the agreement

void LoadingController::CheckUserConsentSendRequest() {
    SetStep(Step::Consent, "consent");
    _c.server->CheckUserConsent(Guard(_alive, [this](ClientResult result, const Core::JsonNode& node) {
        // The version is read before the result is looked at, because a refusal can carry it too.
        // An absent node leaves the value from an earlier check in place.
        if (!node.IsAbsent()) _actualUserConsentVersion = static_cast<int>(node["actual_version"].AsInt());
        if (result == ClientResult::Success) {
            // A consent message left from an earlier pass (the check failed, then was run again).
            if (_c.messages != nullptr && _c.messages->UserConsentMessage() != nullptr &&
                _c.messages->UserConsentMessage()->IsOpen())
                _c.messages->UserConsentMessage_Close();
            InitializeService([this] { UserAuthorization(); });
            return;
        }
        // Remembers that the server itself reported the current agreement as not accepted.
        // SendAcceptance reads this later to tell such a player from a new one.
        if (result == ClientResult::Error_ActualConsentNotAccepted) _isNewGdrp = true;
        else if (node.IsAbsent())
            ServerProblem(fmt::format("the agreement check on {} failed ({})", _c.gameManager->GetServerUrl(), ToString(result)));
        // A result other than Success opens the message, even when the request failed and no
        // version is known; AcceptGDPR then asks for the version again.
        OpenConsentMessage();
    }));
}

void LoadingController::OpenConsentMessage() {
    if (_c.messages == nullptr) return;
    // The preloader goes down while the player decides. The paths that continue after acceptance
    // put it back up.
    MainPreloader(false);
    auto accept = Guard(_alive, [this] { AcceptGDPR(); });
    if (GameManager::IsTrackingAllowed()) _c.messages->UserConsentMessage_OpenFull(accept);
    else _c.messages->UserConsentMessage_OpenSmall(accept);
}

void LoadingController::AcceptGDPR() {
    // Drops a second press while an acceptance is under way. The flag is cleared on success and in
    // AcceptanceFailed, so a new path out of this flow has to clear it too, or later presses would
    // be ignored.
    if (_isAcceptingGDRP) return;
    _isAcceptingGDRP = true;
    SetStep(Step::Accepting, "consent");
    // With version 3 known from the first check, 3 is sent at once. With 0 the check below runs
    // first.
    if (_actualUserConsentVersion > 0) {
        SendAcceptance();
        return;
    }
    // The check that opened the message never came back with the version (the server did not
    // answer): accepting version 0 could never succeed, so the version is asked for first.
    _c.server->CheckUserConsent(Guard(_alive, [this](ClientResult result, const Core::JsonNode& node) {
        if (!node.IsAbsent()) _actualUserConsentVersion = static_cast<int>(node["actual_version"].AsInt());
        // The server already counts the agreement as accepted, so nothing is sent and the player
        // is not marked as new.
        if (result == ClientResult::Success) {
            _isAcceptingGDRP = false;
            if (_c.messages != nullptr) _c.messages->UserConsentMessage_Close();
            MainPreloader(true);
            InitializeService([this] { UserAuthorization(); });
            return;
        }
        if (result == ClientResult::Error_ActualConsentNotAccepted) _isNewGdrp = true;
        // If this second check brings version 3, that is what gets accepted. If the version is
        // still 0, the attempt ends as failed and the message opens again.
        if (_actualUserConsentVersion > 0) {
            SendAcceptance();
            return;
        }
        AcceptanceFailed(result);
    }));
}

void LoadingController::SendAcceptance() {
    _c.server->AcceptUserConsent(Guard(_alive,
                                       [this](ClientResult result) {
                                           if (result != ClientResult::Success) {
                                               AcceptanceFailed(result);
                                               return;
                                           }
                                           _isAcceptingGDRP = false;
                                           // An acceptance marks a new player unless a check had
                                           // answered Error_ActualConsentNotAccepted. The mark is
                                           // used much later, by UpdateUserInfo in the photos step
                                           // and by SetInstallApp in ShowLibrary.
                                           if (!_isNewGdrp) _isNewUser = true;
                                           if (_c.messages != nullptr) _c.messages->UserConsentMessage_Close();
                                           MainPreloader(true);
                                           InitializeService([this] { UserAuthorization(); });
                                       }),
                                 _actualUserConsentVersion);
}

void LoadingController::AcceptanceFailed(ClientResult result) {
    // Failed, or an answer this step has no handling of: the message again, to accept again.
    _isAcceptingGDRP = false;
    Core::CrashReporter::Log(fmt::format("LoadingController: the acceptance failed ({})", ToString(result)));
    SetStep(Step::Consent, "consent");
    OpenConsentMessage();
}

// ---------------------------------------------------------------- 6. the outside services

void LoadingController::InitializeService(std::function<void()> callback) {
    // A later pass through the agreement goes straight on, so the services are not initialized
    // twice.
    if (_isServicesInit) {
        callback();
        return;
    }
    SetStep(Step::Services, nullptr);
    if (_c.socialSdk != nullptr) _c.socialSdk->Initialize();
    if (_c.remoteConfig != nullptr) _c.remoteConfig->Initialize(nullptr);
    auto rest = Guard(_alive, [this, callback = std::move(callback)] {
        if (_c.gameAnalytics != nullptr) _c.gameAnalytics->Initialize();
        EngineAnalyticsSwitch::EnabledPerformanceReporting();
        if (_c.ads != nullptr) _c.ads->Init();
        // Switched on before the callback, since sign-in leads to analytics calls such as
        // AuthorizationComplete.
        AnalyticsHelper::IsEnabled = true;
        callback();
        _isServicesInit = true;
    });
    // Without the social SDK there are no links to wait for, and without a scheduler there is no
    // way to wait, so the remaining set-up runs immediately.
    if (_c.socialSdk == nullptr || _c.scheduler == nullptr) {
        rest();
        return;
    }
    SocialSdkManager* sdk = _c.socialSdk;
    // The rest is held back until the SDK has checked its links. The handle is kept so that
    // OnDestroyAction can stop the wait.
    _routines.push_back(_c.scheduler->WaitUntil([sdk] { return sdk->LinksChecked(); }, std::move(rest)));
}

// ---------------------------------------------------------------- 7, 8. sign-in

void LoadingController::UserAuthorization() {
    SetStep(Step::SignIn, "sign_in");
    try {
        _c.library->Initialize("stories_list");
    } catch (const std::exception& e) {
        GameLogger::LogError("LoadingController: the book list cannot be read", e);
    }
    if (_c.player->IsUserPreviouslyLogged()) SilentLoginUser();
    else ShowAuthorization();
}

void LoadingController::SilentLoginUser() {
    _c.player->Instantiate();
    Spinner(true);
    const SocialType type = _c.player->LastSocialType();
    GameLogger::Log("[Quillon] Silent sign-in as " + ToString(type));
    // The true passed on marks a silent attempt: no login window is open yet, so ServerSignIn has
    // to open it if the server fails. A failure at the network itself opens it directly below.
    _c.authorization->FastLoginUser(
        type, Guard(_alive, [this](const UserSocialData& data) { ServerSignIn(data, true); }),
        Guard(_alive, [this] {
            Spinner(false);
            ShowAuthorization();
        }));
}

void LoadingController::ShowAuthorization() {
    SetStep(Step::SignIn, "sign_in");
    MainPreloader(false);
    if (_c.loginWindow == nullptr) {
        GameLogger::LogError("LoadingController: no login window");
        return;
    }
    // The window stays open after a choice, and UserInitialization hides it once the server has
    // accepted the player. Until then a failed attempt can be followed by another choice.
    _c.loginWindow->Show(Guard(_alive, [this](SocialType socialType) {
        MainPreloader(true);
        _c.player->Instantiate();
        Spinner(true);
        GameLogger::Log("[Quillon] Sign-in chosen: " + ToString(socialType));
        _c.authorization->LoginUser(
            socialType, Guard(_alive, [this](const UserSocialData& data) { ServerSignIn(data, false); }),
            Guard(_alive, [this] {
                Spinner(false);
                // The login window stays usable above the preloader.
                MainPreloader(false);
            }));
    }));
}

void LoadingController::ServerSignIn(const UserSocialData& data, bool afterSilentSignIn) {
    SetStep(Step::ServerSignIn, "sign_in");
    _c.server->UserSocialAuth(
        data.Type, data.Id, data.Email,
        Guard(_alive, [this, data, afterSilentSignIn](ClientResult result, const Core::JsonNode& node) {
            switch (result) {
                case ClientResult::Failed: {
                    ServerProblem(fmt::format("signing in as a {} on {} failed", ToString(data.Type),
                                        _c.gameManager->GetServerUrl()));
                    Spinner(false);
                    MainPreloader(false);
                    Core::CrashReporter::Log("LoadingController: the server sign-in failed");
                    SetStep(Step::SignIn, "sign_in");
                    MessagesWindow* messages = _c.messages;
                    if (messages == nullptr) return;
                    messages->ErrorMessage_Setup(UiTextOrKey("network_error"), UiTextOrKey("network_error_text"), UiTextOrKey("ok_text"),
                                                 Guard(_alive,
                                                       [this, messages, afterSilentSignIn] {
                                                           messages->ErrorMessage_Close();
                                                           // After a choice made in the login window, that
                                                           // window is still open beneath the message, so
                                                           // closing the message is enough. After a silent
                                                           // sign-in there is nothing to return to until it is
                                                           // shown here.
                                                           if (afterSilentSignIn) ShowAuthorization();
                                                       }),
                                                 nullptr);
                    messages->ErrorMessage_Open();
                    return;
                }
                case ClientResult::Success_RegistrationComplete:
                case ClientResult::Success: {
                    const bool registered = result == ClientResult::Success_RegistrationComplete;
                    GameLogger::Log(fmt::format("[Quillon] signed in as a {} on {} ({})", ToString(data.Type),
                                                _c.gameManager->GetServerUrl(),
                                                registered ? "a new player" : "a returning player"));
                    // A server that answers makes the problem noted by an earlier failed attempt
                    // out of date.
                    _lastProblem.clear();
                    Spinner(false);
                    UserInitialization(node, data, registered);
                    return;
                }
                default:
                    return;  // the server client's status handling shows what it needs
            }
        }));
}

// ---------------------------------------------------------------- 9. the player

void LoadingController::UserInitialization(const Core::JsonNode& node, const UserSocialData& data, bool isFirstLaunch) {
    SetStep(Step::Player, "player");
    // The social id is set before the server's record is read in, and the record pointer is taken
    // only after that. It may be null, so its uses below are checked.
    _c.player->SetSocialId(data.Type, data.Id);
    _c.player->Initialize(node);
    const Core::PlayerEntity* record = _c.player->Player();
    // Sent only while the record does not show it as sent already. No callback is given, so
    // start-up does not wait for the outcome.
    if (record != nullptr && record->IdfaStatus != Core::PlayerIdfaStatus::IdfaSend)
        _c.server->SendAdvertisingId(false, nullptr);
    MainPreloader(true);
    // ShowLibrary reads this back to decide whether opening the library waits for the link check.
    _c.gameManager->SetIsFirstLaunch(isFirstLaunch);
    if (isFirstLaunch) {
        AnalyticsHelper::AuthorizationComplete(ToString(_c.player->LastSocialType()),
                                               ToString(AuthorizationScreenType::startup_login));
        // Reports the opening balance as income: a new record holding 50 crystals is logged as 50
        // accrued for Registration.
        if (record != nullptr)
            PlayerAnalytics([record] { return record; })
                .AccrualCrystals(record->Crystals, CurrencyAccrualType::Registration);
    }
    // Passed to Hide so that the photos step follows the closing of the login window; without a
    // window it runs directly.
    auto next = Guard(_alive, [this] { LoadExtraAssets(); });
    if (_c.loginWindow != nullptr) _c.loginWindow->Hide(next);
    else next();
}

// ---------------------------------------------------------------- 10. photos

void LoadingController::Problem(const std::string& why) {
    // Only the latest problem is kept; each new one replaces the text before it.
    _lastProblem = why;
    GameLogger::LogWarning("[Quillon] " + why);
}

// What to try when the content server or the game server does not answer.
void LoadingController::ContentProblem(const std::string& why) {
    Problem(fmt::format("{}; check that the content server at {} runs, scripts/serve PORT serves the packed content, "
                        "or give its address with --cdn URL",
                        why, _c.gameManager->GetCdnBundlesUrl()));
}

void LoadingController::ServerProblem(const std::string& why) {
    Problem(fmt::format("{}; check that the game server runs there, scripts/serve PORT starts one, or give its address "
                        "with --server URL",
                        why));
}

void LoadingController::LoadExtraAssets() {
    SetStep(Step::Photos, "photos");
    {
        const std::vector<std::string> photos = _c.player->GetPhotoForDownloading();
        std::string names;
        for (const std::string& photo : photos) names += (names.empty() ? "" : ", ") + photo;
        GameLogger::Log(fmt::format("[Quillon] LoadExtraAssets: {} photos ({})", photos.size(), names));
    }
    MainPreloader(true);
    ShowProgress();
    _c.bundles->BookPhotosRequest(
        _c.player->GetPhotoForDownloading(),
        Guard(_alive,
              [this] {
                  std::string open;
                  for (const std::string& name : _c.bundles->OpenBundleNames())
                      if (name.find("/photos/") != std::string::npos) open += (open.empty() ? "" : ", ") + name;
                  GameLogger::Log(fmt::format("[Quillon] photo bundles open: {}", open.empty() ? "none" : open));
                  // Guarded separately because UpdateUserInfo may call it later, after the outer
                  // callback has returned. The progress bar and preloader stay up until then.
                  auto then = Guard(_alive, [this] {
                      HideProgress();
                      MainPreloader(false);
                      ShowLibrary();
                  });
                  if (_c.remoteConfig != nullptr) _c.remoteConfig->UpdateUserInfo(_isNewUser, then);
                  else then();
              }),
        Guard(_alive,
              [this](BundlesError error) {
                  HideProgress();
                  // The preloader is taken down here, unlike in the configuration and texts
                  // failures; a retry shows it again at the start of LoadExtraAssets.
                  MainPreloader(false);
                  ContentProblem(fmt::format("the photo bundles from {} did not load ({})", _c.gameManager->GetCdnBundlesUrl(),
                                      BundlesErrorName(error)));
                  BundlesFailed(fmt::format("Ошибка загрузки фоток. LoadExtraAssets. Ошибка {}", BundlesErrorName(error)),
                                [this] { LoadExtraAssets(); });
              }),
        Guard(_alive, [this](float) {
            if (_c.progress != nullptr) _c.progress->SetCurrentProgress();
        }));
}

// ---------------------------------------------------------------- 11. the library

void LoadingController::ShowLibrary() {
    SetStep(Step::Library, "library");
    if (_isNewUser) AnalyticsHelper::SetInstallApp(_c.installerPackage);
    // Has to come before the store screens are prepared, since listeners they add while being
    // prepared would otherwise be removed as well.
    _c.player->RemoveAllListenersForEvents();
    MainPreloader(true);
    auto open = Guard(_alive, [this] {
        if (_c.store != nullptr) {
            _c.store->PrepareScreens();
            _c.store->ShowStore();
        } else {
            GameLogger::LogError("LoadingController: nothing to open after start-up");
        }
        // The preloader and loading screen are removed only after the store is shown, so the
        // player does not see an empty canvas in between.
        MainPreloader(false);
        if (_c.loadingScreen != nullptr) _c.loadingScreen->Hide();
        if (_c.notifications != nullptr && _c.player->Player() != nullptr)
            _c.notifications->Init(_c.player->Player()->LastBookId);
        ++_libraryShown;
        SetStep(Step::Done, nullptr);
    });
    // Only a first launch waits for the links here. A returning player, or a set-up without the
    // SDK or a scheduler, gets the library at once.
    if (_c.gameManager->IsFirstLaunch() && _c.socialSdk != nullptr && _c.scheduler != nullptr) {
        SocialSdkManager* sdk = _c.socialSdk;
        _routines.push_back(_c.scheduler->WaitUntil([sdk] { return sdk->LinksChecked(); }, std::move(open)));
    } else {
        open();
    }
}

}  // namespace Quillon::Game
