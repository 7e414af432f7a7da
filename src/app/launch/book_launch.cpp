// `quillon --book ID`. Contents: the data folder; the launch (services, screens, the start-up
// steps, sign-in, the book start, leaving and the next chapter, the language switch, failures);
// the script's book comment.

#include "app/launch/book_launch.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include "app/device_id_helper.h"
#include "app/game_configuration.h"
#include "app/game_manager.h"
#include "app/interface_language.h"
#include "app/launch/reading_stage.h"
#include "app/notifications/local_notification_handler.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/book_start_services.h"
#include "books/library_manager.h"
#include "bundles/book_preloader.h"
#include "bundles/bundles_list_manager.h"
#include "bundles/download_progress_controller.h"
#include "core/config_parser.h"
#include "core/crash_reporter.h"
#include "core/game_config.h"
#include "core/game_logger.h"
#include "core/json_processor.h"
#include "core/language_helper.h"
#include "network/game_server_data_provider.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/services/data_folder.h"
#include "platform/services/device_id.h"
#include "platform/services/device_locale.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/view_loader.h"
#include "player/player_analytics.h"
#include "player/player_manager.h"
#include "services/analytics_file_services.h"
#include "services/analytics_helper.h"
#include "app/launch/stage_library.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "services/ads/ads_manager.h"
#include "startup/game_startup.h"
#include "ui/accounts/delete_account_popup.h"
#include "startup/loading_controller.h"
#include "startup/startup_interfaces.h"
#include "ui/accounts/login_window.h"
#include "ui/accounts/social_used_message.h"
#include "ui/library/book_window.h"
#include "ui/library/library_screens.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::App {

namespace fs = std::filesystem;
using BooksBundlesSystem::BundlesError;
using BooksBundlesSystem::BundlesListManager;
using Core::GameLogger;
using namespace Game;

namespace {

void PrintError(const std::string& text) { std::fprintf(stderr, "quillon: %s\n", text.c_str()); }

// The start-up's services step starts the ad service once the player agreed and signed in (the
// reading stage installed the network it plays against; it forwards pause and resume itself).
class StartupAds final : public IAdsStarter {
public:
    void Init() override {
        AdsManager& ads = AdsManager::Instance();
        if (!ads.IsEnabled()) ads.Init();
    }
};

// The library's link-account popup and "account already used" message are the start-up's
// windows, made after the library's screens (the start-up comes last).
class StartupLinkPopup final : public ILinkAccountPopup {
public:
    explicit StartupLinkPopup(const std::unique_ptr<GameStartup>& startup) : _startup(startup) {}
    void Show(std::function<void(SocialType)> onSignIn) override {
        if (_startup) _startup->LinkPopup().Show(std::move(onSignIn));
        else GameLogger::LogWarning("quillon: the link-account popup before the start-up");
    }
    void Hide() override {
        if (_startup) _startup->LinkPopup().Hide();
    }
    bool IsShown() const override { return _startup && _startup->LinkPopup().IsEnabled(); }
    void InitLocalizations() override {
        if (_startup) _startup->LinkPopup().InitLocalizations();
    }

private:
    const std::unique_ptr<GameStartup>& _startup;
};

class StartupSocialUsed final : public ISocialUsedMessage {
public:
    explicit StartupSocialUsed(const std::unique_ptr<GameStartup>& startup) : _startup(startup) {}
    void Show(SocialType socialType, std::function<void()> onAccept) override {
        if (_startup) _startup->SocialUsed().Show(socialType, std::move(onAccept));
        else GameLogger::LogWarning("quillon: the account-used message before the start-up");
    }
    void Hide() override {
        if (_startup) _startup->SocialUsed().Hide();
    }

private:
    const std::unique_ptr<GameStartup>& _startup;
};

constexpr std::string_view kFirstLaunchKey = "is_fisrt_launch";

}  // namespace

class BookLaunch::Impl final : public IStoreOpener, public INotificationsStarter {
    // The settings window's account operations in this run.
    class SettingsAccount final : public ISettingsAccount {
    public:
        explicit SettingsAccount(Impl& launch) : _launch(launch) {}
        void AddSocial(SocialType socialType, std::function<void()> callback) override {
            _launch.LinkSocial(socialType, std::move(callback));
        }
        void ShowDeleteAccount() override { _launch.ConfirmDeleteAccount(); }
        void ShowTrackingInfo() override { _launch.Notice("settings_tracking_about", "settings_tracking_text"); }

