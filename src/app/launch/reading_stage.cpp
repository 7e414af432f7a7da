// The reading stage shared by the chapter and book launches. Contents: the server inside the
// program; the stage (windows, reading screen, pollers, teardown).

#include "app/launch/reading_stage.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <type_traits>

#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/language_helper.h"
#include "books/book_manager.h"
#include "bundles/bundles_list_manager.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "dev/dev_actions_manager.h"
#include "pack/packer.h"
#include "platform/button_view.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_event_pump.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "player/player_manager.h"
#include "services/ads/ads_manager.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/toggle_extended.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::App {

namespace fs = std::filesystem;
using Core::GameLogger;
using namespace Game;

// ---------------------------------------------------------------- the server inside the program

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const fs::path& content, const fs::path& resources, bool logs,
                                                      std::string* error, const fs::path& playersFolder) {
    // Owned from the first step, so each early return below runs the destructor, which removes
    // whatever the temporary folder holds by then.
    std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
    std::random_device device;
    // The process id and a random number keep the folders of parallel runs apart. Process 4321
    // with the random value 0x1a2b gives quillon-chapter-4321-00001a2b.
    server->_temp =
        fs::temp_directory_path() / fmt::format("quillon-chapter-{}-{:08x}", static_cast<long>(::getpid()), device());
    std::error_code ec;
    fs::create_directories(server->_temp, ec);
    if (ec) {
        *error = fmt::format("cannot make the server's folder {}: {}", server->_temp.string(), ec.message());
        return nullptr;
    }
    // The server is given the packed output and not the source folder, so content is packed anew
    // at each start and later edits of the source do not reach a running server.
    Pack::PackOptions pack;
    pack.source = content;
    pack.output = server->_temp / "content";
    pack.builtInResources = resources;
    const Pack::PackReport report = Pack::Pack(pack);
    if (!report.ok) {
        *error = fmt::format("the content {} cannot be packed for the server: {}", content.string(),
                             report.FailureText());
        return nullptr;
    }
    Server::GameServerOptions options;
    options.Host = "127.0.0.1";
    // Port 0 lets the system pick a free port, so several runs can go side by side. The real
    // number is known only after Start, and BaseUrl asks the server for it.
    options.Port = 0;
    // With a players folder the players' data outlives the run. Without one it lies in the
    // temporary folder and is deleted with it.
    options.DataDir = (playersFolder.empty() ? server->_temp / "data" : playersFolder).string();
    options.ContentDir = pack.output.string();
    options.Threads = 4;
    // Its own ad network too, so that the rewarded videos and the offerwall work without a server.
    options.AdsSimulate = true;
    options.LogRequests = false;
    // The line is a string view without a guaranteed closing zero, so its length is passed to the
    // format explicitly.
    options.Log = [logs](std::string_view line) {
        if (logs) std::fprintf(stderr, "quillon-server: %.*s\n", static_cast<int>(line.size()), line.data());
    };
    server->_server = Server::GameServer::Create(options, nullptr, error);
    if (!server->_server || !server->_server->Start(error)) return nullptr;
    return server;
}

// The server is stopped and destroyed before its folder is removed, so it is not running on files
// that are being deleted. The error code overload keeps a failed removal from throwing out of the
// destructor. A players folder given by the caller lies outside _temp unless the caller put it
// there, and is left alone.
EmbeddedServer::~EmbeddedServer() {
    if (_server) _server->Stop();
    _server.reset();
    std::error_code ec;
    if (!_temp.empty()) fs::remove_all(_temp, ec);
}

std::string EmbeddedServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_server->Port()); }

// ---------------------------------------------------------------- the game's settings

