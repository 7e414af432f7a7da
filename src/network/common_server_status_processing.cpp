// The shared handling of a server status that is neither Ok nor Failed: the operation answers
// Failed, and maintenance, a ban, an account moved to another device or a network failure put
// an error message over the main preloader whose button signs the player in again.

#include <string>
#include <string_view>

#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_data_provider_internal.h"
#include "network/game_server_web_client.h"
#include "platform/scene.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"

namespace Quillon::Game {

namespace {

struct ErrorMessageKeys {
    std::string_view title;
    std::string_view text;
    std::string_view button;
    bool eraseSocial;  // the button first forgets the stored sign-in and the record
};

std::string UiText(std::string_view key) {
    return LibraryUILocalization::Instance().GetUiLocaledText(key).value_or(std::string());
}

void ShowErrorMessage(const ErrorMessageKeys& keys) {
    Platform::Scene& scene = Platform::Scene::Current();
    if (auto* preloader = scene.FindObjectOfType<PreloaderWindow>()) preloader->Show();
    MessagesWindow* messages = scene.FindObjectOfType<MessagesWindow>();
    if (messages == nullptr) {
        Core::GameLogger::LogError(std::string("CommonServerStatusProcessing: no messages window for \"") +
                                   std::string(keys.title) + "\"");
        return;
    }
    const bool eraseSocial = keys.eraseSocial;
    messages->ErrorMessage_Setup(
        UiText(keys.title), UiText(keys.text), UiText(keys.button),
        [eraseSocial] {
            // Found again: the window may have been replaced while the message was up.
            if (auto* window = Platform::Scene::Current().FindObjectOfType<MessagesWindow>()) window->ErrorMessage_Close();
            if (eraseSocial) {
                if (IPlayerSession* session = GameServerWebClient::PlayerSession()) session->EraseSocial();
            }
            if (GameManager* manager = GameManager::Instance()) manager->RetryAuth();
            else Core::GameLogger::LogError("CommonServerStatusProcessing: no game manager to sign in again");
        },
        nullptr);
    messages->ErrorMessage_Open();
}

constexpr ErrorMessageKeys kMaintenance{"maintenance", "maintenance_text", "retry", false};
constexpr ErrorMessageKeys kBanned{"user_was_banned", "user_was_banned_text", "retry", false};
constexpr ErrorMessageKeys kAccountUsed{"error_account_used_title", "error_account_used_desc", "ok_text", true};
constexpr ErrorMessageKeys kNetworkError{"network_error", "network_error_text", "retry", false};

// The message of a status; nullptr for the statuses that show none.
const ErrorMessageKeys* MessageFor(GameServerStatus status) {
    switch (status) {
        case GameServerStatus::ServerIsOnMaintenance: return &kMaintenance;
        case GameServerStatus::UserBanned: return &kBanned;
        case GameServerStatus::AccountUsedInAnotherDevice: return &kAccountUsed;
        case GameServerStatus::AnotherServerError: return &kNetworkError;
        default: return nullptr;
    }
}

template <class Callback>
void Process(const Callback& callback, GameServerStatus status) {
    // Every status ends the operation with Failed, so no caller waits behind its loader for an
    // answer that never comes; that includes a status no table knows.
    ProviderDetail::Deliver(callback, ClientResult::Failed, Core::JsonNode::EmptyNode());
    if (const ErrorMessageKeys* keys = MessageFor(status)) ShowErrorMessage(*keys);
}

}  // namespace

void GameServerDataProvider::CommonServerStatusProcessing(const JsonCallback& callback, GameServerStatus serverStatus) {
    Process(callback, serverStatus);
}

void GameServerDataProvider::CommonServerStatusProcessing(const ResultCallback& callback,
                                                          GameServerStatus serverStatus) {
    // The account-moved status is handled here too (it shows the same message as above).
    Process(callback, serverStatus);
}

}  // namespace Quillon::Game
