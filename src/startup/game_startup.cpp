/*
 * Builds everything the start-up needs and connects it: first the windows, then the managers, the
 * outside services, the account flows and pause handling, and last the LoadingController that runs
 * the sequence. Windows and some managers belong to the scene or are singletons, while the outside
 * services belong to GameStartup and are handed on as plain pointers. Build stops at the first
 * failure and Create then discards the half-built object. The destructor takes back the hooks that
 * were placed in objects which may outlive it.
 */
#include "startup/game_startup.h"

#include <fmt/format.h>

#include <chrono>

#include "accounts/authorization_manager.h"
#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "books/library_manager.h"
#include "bundles/bundles_list_manager.h"
#include "bundles/download_progress_controller.h"
#include "core/game_logger.h"
#include "network/game_server_data_provider.h"
#include "platform/application_events.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/services/settings_store.h"
#include "platform/view.h"
#include "platform/view_loader.h"
#include "player/player_manager.h"
#include "services/analytics_file_services.h"
#include "services/analytics_helper.h"
#include "services/game_analytics_service.h"
#include "services/remote_config.h"
#include "services/social_sdk_manager.h"
#include "startup/game_manager_flows.h"
#include "startup/loading_controller.h"
#include "ui/accounts/account_window_support.h"
#include "ui/accounts/delete_account_popup.h"
#include "ui/accounts/loading_screen.h"
#include "ui/accounts/login_window.h"
#include "ui/accounts/sign_in_view.h"
#include "ui/accounts/social_used_message.h"
#include "ui/accounts/user_consent_message.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

namespace fs = std::filesystem;

// Either returns a fully built start-up or null with the reason in `error`. Build writes its
// reason without checking the pointer, so it gets a local string and the caller may pass null. On
// failure the unique_ptr destroys the partly built object, so the destructor must cope with
// members that were never set.
std::unique_ptr<GameStartup> GameStartup::Create(GameStartupOptions options, std::string* error) {
    std::unique_ptr<GameStartup> startup(new GameStartup());
    std::string why;
    if (!startup->Build(std::move(options), &why)) {
        if (error != nullptr) *error = why;
        return nullptr;
    }
    return startup;
}

// Measures one frame and schedules itself for the next, so a single call keeps it running. The
// first call has no earlier time and only stores one; frames at 10.000 and 10.016 seconds then
// record 0.016. The steady clock keeps changes of the system time out of the durations.
void GameStartup::RecordFrames() {
    const auto now = std::chrono::steady_clock::now();
    if (_lastFrame) EngineAnalyticsSwitch::RecordFrame(std::chrono::duration<double>(now - *_lastFrame).count());
    _lastFrame = now;
    _frameRoutine = _options.scheduler->NextFrame([this] { RecordFrames(); });
}

GameStartup::~GameStartup() {
    // Stopped first, because the scheduled call captures this object.
    _frameRoutine.Stop();
    // Flushed while the report file is still set; the next line clears its path.
    EngineAnalyticsSwitch::Flush();
    EngineAnalyticsSwitch::SetReportFile({});
    // The identity service is shared with AuthorizationManager and can outlive this object, so it
    // must not keep the sign-in view.
    if (_identities) _identities->SetPrompt(nullptr);
    // Zero means Build never subscribed. The subscribed callback holds a plain pointer to
    // _socialSdk, so it has to go before that member is destroyed.
    if (_pauseSubscription != 0 && _options.applicationEvents != nullptr)
        _options.applicationEvents->Unsubscribe(_pauseSubscription);
    // Looked up again rather than taken from _manager, because the scene may already have
    // destroyed the manager.
    if (GameManager* manager = GameManager::Instance()) {
        manager->SetFlows(nullptr);
        manager->SetRetryAuthAction(nullptr);
        manager->SetPauseHooks({});
    }
}