std::optional<GameConfiguration> ReadGameSettings(const fs::path& resources, const std::string& server,
                                                  const std::string& cdn, std::string* error) {
    std::vector<std::string> problems;
    const fs::path settingsFile = resources / "game_configuration.json";
    std::optional<GameConfiguration> configuration = GameConfigurationReader::FromFile(settingsFile.string(), &problems);
    // The reader's problems are joined into one message: the two problems a and b become "a; b".
    if (!configuration) {
        std::string why;
        for (const std::string& problem : problems) why += (why.empty() ? "" : "; ") + problem;
        *error = "the game's settings cannot be read: " + why;
        return std::nullopt;
    }
    // The addresses given by the caller replace whatever the settings file names, so the file's
    // own values for these two are never used by this program's run.
    configuration->LiveServerUrl = server;
    configuration->LiveCdnBundlesUrl = cdn;
    return configuration;
}

// ---------------------------------------------------------------- the stage

void ReadingStage::InputBlocker::RaycastLock() {
    // With no messages window the call is dropped and not remembered, so a lock asked for too
    // early does not take effect later.
    if (_messages != nullptr) _messages->RaycastLock();
}
void ReadingStage::InputBlocker::RaycastUnlock() {
    if (_messages != nullptr) _messages->RaycastUnlock();
}
bool ReadingStage::LoggingUrlOpener::Open(std::string_view url) {
    // An address that cannot be opened is refused; any other is reported as opened although no
    // page appears, so the game follows its success path in a script run.
    if (!Platform::IsOpenableUrl(url)) return false;
    GameLogger::Log("quillon: a script run opens no page; the game asked for " + std::string(url));
    return true;
}

ReadingStage::ReadingStage(Platform::SdlPlatform& platform, Platform::ISettingsStore& settings,
                           ReadingStageOptions options)
    : _platform(platform), _settings(settings), _options(std::move(options)) {}

// Construction has two phases: the constructor only stores its arguments, and Make does everything
// that can fail. When Make fails, the half-built stage is destroyed here, so the destructor has to
// cope with members that were never set. The error pointer may be null.
std::unique_ptr<ReadingStage> ReadingStage::Build(Platform::SdlPlatform& platform, Platform::ISettingsStore& settings,
                                                  ReadingStageOptions options, std::string* error) {
    std::unique_ptr<ReadingStage> stage(new ReadingStage(platform, settings, std::move(options)));
    std::string why;
    if (!stage->Make(&why)) {
        if (error != nullptr) *error = why.empty() ? std::string("the reading screen cannot be built") : why;
        return nullptr;
    }
    return stage;
}

ReadingStage::~ReadingStage() {
    // The pollers go first, because two of them hold this object's address and use its labels and
    // counter.
    for (Platform::PollerId id : _pollers) _platform.Loop().RemovePoller(id);
    _platform.Loop().Input().SetOnBack({});
    // Asking whether the runner exists keeps the teardown from creating one. It is reset first and
    // then loses its pointers to windows and services that are about to be destroyed.
    if (BookManager::InstanceExist()) {
        BookManager& runner = BookManager::Instance();
        runner.Reset();
        runner.SetReadingScreen(nullptr);
        runner.SetCurrencyWindow(nullptr);
        runner.SetCurrencyPopups(nullptr);
        runner.SetRateAppController(nullptr);
        runner.SetLibraryWindow(nullptr);
        runner.SetScheduler(nullptr);
    }
    // Screen objects and managers first (they let go of their views and routines), then the views.
    _developerPanel.reset();
    Platform::TearDownAllSingletons();
    // Zero stands for no subscription, as when building failed before MakeRewards reached that
    // step.
    if (_pauseSubscription != 0) _platform.Loop().Events().Unsubscribe(_pauseSubscription);
    _wardrobe = nullptr;
    _shell.SetWindows({});
    // The wardrobe's controller was given raw pointers to these two objects, so they are released
    // only after the singletons have been torn down.
    _wardrobePopups.reset();
    _wardrobeBook.reset();
    WardrobeLayout::Unload(_wardrobeViews);
    _book.reset();
    for (Platform::ViewRef& view : _windows) {
        // A reference yields null once its view is gone, and a view without a parent is in no
        // tree, so both are skipped.
        if (Platform::View* v = view.Get(); v != nullptr && v->Parent() != nullptr) v->Parent()->RemoveChild(v);
    }
    ReadingScreenLayout::Unload(_views);
}

