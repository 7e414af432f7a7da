#pragma once
// Everything the game's start-up needs, made and wired on one view tree: the managers' set-up
// (bundles on the data folder, the game manager with the build-time settings), the sign-in
// providers over this machine's identity service, the outside services, the start-up and account
// windows loaded from resources/ui in their stacking order, the game manager's account flows and
// the LoadingController. The sequence starts with the scene's next Start (the frame loop's first
// frame), or with Begin().
//
// Windows the caller already has (a screen that hosts its own messages window, preloader,
// loader or progress bar) are passed in and used instead of new ones.
//
// Windows, bottom to top: main preloader, loading screen, progress bar, login window, social-used
// message, deletion popup, link popup, web-request loader, sign-in view, messages window (with the
// consent message in its slot).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/desktop_identity_service.h"
#include "app/game_configuration.h"
#include "platform/routine_handle.h"
#include "startup/startup_interfaces.h"

namespace Quillon::Platform {
class ApplicationEvents;
class Clock;
class HttpClient;
class ISettingsStore;
class IUrlOpener;
class Scheduler;
class View;
}  // namespace Quillon::Platform
namespace Quillon::BooksBundlesSystem {
class DownloadProgressController;
}

namespace Quillon::Game {

class DeleteAccountPopup;
class GameAnalyticsService;
class GameManager;
class GameManagerFlows;
class LoadingController;
class LoadingScreen;
class LoginPopupMessage;
class LoginWindow;
class MessagesWindow;
class PreloaderWindow;
class RemoteConfigManager;
class SignInView;
class SocialSdkManager;
class SocialUsedMessage;
class UserConsentMessage;
class WebRequestLoader;

struct GameStartupOptions {
    std::filesystem::path resources;   // the built-in resources (resources/ui layouts)
    std::filesystem::path dataFolder;  // the bundle cache, analytics files
    GameConfiguration configuration;   // the build-time settings (addresses already overridden)
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<Platform::HttpClient> http;
    Platform::Scheduler* scheduler = nullptr;
    const Platform::Clock* clock = nullptr;
    Platform::ApplicationEvents* applicationEvents = nullptr;
    Platform::View* root = nullptr;  // the canvas the windows are added to
    // `--language`: tried at start-up, kept only when its texts came in.
    std::optional<std::string> language;
    // `--identity`: the accounts this machine's networks answer.
    std::vector<std::pair<SocialType, DesktopIdentity>> identities;
    // `--deep-link`: the deferred link of the ad that brought the player.
    std::optional<std::string> deepLink;
    std::string installerPackage = "quillon-desktop";
    std::shared_ptr<Platform::IUrlOpener> urlOpener;
    std::function<void()> keepScreenAwake;
    // What follows start-up (see startup_interfaces.h); may be nullptr.
    IStoreOpener* store = nullptr;
    IAdsStarter* ads = nullptr;
    INotificationsStarter* notifications = nullptr;
    ILinkRewardPopup* rewardPopup = nullptr;  // nullptr: a first link goes on without its reward popup
    std::function<void()> silentUpdateCurrency;
    std::function<void()> languageChanged;
    // Windows the caller's screen already has.
    MessagesWindow* messages = nullptr;
    PreloaderWindow* mainPreloader = nullptr;
    WebRequestLoader* spinner = nullptr;
    BooksBundlesSystem::DownloadProgressController* progress = nullptr;
};

class GameStartup {
public:
    // Nothing, with *error, when a layout is missing or broken.
    static std::unique_ptr<GameStartup> Create(GameStartupOptions options, std::string* error = nullptr);
    ~GameStartup();
    GameStartup(const GameStartup&) = delete;
    GameStartup& operator=(const GameStartup&) = delete;

    LoadingController& Controller() const noexcept { return *_controller; }
    GameManager& Manager() const noexcept { return *_manager; }
    LoginWindow& Login() const noexcept { return *_login; }
    SignInView& SignInPrompt() const noexcept { return *_signIn; }
    SocialUsedMessage& SocialUsed() const noexcept { return *_socialUsed; }
    DeleteAccountPopup& DeletePopup() const noexcept { return *_deletePopup; }
    LoginPopupMessage& LinkPopup() const noexcept { return *_linkPopup; }
    LoadingScreen& Loading() const noexcept { return *_loading; }
    MessagesWindow& Messages() const noexcept { return *_messages; }
    UserConsentMessage& Consent() const noexcept { return *_consent; }
    RemoteConfigManager& RemoteConfig() const noexcept { return *_remoteConfig; }
    SocialSdkManager& SocialSdk() const noexcept { return *_socialSdk; }
    const std::shared_ptr<DesktopIdentityService>& Identities() const noexcept { return _identities; }

private:
    GameStartup() = default;
    bool Build(GameStartupOptions options, std::string* error);
    // Hands each frame's real duration to the engine's performance report.
    void RecordFrames();

    GameStartupOptions _options;
    std::shared_ptr<DesktopIdentityService> _identities;
    std::unique_ptr<SocialSdkManager> _socialSdk;
    std::unique_ptr<RemoteConfigManager> _remoteConfig;
    std::unique_ptr<GameAnalyticsService> _gameAnalytics;
    std::shared_ptr<GameManagerFlows> _flows;
    GameManager* _manager = nullptr;
    LoadingController* _controller = nullptr;
    LoadingScreen* _loading = nullptr;
    LoginWindow* _login = nullptr;
    SocialUsedMessage* _socialUsed = nullptr;
    DeleteAccountPopup* _deletePopup = nullptr;
    LoginPopupMessage* _linkPopup = nullptr;
    std::shared_ptr<SignInView> _signIn;
    MessagesWindow* _messages = nullptr;
    UserConsentMessage* _consent = nullptr;
    std::uint64_t _pauseSubscription = 0;
    Platform::RoutineHandle _frameRoutine;
    std::optional<std::chrono::steady_clock::time_point> _lastFrame;
};

}  // namespace Quillon::Game
