#pragma once
// LoadingController takes the game from launch to the library, in this order:
//   1. start (OnStartAction): the screen kept awake, the interface texts from what is there now,
//      the sign-in providers prepared;
//   2. the start-up batch (game configuration, book list, icons) and the game configuration;
//   3. the interface and library texts of the current language, then the book list;
//   4. the agreement check with the game server, and 5. the acceptance through the consent
//      message when the player has not accepted the current version;
//   6. the outside services, once per run (social SDK and its deferred link, remote config, game
//      analytics, the engine's performance reporting, the ads);
//   7. sign-in: silent by the remembered way, else the login window; 8. the server sign-in;
//   9. the player's set-up; 10. the photos the player has; 11. the library.
// Every network step has its message and its retry; StartupInitialization() enters again at
// step 2 (a fresh sign-in: another account, a deleted one, a server that asks for it).
//
// The interface language asked for at launch (`requestedLanguage`, `--language`) is used only
// when the game configuration offers it, and becomes the stored choice only once its texts are
// in; an unknown code is logged and the language follows the device and the configuration.
//
// A screen-bound singleton: its collaborators come in the context at creation; the sequence
// starts when its view starts (the scene's Start).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/social_type.h"
#include "bundles/bundles_error.h"
#include "core/json.h"
#include "network/client_result.h"
#include "platform/routine_handle.h"
#include "platform/singleton.h"
#include "startup/startup_interfaces.h"

namespace Quillon::Platform {
class Scheduler;
}
namespace Quillon::BooksBundlesSystem {
class BundlesListManager;
class DownloadProgressController;
}  // namespace Quillon::BooksBundlesSystem

namespace Quillon::Game {

class AuthorizationManager;
class GameAnalyticsService;
class GameManager;
class GameServerDataProvider;
class LibraryManager;
class LibraryUILocalization;
class LoadingScreen;
class LoginWindow;
class MessagesWindow;
class PlayerManager;
class PreloaderWindow;
class RemoteConfigManager;
class SocialSdkManager;
class WebRequestLoader;

struct LoadingControllerContext {
    Platform::Scheduler* scheduler = nullptr;
    // the managers
    GameManager* gameManager = nullptr;
    BooksBundlesSystem::BundlesListManager* bundles = nullptr;
    GameServerDataProvider* server = nullptr;
    PlayerManager* player = nullptr;
    LibraryManager* library = nullptr;
    LibraryUILocalization* texts = nullptr;
    AuthorizationManager* authorization = nullptr;
    // the windows (any may be absent: its part of the show is skipped)
    LoadingScreen* loadingScreen = nullptr;
    PreloaderWindow* mainPreloader = nullptr;
    WebRequestLoader* spinner = nullptr;
    MessagesWindow* messages = nullptr;
    LoginWindow* loginWindow = nullptr;
    BooksBundlesSystem::DownloadProgressController* progress = nullptr;
    // the outside services
    SocialSdkManager* socialSdk = nullptr;
    RemoteConfigManager* remoteConfig = nullptr;
    GameAnalyticsService* gameAnalytics = nullptr;
    IAdsStarter* ads = nullptr;
    // what follows start-up
    IStoreOpener* store = nullptr;
    INotificationsStarter* notifications = nullptr;
    // the platform's operations
    std::function<void()> keepScreenAwake;
    std::string installerPackage;  // reported once for a new player
    std::optional<std::string> requestedLanguage;
};

class LoadingController : public Platform::GenericMBSingletone<LoadingController> {
public:
    static constexpr const char* CONFIG_PATH = "config";

    explicit LoadingController(LoadingControllerContext context);
    ~LoadingController() override;

    void StartupInitialization();
    void AcceptGDPR();

    // ---- what the sequence stands at (tests, the automation)
    enum class Step { NotStarted, Config, Texts, Consent, Accepting, Services, SignIn, ServerSignIn, Player, Photos, Library, Done };
    Step CurrentStep() const noexcept { return _step; }
    static const char* StepName(Step step);
    int ActualUserConsentVersion() const noexcept { return _actualUserConsentVersion; }
    bool IsNewGdrp() const noexcept { return _isNewGdrp; }
    bool IsNewUser() const noexcept { return _isNewUser; }
    bool IsServicesInit() const noexcept { return _isServicesInit; }
    // The last failure met on the way ("the start-up bundles from URL did not load (...)"); cleared
    // by a sign-in that went through. The message box says it to the player.
    const std::string& LastProblem() const noexcept { return _lastProblem; }
    // How many times the sequence reached the library.
    int LibraryShownCount() const noexcept { return _libraryShown; }

protected:
    void OnStartAction() override;
    void OnDestroyAction() override;

private:
    void LoadConfig();
    void LoadLocalization();
    void CheckUserConsentSendRequest();
    void OpenConsentMessage();
    void SendAcceptance();
    void AcceptanceFailed(ClientResult result);
    void InitializeService(std::function<void()> callback);
    void UserAuthorization();
    void SilentLoginUser();
    void ShowAuthorization();
    void ServerSignIn(const UserSocialData& data, bool afterSilentSignIn);
    void UserInitialization(const Core::JsonNode& node, const UserSocialData& data, bool isFirstLaunch);
    void LoadExtraAssets();
    void ShowLibrary();

    void SetStep(Step step, const char* screenStep);
    void Problem(const std::string& why);
    void ContentProblem(const std::string& why);
    void ServerProblem(const std::string& why);
    void ShowProgress();
    void HideProgress();
    void MainPreloader(bool show);
    void Spinner(bool show);
    void BundlesFailed(const std::string& crashLine, std::function<void()> retry);
    std::string LanguageToLoad() const;

    LoadingControllerContext _c;
    Step _step = Step::NotStarted;
    int _actualUserConsentVersion = 0;
    bool _isNewGdrp = false;
    bool _isNewUser = false;
    bool _isAcceptingGDRP = false;
    bool _isServicesInit = false;
    int _libraryShown = 0;
    std::string _lastProblem;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<Platform::RoutineHandle> _routines;
};

}  // namespace Quillon::Game