// The view becomes the last child of the root, so it lies over the windows added before it: the
// order of the calls is the stacking order. The tree owns the view and the stage keeps only a
// reference for the teardown. On failure the error is written without a check, so the pointer must
// not be null.
Platform::View* ReadingStage::AddWindow(std::string_view layout, std::string* error) {
    Platform::ViewLoadResult result = Platform::LoadScreen(_options.resources, layout);
    if (!result.Ok()) {
        *error = result.error;
        return nullptr;
    }
    Platform::View* view = _platform.Tree().Root().AddChild(std::move(result.root));
    _windows.emplace_back(view);
    return view;
}

// Pairs layouts with views by index. This works because Make adds the windows of the options
// before any other, in their order. With the options {a, b}, b is found at index 1, while
// settings_window, which comes after them, gives null. The second bound covers a build that
// stopped halfway through the list.
Platform::View* ReadingStage::Window(std::string_view layout) const {
    for (std::size_t i = 0; i < _options.windows.size() && i < _windows.size(); ++i) {
        if (_options.windows[i] == layout) return _windows[i].Get();
    }
    return nullptr;
}

bool ReadingStage::Make(std::string* error) {
    Platform::Scene& scene = Platform::Scene::Current();
    _platform.Loop().SetScene(&scene);

    // The reading screen at the bottom, the windows over it.
    auto loaded = ReadingScreenLayout::Load(_options.resources, _platform.Tree().Root(), error);
    if (!loaded) return false;
    _views = *loaded;
    for (const std::string& layout : _options.windows) {
        if (AddWindow(layout, error) == nullptr) return false;
    }
    Platform::View* settingsView = AddWindow("settings_window", error);
    // Each load runs only if the one before it succeeded. The first error text is thus kept, and a
    // single check of the last view covers the whole chain.
    Platform::View* languageView = settingsView != nullptr ? AddWindow("language_window", error) : nullptr;
    if (languageView == nullptr) return false;
    _settingsView = settingsView;
    _languageView = languageView;
    // Has to come before the wardrobe and the dialog system are made, since both take the counter
    // and popups created here. Its place in the sequence also puts the rewards windows over the
    // settings and under the preloader and messages.
    if (!MakeRewards(error)) return false;
    Platform::View* developerPanel = _options.dev ? AddWindow("developer_panel", error) : nullptr;
    if (_options.dev && developerPanel == nullptr) return false;
    Platform::View* preloader = AddWindow("preloader_window", error);
    Platform::View* loader = preloader != nullptr ? AddWindow("web_request_loader", error) : nullptr;
    // The ad network's own views lie over the spinner (shown while a video is asked for) and the
    // main preloader (shown while the offerwall is open).
    Platform::View* offerwall = loader != nullptr ? AddWindow("offerwall", error) : nullptr;
    Platform::View* video = offerwall != nullptr ? AddWindow("rewarded_video", error) : nullptr;
    Platform::View* messages = video != nullptr ? AddWindow("messages_window", error) : nullptr;
    Platform::View* banner = messages != nullptr ? AddWindow("notification_banner", error) : nullptr;
    if (banner == nullptr) return false;
    Platform::Scheduler& scheduler = _platform.GetScheduler();
    // The controllers are made only after all the views are in the tree, so a layout that fails to
    // load leaves none of them behind.
    _banner = std::make_unique<NotificationBanner>(*banner, scheduler);
    scene.Create<PreloaderWindow>("MainPreloader", *preloader, scheduler);
    scene.Create<WebRequestLoader>("WebRequestLoader", *loader, scheduler);
    _messages = scene.Create<MessagesWindow>("MessagesWindow", *messages, scheduler);
    scene.Create<OfferwallView>("OfferwallView", *offerwall, scheduler);
    scene.Create<RewardedVideoView>("RewardedVideoView", *video, scheduler);

    BookManager& runner = BookManager::Instance();
    _book = std::make_unique<BookManagerReadingBook>(runner);
    if (!MakeWardrobe(error)) return false;
    DialogSystemServices services;
    // The services hold plain pointers to members of the stage, so the stage has to outlive the
    // dialog system; the destructor tears the singletons down before it releases the book.
    services.book = _book.get();
    services.library = &_library;
    services.player = &_library;
    services.shell = &_shell;
    services.wardrobe = _wardrobe;
    services.views.heroLook = _book.get();
    services.views.optionPrices = _book.get();
    services.views.photoShop = &_library;
    services.views.photoPictures = &_photoPictures;
    services.views.inputBlocker = &_blocker;
    services.views.currencyWindow = _counter;
    services.views.currencyPopups = _popups;
    services.views.text = [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); };
    // Integer division turns the scheduler's time into whole seconds on a fixed base: a count of
    // 2,500,000 gives 1,700,000,002.
    if (_options.scripted) {
        // The tap hint counts game time in a script run, so that it shows on the same frame every run.
        services.nowSeconds = [&scheduler] { return 1'700'000'000 + scheduler.Time().count() / 1'000'000; };
    }
    _dialog = scene.Create<DialogSystem>("DialogSystem", _views, scheduler, &_platform.Sound(), std::move(services));
    if (_dialog == nullptr) {
        *error = "the reading screen's controller could not be made";
        return false;
    }
    BindReadingScreen(*_dialog, runner);
    // The rewards button of the top bar opens the rewards window.
    if (auto* rewards = _views.screen->FindAs<Platform::ButtonView>("top_group/rewards_button")) {
        rewards->SetOnClick([this] { _dialog->RewardsClick_GUIAction(); });
    }
    // The reading screen's own labels in the interface language.
    for (const auto& [path, key] : {std::pair{"top_group/rewards_button/label", "rewards_button"},
                                    std::pair{"top_group/photo_button_normal/label", "reading_photos"},
                                    std::pair{"top_group/photo_button_active/label", "reading_photos"},
                                    std::pair{"bottom_group/wardrobe_button/label", "wardrobe_title"},
                                    std::pair{"tap_on_screen/label", "reading_tap_to_continue"}}) {
        // Only the pairing of label and key is stored here. The text is filled in by a poller,
        // because the interface texts may not be loaded yet. A label missing from the layout is
        // left out.
        if (auto* label = _views.screen->FindAs<Platform::TextView>(path))
            _translatedLabels.emplace_back(Platform::ViewRef(label), key);
    }
    runner.SetScheduler(&scheduler);
    runner.SetPlayerServices(nullptr, nullptr);
    runner.SetCurrencyWindow(_counter);
    runner.SetCurrencyPopups(_popups);
    // Has to exist before the rate controller and the settings window, which both take its
    // address.
    if (_options.scripted) _urls = std::make_unique<LoggingUrlOpener>();
    else _urls = std::make_unique<Platform::DesktopUrlOpener>();
    _rateApp = std::make_unique<RateAppController>(_settings, *_urls, _options.rateApp);
    runner.SetRateAppController(_rateApp.get());
    InstallLibraryBookCatalog();
    // The panel takes the rate controller and the messages window, so it is made only after both.
    if (developerPanel != nullptr) MakeDeveloperPanel(*developerPanel);

    // Needs the URL opener for the window's links and the dialog system for its sound switch,
    // hence its place near the end.
    if (!MakeSettings(scheduler, error)) return false;
    // The dialog system already holds the shell's address, so the windows can be handed to the
    // shell this late, when the settings window finally exists.
    _shell.SetWindows({_counter, _wardrobe, _settingsWindow, _award});

    _platform.Loop().Input().SetOnBack([] {
        // The back key during a video leaves it early: nothing is paid.
        if (auto* video = Platform::Scene::Current().FindObjectOfType<RewardedVideoView>(); video != nullptr && video->IsPlaying()) {
            video->CloseEarly();
            return;
        }
        // Reached only when no video is playing, so one press never both ends a video and leaves
        // the book. Without an active book the key does nothing.
        if (BookManager::Instance().BookIsActive() && DialogSystem::Instance() != nullptr) {
            DialogSystem::Instance()->BackToStore_GUIAction();
        }
    });
    AddPollers();
    return true;
}