    private:
        Impl& _launch;
    };

public:
    Impl(Platform::SdlPlatform& platform, BookLaunchOptions options)
        : _platform(platform), _options(std::move(options)), _bookId(_options.bookId) {}

    ~Impl() override {
        if (LibraryManager::InstanceExist()) LibraryManager::Instance().SetServices({});
        if (BookManager::InstanceExist()) BookManager::Instance().SetBookStartServices({});
        if (_notificationPoller != 0) _platform.Loop().RemovePoller(_notificationPoller);
        _notifications.reset();
        AnalyticsHelper::Reset();
        if (PlayerManager::InstanceExist()) PlayerManager::Instance().SetAnalytics(nullptr);
        _startup.reset();
        // The library's screens, the stage (screens, managers, views), then the services, the
        // server and the data.
        _library.reset();
        _stage.reset();
        BundlesListManager::Configure({});
        Core::CrashReporter::SetLogFile("");
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::LanguageHelper::Reset();
        _http.reset();
        _settings.reset();
        _server.reset();
        if (_ownsDataFolder) {
            std::error_code ec;
            fs::remove_all(_dataFolder, ec);
        }
    }

    bool Build(std::string* error) {
        if (!OpenDataFolder(error) || !OpenServers(error)) return false;

        PlatformServices::SetSettings(_settings);
        _http = std::make_shared<Platform::HttpClient>();
        PlatformServices::SetHttp(_http);
        // A script run reads the same screens on every machine: the device language is not asked.
        // A language asked for on the command line is tried by the start-up, and kept only once its
        // texts came in.
        InstallInterfaceLanguage(_options.scripted ? nullptr : std::make_shared<Platform::EnvironmentDeviceLocale>());

        std::optional<GameConfiguration> configuration = ReadGameSettings(_options.resources, _serverUrl, _cdnUrl, error);
        if (!configuration) return false;
        _configuration = *configuration;

        InstallAnalytics();

        Platform::Scene& scene = Platform::Scene::Current();
        _manager = scene.Create<GameManager>("GameManager");
        _manager->SetGameConfiguration(_configuration);

        ReadingStageOptions stage;
        stage.resources = _options.resources;
        stage.scripted = _options.scripted;
        // The library lies over the reading screen, under the preloaders and the messages.
        stage.windows = {"library_host", "book_preloader", "download_progress"};
        stage.adsNetworkUrl = _serverUrl;
        stage.adsMode = _options.adsMode;
        stage.dev = _options.dev;
        stage.contentServer = true;
        stage.startAds = false;  // the start-up does, after the agreement and the sign-in
        stage.account = &_account;
        stage.availableLanguages = [this] { return _manager->AvailableLanguages(); };
        stage.loadLocalization = [this](const std::string& language) { SwitchLanguage(language); };
        stage.helpUrl = _configuration.HelpUrl;
        stage.privacyUrl = _configuration.PrivacyUrl;
        stage.rateApp = {_configuration.DaysCountForRateLater, _configuration.GooglePlayUrl};
        _stage = ReadingStage::Build(_platform, *_settings, std::move(stage), error);
        if (!_stage) return false;
        if (!MakeWindows(error)) return false;

        LibraryServices services;
        services.LockClickPanel = [] {
            if (DialogSystem* dialog = DialogSystem::Instance()) dialog->LockClickPanel();
        };
        services.HideProgressBar = [] { HideProgress(); };
        services.Messages = _stage->Messages();
        services.Scheduler = &_platform.GetScheduler();
        services.DefaultBookId = [this] { return _manager->DefaultStarterBook(); };
        services.GetStarterBook = [this](const std::string& candidate) { return _manager->GetStarterBook(candidate); };
        services.SetIsFirstLaunch = [this](bool first) { _settings->SetInt(kFirstLaunchKey, first ? 1 : 0); };
        services.SetUILocalizations = [] {
            if (GUIController* gui = GUIController::Instance()) gui->SetUILocalizations();
        };
        LibraryManager::Instance().SetServices(std::move(services));
        BookStartServices start;
        start.bookWindow = _bookWindow;
        BookManager::Instance().SetBookStartServices(start);
        InstallBookRunner();
        return StartGame(error);
    }

    // ---- what follows the start-up (IStoreOpener)

