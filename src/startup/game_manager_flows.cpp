/*
 * Carries out the account and language operations as chains of server, sign-in and bundle
 * callbacks, with the windows that cover the game meanwhile. Linking goes from the network's
 * sign-in to the server, then through LinkSucceeded and DataUpdate to PlayerUpdateData, which
 * fetches the record again. Account switching and deletion instead end in RetryAuth, which starts
 * the game over. Callbacks that may arrive late hold a weak token of _alive and do nothing once
 * this object is gone. The windows in the context may be null, so they are checked before use.
 */
#include "startup/game_manager_flows.h"

#include <fmt/format.h>

#include "accounts/authorization_manager.h"
#include "bundles/bundles_list_manager.h"
#include "bundles/download_progress_controller.h"
#include "app/library_ui_localization.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "network/game_server_data_provider.h"
#include "platform/services/settings_store.h"
#include "player/player_analytics.h"
#include "player/player_manager.h"
#include "services/analytics_helper.h"
#include "startup/callback_guard.h"
#include "ui/accounts/account_window_support.h"
#include "ui/accounts/login_window.h"
#include "ui/accounts/social_used_message.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using BooksBundlesSystem::BundlesError;
using Core::GameLogger;

namespace {

// Callers may pass an empty callback, and calling an empty std::function throws
// std::bad_function_call.
void Run(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

GameManagerFlows::GameManagerFlows(GameManagerFlowsContext context) : _c(std::move(context)) {}
GameManagerFlows::~GameManagerFlows() { *_alive = false; }

void GameManagerFlows::MainPreloader(bool show) { SetShown(_c.mainPreloader, show); }

void GameManagerFlows::Spinner(bool show) { SetShown(_c.spinner, show); }

// Called on each way out of linking that can come from the popup. It leaves a popup that is not
// enabled alone, since linking can also begin on another screen.
void GameManagerFlows::HideLoginPopup() {
    if (_c.loginPopup != nullptr && _c.loginPopup->IsEnabled()) _c.loginPopup->Hide();
}

// ---------------------------------------------------------------- the player record

void GameManagerFlows::PlayerUpdateData(Callback callback) {
    // There must already be a record to refresh. Without one no request is sent, the preloader
    // stays as it is and the callback does not run.
    if (_c.player->Player() == nullptr) return;
    MainPreloader(true);
    _c.server->UserGetInfo(Guard(_alive, [this, callback](ClientResult result, const Core::JsonNode& node) {
        if (result == ClientResult::Success || result == ClientResult::Success_RegistrationComplete) {
            _c.player->Initialize(node);
            // The callback runs after the new record is in place, so it can read fresh values, and
            // while the preloader still covers the screen.
            Run(callback);
            // The preloader outlasts the callback by the delay of 1.0, which gives the screens
            // time to take up the new record. The token is checked by hand because this object may
            // be gone by then.
            _c.gameManager->DelayedAction([this, token = std::weak_ptr<bool>(_alive)] {
                if (!token.expired()) MainPreloader(false);
            }, 1.0);
            return;
        }
        if (result != ClientResult::Failed || _c.messages == nullptr) return;
        MessagesWindow* messages = _c.messages;
        messages->ErrorMessage_Setup(UiTextOrKey("network_error"), UiTextOrKey("network_error_text"), UiTextOrKey("retry"),
                                     Guard(_alive,
                                           [this, messages, callback] {
                                               messages->ErrorMessage_Close();
                                               // Retry repeats the whole request with the same
                                               // callback, so the callback runs once, after the
                                               // attempt that succeeds, however many failed before
                                               // it.
                                               PlayerUpdateData(callback);
                                           }),
                                     nullptr);
        messages->ErrorMessage_Open();
    }));
}

// ---------------------------------------------------------------- linking

void GameManagerFlows::AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen, Callback callback) {
    Spinner(true);
    try {
        // Two answers are possible. The first brings the identity and goes on to the server; the
        // second, further down, brings no data and only cleans up. Each nested step has its own
        // Guard because this object can go away between any two of them.
        _c.authorization->LoginUser(
            socialType,
            Guard(_alive,
                  [this, authorizationScreen, callback](const UserSocialData& data) {
                      _c.server->UserAddSocial(
                          data.Type, data.Id, data.Email,
                          Guard(_alive, [this, data, authorizationScreen, callback](ClientResult result,
                                                                                   const Core::JsonNode&) {
                              switch (result) {
                                  // Nothing is linked here and the caller's callback does not run:
                                  // if the player agrees to switch, the whole game starts over,
                                  // and the screen that asked has nothing to continue.
                                  case ClientResult::Error_SocialIdIsTaken: {
                                      Spinner(false);
                                      HideLoginPopup();
                                      if (_c.socialUsed == nullptr) return;
                                      _c.socialUsed->Show(data.Type, Guard(_alive, [this, data] {
                                          // Switching to the account that owns the identity.
                                          _c.socialUsed->Hide();
                                          MainPreloader(true);
                                          // The order matters: the old identity is erased first,
                                          // the new one stored next, and RetryAuth comes last so
                                          // that the new start-up finds the identity that owns the
                                          // account.
                                          _c.player->EraseSocial();
                                          _c.player->SetSocialId(data.Type, data.Id);
                                          _c.gameManager->RetryAuth();
                                      }));
                                      return;
                                  }
                                  case ClientResult::Success:
                                      Spinner(false);
                                      HideLoginPopup();
                                      LinkSucceeded(data.Type, data.Id, authorizationScreen, callback);
                                      return;
                                  case ClientResult::Failed: {
                                      Spinner(false);
                                      // The preloader stays up behind the message until the player
                                      // confirms. Confirming does not try the link again; it
                                      // clears the windows and returns control through the
                                      // callback.
                                      MainPreloader(true);
                                      MessagesWindow* messages = _c.messages;
                                      if (messages == nullptr) return;
                                      messages->ErrorMessage_Setup(
                                          UiTextOrKey("network_error"), UiTextOrKey("network_error_text"), UiTextOrKey("ok_text"),
                                          Guard(_alive,
                                                [this, messages, callback] {
                                                    MainPreloader(false);
                                                    messages->ErrorMessage_Close();
                                                    HideLoginPopup();
                                                    Run(callback);
                                                }),
                                          nullptr);
                                      messages->ErrorMessage_Open();
                                      return;
                                  }
                                  default: return;
                              }
                          }));
                  }),
            Guard(_alive, [this, callback] {
                Spinner(false);
                HideLoginPopup();
                Run(callback);
            }));
    } catch (const std::exception& e) {
        // Catches only what is thrown while LoginUser is being called. Answers that arrive on
        // later frames run outside this try block.
        GameLogger::LogError("GameManager.AddSocial", e);
        Spinner(false);
        Run(callback);
    }
}

// Decides whether the one-time reward is due. The test uses the record as it was before the
// refresh: IsUserLinkSocial() is still false on a first link, and fetching the record earlier
// could turn it true and lose the reward. Without a record or a popup the reward step is skipped
// and the data is refreshed directly.
void GameManagerFlows::LinkSucceeded(SocialType type, const std::string& id, AuthorizationScreenType screen,
                                     const Callback& callback) {
    AnalyticsHelper::AuthorizationComplete(ToString(type), ToString(screen));
    const Core::PlayerEntity* record = _c.player->Player();
    if (record == nullptr || record->IsUserLinkSocial() || _c.rewardPopup == nullptr) {
        DataUpdate(type, id, callback);
        return;
    }
    // Copied out of the record because the popup's callback runs later. With a reward of 50, the
    // popup shows 50 and the same 50 is passed to PlayerAnalytics, whatever happens to the record
    // in between.
    const int amount = record->AddSocialReward;
    _c.rewardPopup->Show(UiTextOrKey("login_reward_title"), UiTextOrKey("login_reward_desc"), amount,
                         Guard(_alive, [this, type, id, amount, callback] {
                             PlayerAnalytics([this] { return _c.player->Player(); })
                                 .AccrualCrystals(amount, CurrencyAccrualType::AddSocial);
                             // The refresh waits for the popup's callback, so the preloader does
                             // not cover the reward.
                             DataUpdate(type, id, callback);
                         }));
}

// Refreshes the record, then the currency counters, then runs the caller's callback. The counters
// come after the refresh because they show the new record's amounts.
void GameManagerFlows::DataUpdate(SocialType type, const std::string& id, const Callback& callback) {
    PlayerUpdateData([this, callback, token = std::weak_ptr<bool>(_alive)] {
        if (token.expired()) return;
        if (_c.silentUpdateCurrency) _c.silentUpdateCurrency();
        Run(callback);
    });
    // Does not wait for the server's answer, and also runs when PlayerUpdateData returned at once
    // for lack of a record.
    _c.player->SetSocialId(type, id);
}

// ---------------------------------------------------------------- deletion

void GameManagerFlows::DeleteAccount() {
    if (_c.store != nullptr) _c.store->CloseAllWindows();
    Spinner(true);
    // The result is only logged; the steps below are the same for each answer, a failure included.
    _c.server->DeleteAccount(Guard(_alive, [this](ClientResult result) {
        GameLogger::Log(fmt::format("[Quillon] DeleteAccount: {}", ToString(result)));
        Spinner(false);
        // Wiped before EraseAccount, because that starts the game over and the new start-up must
        // not find the old account's settings.
        if (_c.settings) _c.settings->DeleteAll();
        _c.authorization->Logout();
        EraseAccount();
    }));
}

// RetryAuth must come last: start-up signs in again from the stored identity, which has to be gone
// by then.
void GameManagerFlows::EraseAccount() {
    _c.player->EraseSocial();
    _c.gameManager->RetryAuth();
}

// ---------------------------------------------------------------- the language

void GameManagerFlows::LoadLocalization(const std::string& language) {
    MainPreloader(true);
    if (_c.progress != nullptr) _c.progress->Show();
    _c.bundles->LocalizationRequest(
        language,
        Guard(_alive,
              [this, language] {
                  // The language is set first, the texts are read for it next, and languageChanged
                  // comes last, since the windows it refreshes take their labels from those texts.
                  Core::LanguageHelper::SetCurrentLanguage(language);
                  LibraryUILocalization::Instance().Initialize();
                  if (_c.languageChanged) _c.languageChanged();
                  MainPreloader(false);
                  if (_c.progress != nullptr) _c.progress->Hide();
              }),
        Guard(_alive,
              [this, language](BundlesError error) {
                  Core::CrashReporter::Log(fmt::format(
                      "Ошибка загрузки бандлов. Обработано. Ошибка {}. GameController -> LoadLocalization",
                      BooksBundlesSystem::BundlesErrorName(error)));
                  // Only the progress display is hidden. The main preloader stays up behind the
                  // message until a retry succeeds.
                  if (_c.progress != nullptr) _c.progress->Hide();
                  MessagesWindow* messages = _c.messages;
                  if (messages == nullptr) return;
                  messages->InfoMessage_Setup(UiTextOrKey("bundles_error"), UiTextOrKey("bundles_error_desc"), UiTextOrKey("retry"),
                                              Guard(_alive,
                                                    [this, messages, language] {
                                                        messages->InfoMessage_Close();
                                                        LoadLocalization(language);
                                                    }),
                                              E_UiMessageType::BundleError, nullptr);
                  messages->InfoMessage_Open();
              }),
        Guard(_alive, [this](float) {
            // The reported fraction is ignored: SetCurrentProgress takes no argument, so this call
            // only tells the display to update itself.
            if (_c.progress != nullptr) _c.progress->SetCurrentProgress();
        }));
}

}  // namespace Quillon::Game