void ReadingStage::SubscribeToPlayerEvents() {
    if (_popups != nullptr) _popups->SubscribeToPlayerEvents();
    if (_counter != nullptr) _counter->SubscribeToStoryEvents();
}

bool ReadingStage::MakeSettings(Platform::Scheduler& scheduler, std::string* error) {
    Platform::Scene& scene = Platform::Scene::Current();
    // The lookup runs at each call instead of storing a text, so windows that ask again after a
    // language switch get the new language.
    const UiTextLookup text = [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); };
    const auto current = [] { return Core::LanguageHelper::CurrentLanguage(); };
    LanguageWindowServices languages;
    languages.availableLanguages = _options.availableLanguages;
    languages.currentLanguage = current;
    languages.loadLocalization = _options.loadLocalization;
    languages.text = text;
    // Made before the settings window, which receives a pointer to it.
    _languageWindow = scene.Create<LanguageWindow>("LanguageWindow", *_languageView, scheduler, std::move(languages));
    SettingsServices services;
    // Fetched at each call, since the player's record can arrive or change after the window was
    // made.
    services.player = [] { return static_cast<const Core::PlayerEntity*>(PlayerManager::Instance().Player()); };
    services.deviceIdMd5 = [] { return DeviceIdHelper::GetDeviceIdMd5(); };
    services.availableLanguages = _options.availableLanguages;
    services.currentLanguage = current;
    services.helpUrl = _options.helpUrl;
    services.privacyUrl = _options.privacyUrl;
    services.clipboard = &_clipboard;
    services.urls = _urls.get();
    services.account = _options.account;
    services.text = text;
    _settingsWindow = scene.Create<SettingsWindow>("SettingsWindow", *_settingsView, scheduler, std::move(services),
                                                   _languageWindow);
    if (_settingsWindow == nullptr || _languageWindow == nullptr) {
        *error = "the settings windows could not be made";
        return false;
    }
    // The sound switch of the settings window mutes the reading screen.
    if (Platform::View* slot = _settingsWindow->SoundSlot()) {
        Platform::ViewLoadResult result = Platform::LoadScreen(_options.resources, "sound_toggle");
        if (!result.Ok()) {
            *error = result.error;
            return false;
        }
        Platform::View* toggle = slot->AddChild(std::move(result.root));
        scene.Create<ToggleExtended>("ToggleExtended", *toggle, _settings, *_dialog);
    }
    return true;
}