    void ShowStore() override {
        _stage->SubscribeToPlayerEvents();
        LibraryManager& library = LibraryManager::Instance();
        if (!_options.bookId.empty()) {
            if (library.FindBook(_bookId) == nullptr) {
                BadBook(fmt::format("the book list of {} has no book \"{}\"", _cdnUrl, _bookId));
                return;
            }
            if (!_options.chapterId.empty() && library.GetInfoChapter(_bookId, _options.chapterId) == nullptr) {
                BadBook(fmt::format("the book \"{}\" has no chapter \"{}\"", _bookId, _options.chapterId));
                return;
            }
            _bookOpened = true;
            MarkLaunched();
            RunBook(_options.chapterId);
            return;
        }
        // The library, or on a first launch the starter book.
        GUIController* gui = GUIController::Instance();
        if (gui == nullptr) {
            BadBook("the library screens are missing");
            return;
        }
        _bookOpened = true;
        GameLogger::Log(fmt::format("[Quillon] start-up done: the store ({})",
                                    _manager->IsFirstLaunch() ? "a first launch: the starter book" : "the library"));
        gui->ShowStore();
    }

    // A book opened straight from the command line counts as the device having run the game (the
    // library's first display does it in the game): a guest signs in silently from now on.
    void MarkLaunched() {
        if (_settings->HasKey("launch_date")) return;
        if (GUIController* gui = GUIController::Instance()) gui->StoreLaunchDate();
    }

    void CloseAllWindows() override {
        if (GUIController* gui = GUIController::Instance()) gui->CloseAllWindows();
    }

    const std::string& ServerUrl() const { return _serverUrl; }
    const std::string& CdnUrl() const { return _cdnUrl; }
    const fs::path& DataFolder() const { return _dataFolder; }
    std::string Failure() const {
        if (!_failure.empty()) return _failure;
        if (!_options.bookId.empty() && !_bookOpened && _startup) {
            const std::string& problem = _startup->Controller().LastProblem();
            return fmt::format("the start-up stopped at its \"{}\" step{}",
                               LoadingController::StepName(_startup->Controller().CurrentStep()),
                               problem.empty() ? std::string() : ": " + problem);
        }
        return {};
    }

private:
    // ---- servers and data

    bool OpenServers(std::string* error) {
        if (!_options.server) {
            // The game's own server keeps its players beside the game's data.
            _server = EmbeddedServer::Start(_options.content, _options.resources, _options.logs, error,
                                            _dataFolder / "embedded-server");
            if (!_server) return false;
            _serverUrl = _server->BaseUrl();
            GameLogger::Log("[Quillon] serving " + _options.content.string() + " at " + _serverUrl);
        } else {
            _serverUrl = *_options.server;
        }
        _cdnUrl = _options.cdn.value_or(_serverUrl);
        return true;
    }

    bool OpenDataFolder(std::string* error) {
        if (_options.dataDir) {
            _dataFolder = *_options.dataDir;
        } else if (_options.scripted) {
            std::random_device device;
            _dataFolder = fs::temp_directory_path() /
                          fmt::format("quillon-book-{}-{:08x}", static_cast<long>(::getpid()), device());
            _ownsDataFolder = true;
        } else {
            auto located = Platform::DataFolder::Locate(std::nullopt, Platform::ProcessEnvironment(), error);
            if (!located) return false;
            _dataFolder = *located;
        }
        Platform::DataFolder folder(_dataFolder);
        if (!folder.EnsureExists(error)) return false;
        _dataFolder = folder.Root();
        // The log file keeps what the logger writes (the requests too); --logs adds the game's lines.
        if (auto log = folder.PathOf("quillon.log")) GameLogger::SetLogFile(log->string());
        if (auto crashLog = folder.PathOf("crash.log")) Core::CrashReporter::SetLogFile(crashLog->string());
        fs::path movedTo;
        std::string why;
        _settings = Platform::SqliteSettingsStore::OpenInDataFolder(folder, &why, &movedTo);
        if (!movedTo.empty()) PrintError(fmt::format("the damaged settings file was kept as {}", movedTo.string()));
        if (!_settings) {
            *error = fmt::format("the stored settings in {} cannot be opened: {}", _dataFolder.string(), why);
            return false;
        }
        if (_options.dataDir || _options.scripted) {
            // The data folder's own device id: the same guest for every run on this folder, a new
            // one for a fresh folder.
            auto source = std::make_shared<Platform::DeviceIdSource>(_dataFolder, std::vector<fs::path>{});
            DeviceIdHelper::SetDeviceIdSource([source] { return source->GetDeviceId(); });
        }
        return true;
    }

