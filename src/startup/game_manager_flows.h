#pragma once
// The game manager's account and language operations as this game carries them out
// (GameManager hands them here, see IGameManagerFlows):
//   PlayerUpdateData   the player record fetched again (the main preloader up; a failure keeps it
//                      up behind the error message, whose retry tries again)
//   AddSocial          sign in with the network, link it on the server; a first link opens the
//                      one-time reward; an identity that belongs to another account offers to
//                      switch to it (SocialUsedMessage), which starts the game over signed in as
//                      that account
//   DeleteAccount      the account deleted on the server; whatever it answers, every stored
//                      setting is wiped, the networks signed out, and EraseAccount
//   EraseAccount       the stored sign-in and the record forgotten, the start-up run again
//   LoadLocalization   the language switch: the stored language changes only once the new texts
//                      are in; a failure keeps the old language and offers a retry

#include <functional>
#include <memory>

#include "app/game_manager.h"
#include "startup/startup_interfaces.h"

namespace Quillon::Platform {
class ISettingsStore;
}
namespace Quillon::BooksBundlesSystem {
class BundlesListManager;
class DownloadProgressController;
}  // namespace Quillon::BooksBundlesSystem

namespace Quillon::Game {

class AuthorizationManager;
class GameServerDataProvider;
class LoginPopupMessage;
class MessagesWindow;
class PlayerManager;
class PreloaderWindow;
class SocialUsedMessage;
class WebRequestLoader;

struct GameManagerFlowsContext {
    GameManager* gameManager = nullptr;
    GameServerDataProvider* server = nullptr;
    PlayerManager* player = nullptr;
    AuthorizationManager* authorization = nullptr;
    BooksBundlesSystem::BundlesListManager* bundles = nullptr;
    std::shared_ptr<Platform::ISettingsStore> settings;
    PreloaderWindow* mainPreloader = nullptr;
    WebRequestLoader* spinner = nullptr;
    MessagesWindow* messages = nullptr;
    BooksBundlesSystem::DownloadProgressController* progress = nullptr;
    LoginPopupMessage* loginPopup = nullptr;
    SocialUsedMessage* socialUsed = nullptr;
    ILinkRewardPopup* rewardPopup = nullptr;
    IStoreOpener* store = nullptr;
    // The currency counters refreshed without animation.
    std::function<void()> silentUpdateCurrency;
    // After a language switch: every window's labels and the library's texts again, and the open
    // book's texts.
    std::function<void()> languageChanged;
};

class GameManagerFlows final : public IGameManagerFlows {
public:
    explicit GameManagerFlows(GameManagerFlowsContext context);
    ~GameManagerFlows() override;

    void PlayerUpdateData(Callback callback) override;
    void AddSocial(SocialType socialType, AuthorizationScreenType authorizationScreen, Callback callback) override;
    void DeleteAccount() override;
    void EraseAccount() override;
    void LoadLocalization(const std::string& language) override;

private:
    void LinkSucceeded(SocialType type, const std::string& id, AuthorizationScreenType screen, const Callback& callback);
    void DataUpdate(SocialType type, const std::string& id, const Callback& callback);
    void HideLoginPopup();
    void MainPreloader(bool show);
    void Spinner(bool show);

    GameManagerFlowsContext _c;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