// Windows are found through the scene, so a new one needs no entry here as long as it derives from
// BaseWindow. The reading screen's own labels are not covered; a poller keeps those up to date.
void ReadingStage::SetUILocalizations() {
    for (BaseWindow* window : Platform::Scene::Current().FindObjectsOfType<BaseWindow>()) window->InitLocalizations();
    if (_settingsWindow != nullptr) _settingsWindow->UpdateLanguage();
}

bool ReadingStage::MakeWardrobe(std::string* error) {
    // In the reading screen's slot under the crystal counter, so that the counter shows over it.
    Platform::View* slot = _views.screen->Find("wardrobe_slot");
    // Without the slot the wardrobe is placed directly on the reading screen.
    auto loaded = WardrobeLayout::Load(_options.resources, slot != nullptr ? *slot : *_views.screen, error);
    if (!loaded) return false;
    _wardrobeViews = *loaded;
    _wardrobeBook = std::make_unique<BookManagerWardrobeBook>(BookManager::Instance());
    // Dereferencing a pointer yields a reference type, so the reference is stripped to name the
    // popups class itself. _popups is dereferenced here, which requires that MakeRewards has
    // already run.
    _wardrobePopups = std::make_unique<NotEnoughGemsWardrobePopups<std::remove_reference_t<decltype(*_popups)>>>(*_popups);
    WardrobeServices services;
    services.book = _wardrobeBook.get();
    services.player = &_wardrobePlayer;
    services.story = &_wardrobeStory;
    services.texts = &_wardrobeTexts;
    services.popups = _wardrobePopups.get();
    services.analytics = &_wardrobeAnalytics;
    services.currencyWindow = _counter;
    services.inputBlocker = &_blocker;
    _wardrobe = Platform::Scene::Current().Create<WardrobeUIController>("WardrobeUIController", _wardrobeViews,
                                                                       _platform.GetScheduler(), services);
    if (_wardrobe == nullptr) {
        *error = "the wardrobe's controller could not be made";
        return false;
    }
    return true;
}