    // ---- the windows of a book run

    bool MakeWindows(std::string* error) {
        Platform::Scene& scene = Platform::Scene::Current();
        Platform::Scheduler& scheduler = _platform.GetScheduler();
        Platform::View* host = _stage->Window("library_host");
        Platform::View* preloader = _stage->Window("book_preloader");
        Platform::View* progress = _stage->Window("download_progress");
        if (host == nullptr || preloader == nullptr || progress == nullptr) {
            *error = "the book screens' layouts are missing";
            return false;
        }
        _preloader = scene.Create<BooksBundlesSystem::BookPreloader>("BookPreloader", *preloader, scheduler);
        scene.Create<BooksBundlesSystem::DownloadProgressController>(
            "DownloadProgress", *progress, BooksBundlesSystem::DownloadProgressSettings{},
            [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); });
        _bookWindow = scene.Create<BookWindow>("BookWindow", *_stage->Views().screen, scheduler, *_preloader, &_stage->Dialog());
        StageLibraryOptions library;
        library.resources = _options.resources;
        library.isFirstLaunch = [this] { return _settings->GetInt(kFirstLaunchKey, 1) == 1; };
        // The link-account popup's network: signed in and linked on the server by the game manager.
        library.addSocial = [this](SocialType socialType) { _manager->AddSocial(socialType, AuthorizationScreenType::login_popup); };
        library.linkPopup = &_linkPopup;
        library.socialUsed = &_socialUsed;
        library.bookPreloader = _preloader;
        library.bookWindow = _bookWindow;
        _library = StageLibrary::Build(*_stage, std::move(library), error);
        return _library != nullptr;
    }

    // ---- the start-up

    bool StartGame(std::string* error) {
        GameStartupOptions startup;
        startup.resources = _options.resources;
        startup.dataFolder = _dataFolder;
        startup.configuration = _configuration;
        startup.settings = _settings;
        startup.http = _http;
        startup.scheduler = &_platform.GetScheduler();
        startup.clock = _platform.OffscreenClock();
        startup.applicationEvents = &_platform.Loop().Events();
        startup.root = &_platform.Tree().Root();
        startup.language = _options.language;
        startup.identities = _options.identities;
        startup.deepLink = _options.deepLink;
        // A script run records the addresses the consent message asks to open, and opens nothing.
        if (_options.scripted) startup.urlOpener = std::make_shared<Platform::RecordingUrlOpener>();
        else startup.urlOpener = std::make_shared<Platform::DesktopUrlOpener>();
        startup.store = this;
        startup.ads = &_ads;
        startup.notifications = this;
        _linkReward = std::make_unique<LinkRewardPopup>(_stage->CurrencyPopups());
        startup.rewardPopup = _linkReward.get();
        startup.languageChanged = [this] {
            LibraryManager::Instance().InitLocalization();
            // The library's windows and texts, then every other open window of the stage.
            if (GUIController* gui = GUIController::Instance()) gui->SetUILocalizations();
            _stage->SetUILocalizations();
            BookManager::Instance().LoadLocalization();
        };
        Platform::Scene& scene = Platform::Scene::Current();
        startup.messages = _stage->Messages();
        startup.mainPreloader = scene.FindObjectOfType<PreloaderWindow>();
        startup.spinner = scene.FindObjectOfType<WebRequestLoader>();
        startup.progress = BooksBundlesSystem::DownloadProgressController::Instance();
        _startup = GameStartup::Create(std::move(startup), error);
        if (!_startup) return false;
        // Over the start-up's screens: the progress bar, the loader and the message boxes.
        if (Platform::View* progress = _stage->Window("download_progress")) progress->BringToFront();
        if (auto* loader = scene.FindObjectOfType<WebRequestLoader>(); loader != nullptr && loader->Window() != nullptr)
            loader->Window()->BringToFront();
        if (Platform::View* signIn = _platform.Tree().Root().FindChild("sign_in_view")) signIn->BringToFront();
        // The ad network's own views stay over the spinner shown while a video or the offerwall opens.
        for (const char* adView : {"offerwall", "rewarded_video"}) {
            if (Platform::View* view = _platform.Tree().Root().FindChild(adView)) view->BringToFront();
        }
        if (MessagesWindow* messages = _stage->Messages(); messages != nullptr && messages->Window() != nullptr)
            messages->Window()->BringToFront();
        return true;
    }

    static void ShowProgress() {
        if (auto* progress = BooksBundlesSystem::DownloadProgressController::Instance()) progress->Show();
    }

    static void HideProgress() {
        if (auto* progress = BooksBundlesSystem::DownloadProgressController::Instance()) progress->Hide();
    }
    static void UpdateProgress(float) {
        if (auto* progress = BooksBundlesSystem::DownloadProgressController::Instance()) progress->SetCurrentProgress();
    }
    static void MainPreloader(bool show) {
        if (auto* preloader = Platform::Scene::Current().FindObjectOfType<PreloaderWindow>()) {
            if (show) preloader->Show();
            else preloader->Hide();
        }
    }

    // ---- analytics and notifications

    // Both analytics services write to their files in the data folder; the start-up turns the
    // reports on once the player agreed (LoadingController's outside services).
    void InstallAnalytics() {
        if (!_options.analytics) return;
        InstallFileAnalyticsServices(_dataFolder);
        AnalyticsHelper::SetBundlesUrl(_cdnUrl);
        PlayerManager::Instance().SetAnalytics(
            std::make_shared<PlayerAnalytics>([] { return PlayerManager::Instance().Player(); }));
    }

    // The reminders are rebuilt at the end of the start-up (INotificationsStarter); the ones due show while the game runs.
    void Init(const std::string& bookId) override {
        if (_notifications) return;
        LocalNotificationHandler::Services services;
        services.file = _dataFolder / LocalNotificationsFile::kFileName;
        services.text = [](const std::string& key) {
            auto text = LibraryUILocalization::Instance().GetUiLocaledText(key);
            return text && *text != key ? *text : std::string();
        };
        services.availableBooks = [this] { return _manager->GetAvailableBooks(); };
        services.delaysDays = _manager->GetGameConfiguration().LocalPushNotificationTime;
        Platform::Scheduler& scheduler = _platform.GetScheduler();
        if (_options.scripted) {
            // A script run's clock is its game time, so that what falls due does not depend on the day.
            services.nowSeconds = [&scheduler] { return 1'700'000'000 + scheduler.Time().count() / 1'000'000; };
            services.randomSeed = 1;
        } else {
            _desktopNotifications = std::make_unique<Platform::DesktopNotificationService>();
        }
        _presenter = std::make_unique<DesktopOrBannerPresenter>(_desktopNotifications.get(), _stage->Banner());
        services.presenter = _presenter.get();
        services.notificationOpened = [] { AnalyticsHelper::NotificationOpened(); };
        _notifications = std::make_unique<LocalNotificationHandler>(std::move(services));
        if (_options.openedNotification && !_notifications->MarkOpened(*_options.openedNotification)) {
            PrintError(fmt::format("there is no notification {} (quillon --notifications lists them)",
                                   *_options.openedNotification));
        }
        _notifications->Init(bookId);
        // Collecting the free daily gift schedules the reminder that it can be collected again.
        _stage->Rewards().Controller().SetFreeRewardNotification([this] {
            if (_notifications) _notifications->RegisterFreeRewardNotification();
        });
        _notificationPoller = _platform.Loop().AddPoller([this] {
            if (_notifications) _notifications->Update();
        });
    }


    // ---- the book

    // The book of the command line opens at once, as the library's own starts do.
    void RunBook(const std::string& chapterId) {
        _settings->SetInt(kFirstLaunchKey, 0);
        LibraryManager::Instance().RunBook(
            _bookId, [] { if (GUIController* gui = GUIController::Instance()) gui->LoadStory(); }, chapterId);
    }

    // ---- the language switch

    void SwitchLanguage(const std::string& language) {
        GameLogger::Log("[Quillon] switching the interface language to " + language);
        _manager->LoadLocalization(language);
    }

    // ---- the account from the settings window

    // Linking goes through the game manager as from the start-up's login popup; the settings window
    // comes back when the linking ended, either way.
    void LinkSocial(SocialType socialType, std::function<void()> callback) {
        GameLogger::Log("[Quillon] linking " + ToString(socialType) + " from the settings");
        _manager->AddSocial(socialType, AuthorizationScreenType::settings, std::move(callback));
    }

    void Notice(std::string_view title, std::string_view text, std::function<void()> then = {}) {
        MessagesWindow* messages = _stage->Messages();
        if (messages == nullptr) return;
        messages->InfoMessage_Setup(UiTextOr(title, title), UiTextOr(text, text), UiTextOr("ok_text", "OK"),
                                    [messages, then = std::move(then)] {
                                        messages->InfoMessage_Close();
                                        if (then) then();
                                    },
                                    E_UiMessageType::Info, nullptr);
        messages->InfoMessage_Open();
    }

    // The start-up's account-deletion popup (it deletes on the server and starts over).
    void ConfirmDeleteAccount() {
        if (SettingsWindow* settings = _stage->Settings()) settings->Hide();
        if (_startup) _startup->DeletePopup().Show();
    }

    // ---- failures

    void Failed(const std::string& why) {
        _failure = why;
        PrintError(why);
    }

    // A book or chapter the list lacks: said, and nothing starts (retrying would change nothing).
    void BadBook(const std::string& why) {
        Failed(why);
        MessagesWindow* messages = _stage->Messages();
        if (messages == nullptr) return;
        messages->ErrorMessage_Setup(UiTextOr("error_book_open_title", "Cannot open the book"), why, UiTextOr("ok_text", "OK"),
                                     [messages] { messages->ErrorMessage_Close(); }, nullptr);
        messages->ErrorMessage_Open();
    }

    Platform::SdlPlatform& _platform;
    BookLaunchOptions _options;
    std::string _bookId;  // the book read: --book, else the one the store opened
    bool _bookOpened = false;
    GameConfiguration _configuration;
    std::unique_ptr<GameStartup> _startup;
    std::unique_ptr<EmbeddedServer> _server;
    std::string _serverUrl;
    std::string _cdnUrl;
    fs::path _dataFolder;
    bool _ownsDataFolder = false;
    std::shared_ptr<Platform::ISettingsStore> _settings;
    std::shared_ptr<Platform::HttpClient> _http;
    std::string _failure;
    GameManager* _manager = nullptr;
    BooksBundlesSystem::BookPreloader* _preloader = nullptr;
    std::unique_ptr<ReadingStage> _stage;
    StartupAds _ads;
    StartupLinkPopup _linkPopup{_startup};
    StartupSocialUsed _socialUsed{_startup};
    BookWindow* _bookWindow = nullptr;
    std::unique_ptr<StageLibrary> _library;
    std::unique_ptr<LinkRewardPopup> _linkReward;
    SettingsAccount _account{*this};
    std::unique_ptr<Platform::DesktopNotificationService> _desktopNotifications;
    std::unique_ptr<INotificationPresenter> _presenter;
    std::unique_ptr<LocalNotificationHandler> _notifications;
    Platform::PollerId _notificationPoller{};

public:
    LocalNotificationHandler* Notifications() const { return _notifications.get(); }
};