bool GameStartup::Build(GameStartupOptions options, std::string* error) {
    _options = std::move(options);
    // These four are used without further checks below. Other options, such as the clock, the ads
    // or the data folder, may be missing and are tested where they matter.
    if (_options.root == nullptr || _options.scheduler == nullptr || !_options.settings || !_options.http) {
        *error = "the start-up needs a view tree, a scheduler, the stored settings and the HTTP client";
        return false;
    }
    Platform::Scene& scene = Platform::Scene::Current();
    Platform::Scheduler& scheduler = *_options.scheduler;

    // ---- the windows
    auto load = [&](std::string_view name) -> Platform::View* {
        Platform::ViewLoadResult result = Platform::LoadScreen(_options.resources, name);
        if (!result.Ok()) {
            *error = result.error;
            return nullptr;
        }
        return _options.root->AddChild(std::move(result.root));
    };
    // A window passed in the options is used as it is; only a missing one is loaded and created.
    // The progress display, spinner and messages window follow the same rule.
    PreloaderWindow* preloader = _options.mainPreloader;
    if (preloader == nullptr) {
        Platform::View* view = load("preloader_window");
        if (view == nullptr) return false;
        preloader = scene.Create<PreloaderWindow>("MainPreloader", *view, scheduler);
    }
    Platform::View* loadingView = load("loading_screen");
    if (loadingView == nullptr) return false;
    _loading = scene.Create<LoadingScreen>("LoadingScreen", *loadingView, scheduler);
    BooksBundlesSystem::DownloadProgressController* progress = _options.progress;
    if (progress == nullptr) {
        Platform::View* view = load("download_progress");
        if (view == nullptr) return false;
        progress = scene.Create<BooksBundlesSystem::DownloadProgressController>(
            "DownloadProgress", *view, BooksBundlesSystem::DownloadProgressSettings{},
            [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); });
        // Create can give null here; the controller that already exists is then used instead.
        if (progress == nullptr) progress = BooksBundlesSystem::DownloadProgressController::Instance();
    }
    Platform::View* loginView = load("login_window");
    // Each load is tried only if the one before it succeeded, so `error` keeps the first failure
    // and the single check of linkView covers all four.
    Platform::View* socialUsedView = loginView != nullptr ? load("social_used_message") : nullptr;
    Platform::View* deleteView = socialUsedView != nullptr ? load("delete_account_popup") : nullptr;
    Platform::View* linkView = deleteView != nullptr ? load("login_popup_message") : nullptr;
    if (linkView == nullptr) return false;
    _login = scene.Create<LoginWindow>("LoginWindow", *loginView, scheduler);
    _socialUsed = scene.Create<SocialUsedMessage>("SocialUsedMessage", *socialUsedView, scheduler);
    // The manager is looked up when the player confirms, not now: GameManager may not exist yet at
    // this point.
    _deletePopup = scene.Create<DeleteAccountPopup>("DeleteAccountPopup", *deleteView, scheduler, [] {
        if (GameManager* manager = GameManager::Instance()) manager->DeleteAccount();
    });
    _linkPopup = scene.Create<LoginPopupMessage>("LoginPopupMessage", *linkView, scheduler);
    WebRequestLoader* spinner = _options.spinner;
    if (spinner == nullptr) {
        Platform::View* view = load("web_request_loader");
        if (view == nullptr) return false;
        spinner = scene.Create<WebRequestLoader>("WebRequestLoader", *view, scheduler);
    }
    // Over the spinner: the network's view is answered while the sign-in waits for it.
    Platform::View* signInView = load("sign_in_view");
    if (signInView == nullptr) return false;
    SignInView* prompt = scene.Create<SignInView>("SignInView", *signInView, scheduler);
    // The empty deleter lets the identity service share the view without ever destroying it.
    _signIn = std::shared_ptr<SignInView>(prompt, [](SignInView*) {});  // the scene owns it
    _messages = _options.messages;
    if (_messages == nullptr) {
        Platform::View* view = load("messages_window");
        if (view == nullptr) return false;
        _messages = scene.Create<MessagesWindow>("MessagesWindow", *view, scheduler);
    }
    // The consent message lives inside the messages window, so its layout goes into that window's
    // slot and not under the root as the others do.
    Platform::View* slot = _messages->UserConsentMessageSlot();
    Platform::ViewLoadResult consentLayout = Platform::LoadScreen(_options.resources, "user_consent_message");
    if (slot == nullptr || !consentLayout.Ok()) {
        *error = slot == nullptr ? "the messages window has no consent slot" : consentLayout.error;
        return false;
    }
    Platform::View* consentView = slot->AddChild(std::move(consentLayout.root));
    auto consent = std::make_unique<UserConsentMessage>(*consentView, _options.urlOpener,
                                                        _options.configuration.PrivacyUrl,
                                                        _options.configuration.TermsOfServiceUrl);
    // The plain pointer is taken before the move, since ownership passes to the messages window on
    // the next line.
    _consent = consent.get();
    _messages->SetUserConsentMessage(std::move(consent));

    // ---- the managers
    _manager = GameManager::Instance();
    // An existing manager is kept, so state it already holds survives and there is only one in the
    // scene.
    if (_manager == nullptr) _manager = scene.Create<GameManager>("GameManager");
    _manager->SetGameConfiguration(_options.configuration);
    _manager->SetScheduler(&scheduler);

    BooksBundlesSystem::BundlesListManagerContext bundles;
    bundles.bundlesBaseUrl = _options.configuration.LiveCdnBundlesUrl;
    bundles.dataFolder = _options.dataFolder;
    bundles.settings = _options.settings;
    bundles.http = _options.http;
    bundles.scheduler = &scheduler;
    bundles.clock = _options.clock;
    bundles.applicationEvents = _options.applicationEvents;
    // Configured before the flows and the controller are given its Instance() below.
    BooksBundlesSystem::BundlesListManager::Configure(std::move(bundles));
    AnalyticsHelper::SetBundlesUrl(_options.configuration.LiveCdnBundlesUrl);

    _identities = std::make_shared<DesktopIdentityService>(_options.settings, _signIn);
    // Identities given in the options are registered before AuthorizationManager receives the
    // service, so they are in place for the first sign-in.
    for (const auto& [network, identity] : _options.identities) _identities->SetGivenIdentity(network, identity);
    AuthorizationManager::Instance().Configure(AuthorizationManager::Setup{
        _identities, _options.configuration.GoogleWebClientId, [] { return PlayerManager::Instance().LastSocialId(); }});

    // ---- the outside services
    // The engine's own analytics stay off until the player agreed (start-up turns the performance
    // reporting on); while on, every frame's real duration goes into its report.
    EngineAnalyticsSwitch::DisableEngineAnalytics();
    if (!_options.dataFolder.empty()) EngineAnalyticsSwitch::SetReportFile(_options.dataFolder / "performance.jsonl");
    // Takes the first time stamp and starts the loop that runs until the destructor stops it.
    RecordFrames();
    const std::string userId = DeviceIdHelper::GetDeviceIdMd5();
    // A copy, because the analytics factory below captures it and may be called after Build
    // returns.
    const fs::path data = _options.dataFolder;
    // Without a data folder the events path is empty and the SDK writes no event file.
    _socialSdk = std::make_unique<SocialSdkManager>(
        std::make_shared<DesktopSocialSdk>(scheduler, data.empty() ? fs::path() : data / "social_sdk.jsonl",
                                           _options.deepLink),
        _options.settings);
    RemoteConfigManager::Context remote;
    remote.http = _options.http;
    remote.scheduler = &scheduler;
    remote.contentServerUrl = _options.configuration.LiveCdnBundlesUrl;
    remote.userId = userId;
    remote.applyValues = [](bool isNewUser) {
        if (GameManager* manager = GameManager::Instance()) manager->ApplyABCohort(isNewUser);
    };
    _remoteConfig = std::make_unique<RemoteConfigManager>(std::move(remote));
    std::vector<GameAnalyticsCredentials> credentials;
    for (const auto& entry : _options.configuration.GameAnalyticsCredentials)
        credentials.push_back(GameAnalyticsCredentials{entry.first, entry.second});
    // The factory ignores its argument, so services made for different keys write to the same
    // file. Without a data folder it makes none.
    _gameAnalytics = std::make_unique<GameAnalyticsService>(
        std::move(credentials), userId, [data](const std::string&) -> std::shared_ptr<IGameAnalyticsService> {
            if (data.empty()) return nullptr;
            return std::make_shared<FileGameAnalyticsService>(data / std::string(FileGameAnalyticsService::kFileName));
        });

    // ---- the account flows and the pause handling
    ILinkRewardPopup* reward = _options.rewardPopup;
    GameManagerFlowsContext flows;
    flows.gameManager = _manager;
    flows.server = &GameServerDataProvider::Instance();
    flows.player = &PlayerManager::Instance();
    flows.authorization = &AuthorizationManager::Instance();
    flows.bundles = &BooksBundlesSystem::BundlesListManager::Instance();
    flows.settings = _options.settings;
    flows.mainPreloader = preloader;
    flows.spinner = spinner;
    flows.messages = _messages;
    flows.progress = progress;
    flows.loginPopup = _linkPopup;
    flows.socialUsed = _socialUsed;
    flows.rewardPopup = reward;
    flows.store = _options.store;
    flows.silentUpdateCurrency = _options.silentUpdateCurrency;
    flows.languageChanged = _options.languageChanged;
    _flows = std::make_shared<GameManagerFlows>(std::move(flows));
    // Must precede any account or language operation, because GameManager passes those on to the
    // flows.
    _manager->SetFlows(_flows);

    GameManager::PauseHooks hooks;
    hooks.isLoadActive = [] { return BooksBundlesSystem::BundlesListManager::Instance().IsLoadActive(); };
    // Set only when there is an ads service; otherwise the hook stays empty.
    if (_options.ads != nullptr) hooks.adsOnPause = [ads = _options.ads](bool paused) { ads->ApplicationOnPaused(paused); };
    const Platform::Clock* clock = _options.clock;
    // Whole seconds, rounded down: a reading of 1999 ms gives 1. Without a clock the steady clock
    // is used, whose starting point is arbitrary, so only the difference between two readings has
    // a meaning.
    hooks.nowSeconds = [clock]() -> std::int64_t {
        if (clock != nullptr) return std::chrono::duration_cast<std::chrono::seconds>(clock->Now()).count();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    hooks.hasPlayerRecord = [] { return PlayerManager::Instance().Player() != nullptr; };
    _manager->SetPauseHooks(std::move(hooks));
    if (_options.applicationEvents != nullptr) {
        // The manager hears of a pause before the social SDK does. Events that come before
        // SocialSdkManager::Initialize do no harm there, since it ignores them until then.
        _pauseSubscription = _options.applicationEvents->SubscribePause([sdk = _socialSdk.get()](bool paused) {
            if (GameManager* manager = GameManager::Instance()) manager->OnApplicationPause(paused);
            sdk->OnApplicationPause(paused);
        });
    }

    // ---- the start-up itself
    LoadingControllerContext context;
    context.scheduler = &scheduler;
    context.gameManager = _manager;
    context.bundles = &BooksBundlesSystem::BundlesListManager::Instance();
    context.server = &GameServerDataProvider::Instance();
    context.player = &PlayerManager::Instance();
    context.library = &LibraryManager::Instance();
    context.texts = &LibraryUILocalization::Instance();
    context.authorization = &AuthorizationManager::Instance();
    context.loadingScreen = _loading;
    context.mainPreloader = preloader;
    context.spinner = spinner;
    context.messages = _messages;
    context.loginWindow = _login;
    context.progress = progress;
    // The three services are lent as plain pointers and stay owned by this object.
    context.socialSdk = _socialSdk.get();
    context.remoteConfig = _remoteConfig.get();
    context.gameAnalytics = _gameAnalytics.get();
    context.ads = _options.ads;
    context.store = _options.store;
    context.notifications = _options.notifications;
    context.keepScreenAwake = _options.keepScreenAwake;
    context.installerPackage = _options.installerPackage;
    context.requestedLanguage = _options.language;
    // Created last because its context points to nearly everything built above. Null means the
    // scene already has a controller, and Build then fails instead of running two start-ups side
    // by side.
    _controller = scene.Create<LoadingController>("LoadingController", std::move(context));
    if (_controller == nullptr) {
        *error = "a start-up is already running in this scene";
        return false;
    }
    // This is how erasing or switching an account starts the game over. The controller is looked
    // up on each call, so a request made after it is gone does nothing.
    _manager->SetRetryAuthAction([] {
        if (LoadingController* controller = LoadingController::Instance()) controller->StartupInitialization();
    });
    return true;
}

}  // namespace Quillon::Game