void ReadingStage::MakeDeveloperPanel(Platform::View& view) {
    Dev::DevelopmentServices services;
    services.messages = _messages;
    services.settings = &_settings;
    services.quit = [this] {
        if (Platform::SdlEventPump* events = _platform.Events()) events->RequestQuit();
        else GameLogger::LogWarning("quillon --dev: an offscreen run does not quit; the run goes on");
    };
    services.completeChapter = [] {
        if (BookManager::Instance().BookIsActive()) BookManager::Instance().CompleteChapter();
        else GameLogger::LogWarning("quillon --dev: no chapter is being read");
    };
    services.rateApp = _rateApp.get();
    services.notEnoughGems = [this] { _popups->PopupNotEnoughGems(true); };
    services.notEnoughKeys = [this] { _popups->PopupNotEnoughKeys(true); };
    // The ad service's offerwall and a rewarded video for a placement (the simulated network's).
    services.offerwall = [] { AdsManager::Instance().ShowOfferwall(); };
    services.rewardedVideo = [](const std::string& placement) {
        if (auto parsed = ParseAdsPlacementName(placement)) AdsManager::Instance().ShowRewardedVideo(*parsed);
        else GameLogger::LogError("quillon --dev: \"" + placement + "\" is no video placement");
    };
    // Has to happen before services is moved into the controller at the end, because its members
    // cannot be relied on after that. The panel and the manager thus quit in the same way.
    Dev::DevActionsManager::Instance().SetQuit(services.quit);
    services.clearServerData = [] { Dev::DevActionsManager::Instance().ClearServerData(); };
    services.requestResource = [] { Dev::DevActionsManager::Instance().RequestResource(); };
    services.parts.getParts = [] { return BookManager::Instance().GetParts(); };
    services.parts.changeCurrentPart = [](const std::string& part) { BookManager::Instance().ChangeCurrentPart(part); };
    // The running chapter's presets: its heroes, then its actors, each path once.
    services.presets = [] {
        Dev::PresetList presets;
        const Core::ChapterConfig* config = BookManager::Instance().StoryConfiguration();
        // With no chapter configuration the list is empty, so the panel can ask at any time.
        if (config == nullptr) return presets;
        std::vector<std::string> paths;
        for (const auto& [id, path] : config->Characters) paths.push_back(path);
        for (const auto& [id, actor] : config->Actors) paths.push_back(actor.CharacterPreset);
        std::set<std::string> seen;
        for (const std::string& path : paths) {
            // insert reports false for a path already seen. The paths a, empty, b, a therefore
            // give a and b, in that order.
            if (path.empty() || !seen.insert(path).second) continue;
            // A preset that cannot be loaded is left out, and the rest are still listed.
            if (auto preset = Core::ObjectLoader::LoadResource<CharacterPreset>(path)) presets.push_back(std::move(preset));
        }
        return presets;
    };
    services.scheduler = &_platform.GetScheduler();
    // A book run loads its chapters' bundles from the content server; a chapter run reads files.
    if (_options.contentServer || !BooksBundlesSystem::BundlesListManager::Configuration().bundlesBaseUrl.empty()) {
        // Kept as a member because the services take only a plain pointer to it; the destructor
        // releases the panel explicitly, ahead of the members.
        _bundleSource = std::make_unique<Dev::BundlesListManagerSource>();
        services.bundles = _bundleSource.get();
    }
    services.bookId = [] { return BookManager::Instance().CurrentBookId(); };
    services.chapterId = [] {
        // Before the book has a save there is no chapter to name, and the id is empty.
        const auto save = BookManager::Instance().SavedDataForBook();
        return save != nullptr ? save->LastChapterId : std::string();
    };
    _developerPanel = std::make_unique<Dev::DevelopmentBlockController>(view, std::move(services));
}