BookLaunch::BookLaunch(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
BookLaunch::~BookLaunch() = default;

std::unique_ptr<BookLaunch> BookLaunch::Start(Platform::SdlPlatform& platform, const BookLaunchOptions& options,
                                              std::string* error) {
    std::string why;
    auto impl = std::make_unique<Impl>(platform, options);
    if (!impl->Build(&why)) {
        if (error != nullptr) *error = why.empty() ? std::string("the book cannot be opened") : why;
        return nullptr;
    }
    return std::unique_ptr<BookLaunch>(new BookLaunch(std::move(impl)));
}

const std::string& BookLaunch::ServerUrl() const { return _impl->ServerUrl(); }
const std::string& BookLaunch::CdnUrl() const { return _impl->CdnUrl(); }
const fs::path& BookLaunch::DataFolder() const { return _impl->DataFolder(); }
std::string BookLaunch::Failure() const { return _impl->Failure(); }
LocalNotificationHandler* BookLaunch::Notifications() const { return _impl->Notifications(); }

// ---------------------------------------------------------------- the script's book comment

std::optional<ScriptBook> ScriptBookComment(const std::string& scriptText) {
    std::istringstream lines(scriptText);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        if (line[first] != '#') return std::nullopt;  // the first command: no book comment before it
        std::istringstream words(line.substr(first + 1));
        std::string key;
        if (!(words >> key)) continue;
        if (key == "game") {  // the game's start-up, then the store
            ScriptBook game;
            words >> game.language;
            return game;
        }
        if (key != "book:") continue;
        ScriptBook book;
        if (!(words >> book.bookId)) continue;
        words >> book.chapterId;
        return book;
    }
    return std::nullopt;
}

}  // namespace Quillon::App