void ReadingStage::AddPollers() {
    const bool scripted = _options.scripted;
    _pollers.push_back(_platform.Loop().AddPoller([scripted] {
        Platform::HttpClient& http = PlatformServices::Http();
        if (!scripted) {
            PlatformServices::PollHttp();
            return;
        }
        // A script run waits for every answer within the frame that asked (at most 15 s), so
        // the frames a script sees do not depend on how fast the server answers.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        http.Poll();
        // The pending count is read again after each poll, so a request sent by an answer's
        // handler is also waited for in this frame. The limit covers the whole chain and not each
        // request. The steady clock keeps it unaffected by changes of the system time.
        while (http.PendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            http.WaitForActivity(20);
            http.Poll();
        }
    }));
    // The screen's labels follow the interface texts: loaded with the start-up bundles, changed by a
    // language switch.
    _pollers.push_back(_platform.Loop().AddPoller([this] {
        // Until the texts are loaded the labels keep what the layout gave them.
        if (!LibraryUILocalization::Instance().IsInitialized()) return;
        for (const auto& [view, key] : _translatedLabels) {
            auto* label = view.GetAs<Platform::TextView>();
            if (label == nullptr) continue;
            // A key without a text leaves the label as it is, and an unchanged text is not set
            // again, so this can run each frame without touching the label.
            if (auto text = LibraryUILocalization::Instance().GetUiLocaledText(key); text && label->Text() != *text)
                label->SetText(*text);
        }
    }));
    // The counter shows the balances of the player signed in, from the first frame the record is there.
    _pollers.push_back(_platform.Loop().AddPoller([this] {
        const std::string user = PlayerManager::Instance().CurrentUserId();
        // The user is marked as counted only once the record is there. If u1 signs in and the
        // record arrives ten frames later, the counter is refreshed once, in that later frame; a
        // switch to u2 refreshes it again.
        if (user == _countedUser || PlayerManager::Instance().Player() == nullptr) return;
        _countedUser = user;
        _counter->SilentUpdateCurrency();
    }));
}

bool ReadingStage::MakeRewards(std::string* error) {
    // The rewards window over the reading screen, the counter over it, the popups over both.
    Platform::View* award = AddWindow("award_window", error);
    Platform::View* counter = award != nullptr ? AddWindow("currency_bottom_window", error) : nullptr;
    Platform::View* popups = counter != nullptr ? AddWindow("currency_popups_window", error) : nullptr;
    if (popups == nullptr) return false;
    // The reading screen's own place for the counter gives way to the counter window.
    if (Platform::View* place = _views.screen->Find("currency")) place->Hide();

    Platform::Scene& scene = Platform::Scene::Current();
    Platform::Scheduler& scheduler = _platform.GetScheduler();
    _counter = scene.Create<CurrencyBottomWindow>("CurrencyBottomWindow", *counter, scheduler, _options.enabledKeys);
    _award = scene.Create<AwardWindow>("AwardWindow", *award, scheduler);
    _popups = scene.Create<CurrencyPopupsWindow>("CurrencyPopupsWindow", *popups, scheduler);

    // The controller belongs to the award window. The reference is handed on to the counter below,
    // which therefore relies on that window staying alive.
    RewardController& rewards = _award->Controller();
    rewards.SetCurrencyPopups(_popups);
    // Without a game manager the controller keeps the offerwall range it already has.
    if (const GameManager* game = GameManager::Instance()) {
        const GameConfiguration& configuration = game->GetGameConfiguration();
        rewards.SetOfferwallRange(configuration.TaskMinRewardCount, configuration.TaskMaxRewardCount);
    }
    rewards.SetBundlesLoading([] {
        using BooksBundlesSystem::BundlesListManager;
        // Existence is checked first, so a run without a bundles manager answers false instead of
        // asking one for its state.
        return BundlesListManager::InstanceExist() && BundlesListManager::Instance().IsLoadActive();
    });
    // The offerwall's crystals the server holds for the player are credited (and animated) on the
    // next balance refresh.
    // One check a frame: the popups window (on every balance refresh) and the rewards window (on
    // coming back from the offerwall) may both ask in the same frame.
    auto checking = std::make_shared<bool>(false);
    // Both windows get a copy of this function, and the shared flag makes the copies act as one.
    // If both call in one frame with 30 crystals waiting, the first sends the check and the second
    // returns. With no player or no waiting crystals nothing is sent.
    auto checkOfferwall = [checking, &scheduler] {
        const Core::PlayerEntity* player = PlayerManager::Instance().Player();
        if (*checking || player == nullptr || player->OfferwallCrystals <= 0) return;
        *checking = true;
        // The flag is cleared by the next frame and not by the answer, so a check that fails does
        // not block later ones.
        scheduler.NextFrame([checking] { *checking = false; });
        PlayerManager::Instance().CheckOfferwallReward([] { GameLogger::Log("quillon: offerwall crystals credited"); },
                                                       [] { GameLogger::LogWarning("quillon: the offerwall check failed"); });
    };
    rewards.SetOfferwallRewardCheck(checkOfferwall);
    _popups->SetOfferwallRewardCheck(checkOfferwall);
    _popups->SetOpenRewardsAction([this] { _award->Show(); });
    _counter->SetRewardController(&rewards);
    // Comes after the popups and the counter are made, because a missing one would be passed over
    // without a message.
    SubscribeToPlayerEvents();
    _pauseSubscription = _platform.Loop().Events().SubscribePause([this](bool paused) {
        AdsManager::Instance().ApplicationOnPaused(paused);
        _award->Controller().OnApplicationPause(paused);
    });
    // No local notifications in this program: the free gift schedules none.

    AdsManager& ads = AdsManager::Instance();
    // Without a network address no ad service is installed here, and the mode setting is not read.
    if (!_options.adsNetworkUrl.empty()) {
        // The mode from the options wins over the stored setting, and Ok is the fallback. With no
        // option, a stored skip gives skip, while a misspelt value is logged and leaves Ok.
        SimulatedAdsMode mode = SimulatedAdsMode::Ok;
        if (_options.adsMode) {
            mode = *_options.adsMode;
        } else if (const std::string stored = _settings.GetString(SimulatedAdsService::kModeSettingKey); !stored.empty()) {
            if (auto parsed = ParseSimulatedAdsMode(stored)) mode = *parsed;
            else GameLogger::LogWarning("quillon: the setting ads_mode \"" + stored + "\" is not ok, skip or fail");
        }
        _ads = std::make_shared<SimulatedAdsService>(_options.adsNetworkUrl, mode);
        ads.SetService(_ads);
        ads.SetAppKey("quillon-desktop");
        // The service and the key are set before Init, and a manager that is already enabled is
        // not initialized a second time.
        if (_options.startAds && !ads.IsEnabled()) ads.Init();
    }
    return true;
}

}  // namespace Quillon::App
