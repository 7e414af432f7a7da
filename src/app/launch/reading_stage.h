#pragma once
// What both ways of reading (`quillon --chapter DIR` and `quillon --book ID`) put on screen and
// bind: the reading screen bound to the book runner, the windows over it (main preloader,
// request spinner, messages window), the wardrobe (in the reading screen's wardrobe_slot, under
// the crystal counter), the settings and language windows with the sound switch, the rewards
// window, counter and popups, the notification banner, the rate-the-app opener, the back key,
// the reading screen's shell (reading_stage_shell.h), and the frame's pollers (the shared HTTP
// client, the crystal counter's place). Also the game server served from inside the program,
// which both launches use. The library's screens go over it (stage_library.h).
//
// Built on the current scene after the launch made its game manager; torn down (singletons,
// views, runner bindings) when destroyed.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_configuration.h"
#include "app/launch/reading_stage_shell.h"
#include "services/ads/simulated_ads_service.h"
#include "dev/development_block_controller.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/settings_store.h"
#include "server/game_server.h"
#include "books/rate_app_controller.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/services/url_opener.h"
#include "ui/settings/language_window.h"
#include "ui/settings/notification_banner.h"
#include "ui/settings/settings_window.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_book.h"
#include "ui/reading/reading_screen_layout.h"
#include "ui/rewards/ad_network_views.h"
#include "ui/rewards/currency_bottom_window.h"
#include "ui/rewards/currency_popups_window.h"
#include "ui/rewards/reward_controller.h"
#include "ui/wardrobe/wardrobe_analytics.h"
#include "ui/wardrobe/wardrobe_book.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"
#include "ui/windows/messages_window.h"

namespace Quillon::App {

// The content folder packed into a temporary folder and served on 127.0.0.1 (any free port) by
// the game server library, which is also the content server of the packed bundles. Its players
// are kept in `playersFolder` when one is given (the game's data folder keeps its own server's
// players, so the next launch is a returning player), else in a fresh database every run.
// Stopped with this object, and its temporary folder removed.
class EmbeddedServer {
public:
    static std::unique_ptr<EmbeddedServer> Start(const std::filesystem::path& content,
                                                 const std::filesystem::path& resources, bool logs, std::string* error,
                                                 const std::filesystem::path& playersFolder = {});
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;
    std::string BaseUrl() const;

private:
    EmbeddedServer() = default;
    std::filesystem::path _temp;
    std::unique_ptr<Server::GameServer> _server;
};

// The game's build-time settings installed with the resources (<resources>/game_configuration.json)
// with the game and content servers of this run. Nothing, with *error naming every problem, when
// the file cannot be read.
std::optional<Game::GameConfiguration> ReadGameSettings(const std::filesystem::path& resources, const std::string& server,
                                                        const std::string& cdn, std::string* error);

struct ReadingStageOptions {
    std::filesystem::path resources;  // the built-in resources folder
    // An offscreen script run: every HTTP answer is awaited within the frame that asked for it,
    // and the tap hint counts game time, so a script sees the same frames every run.
    bool scripted = false;
    // Further layouts (resources/ui/<name>.json) put over the reading screen, in this order, under
    // the rewards windows, the main preloader, the request spinner and the messages window.
    std::vector<std::string> windows;
    // What the settings and language windows reach beyond the stage (the launch's account, the
    // offered languages and the language switch); the help and privacy pages and the store page
    // with its days come from the build-time settings.
    Game::ISettingsAccount* account = nullptr;
    std::function<std::vector<std::string>()> availableLanguages;
    std::function<void(const std::string& language)> loadLocalization;
    std::string helpUrl;
    std::string privacyUrl;
    Game::RateAppController::Settings rateApp;
    // The simulated ad network the rewarded videos and the offerwall come from (the game server
    // with --ads-simulate; the embedded server always serves it), and how its videos end.
    std::string adsNetworkUrl;
    // none: the stored setting "ads_mode" ("ok", "skip", "fail"), else ok.
    std::optional<Game::SimulatedAdsMode> adsMode;
    // The keys area is shown (GameManager.EnabledKeys).
    bool enabledKeys = false;
    // `quillon --dev`: the developer panel (resources/ui/developer_panel.json) over those windows,
    // under the messages window, with its DEV button at the screen's left edge.
    bool dev = false;
    // A book run: the chapters' bundles come from the content server the start-up configures
    // after the stage is built (the developer panel's bundle test asks it).
    bool contentServer = false;
    // The ad service is started with the stage; false: whoever runs the stage starts it later
    // (AdsManager::Init).
    bool startAds = true;
};

class ReadingStage {
public:
    // Nothing, with *error, when a layout cannot be read. `settings` must outlive the stage.
    static std::unique_ptr<ReadingStage> Build(Platform::SdlPlatform& platform, Platform::ISettingsStore& settings,
                                               ReadingStageOptions options, std::string* error);
    ~ReadingStage();
    ReadingStage(const ReadingStage&) = delete;
    ReadingStage& operator=(const ReadingStage&) = delete;

    // Loads resources/ui/<layout>.json and puts it over everything on screen so far; removed with
    // the stage. Nothing, with *error, when it cannot be read.
    Platform::View* AddWindow(std::string_view layout, std::string* error);

    // The root of a layout of ReadingStageOptions::windows; nullptr for another name.
    Platform::View* Window(std::string_view layout) const;

    Game::MessagesWindow* Messages() const noexcept { return _messages; }
    // The developer panel of a --dev run; nullptr otherwise.
    Dev::DevelopmentBlockController* DeveloperPanel() const noexcept { return _developerPanel.get(); }
    Game::DialogSystem& Dialog() const noexcept { return *_dialog; }
    Platform::Scheduler& GetScheduler() const noexcept { return _platform.GetScheduler(); }
    Game::WardrobeUIController& Wardrobe() const noexcept { return *_wardrobe; }
    const Game::ReadingScreenViews& Views() const noexcept { return _views; }
    Game::SettingsWindow* Settings() const noexcept { return _settingsWindow; }
    Game::LanguageWindow* Languages() const noexcept { return _languageWindow; }
    Game::NotificationBanner* Banner() const noexcept { return _banner.get(); }
    Platform::IUrlOpener& Urls() const noexcept { return *_urls; }

    // After a language switch: every window refills its fixed texts, and the settings window its
    // language cell.
    void SetUILocalizations();
    Game::CurrencyBottomWindow& Currency() const noexcept { return *_counter; }
    Game::CurrencyPopupsWindow& CurrencyPopups() const noexcept { return *_popups; }
    // The counter and the currency popups listen to the player's balances again (the start-up
    // drops every player listener before it opens the library).
    void SubscribeToPlayerEvents();
    Game::AwardWindow& Rewards() const noexcept { return *_award; }

private:
    ReadingStage(Platform::SdlPlatform& platform, Platform::ISettingsStore& settings, ReadingStageOptions options);
    bool Make(std::string* error);
    bool MakeWardrobe(std::string* error);
    void MakeDeveloperPanel(Platform::View& view);
    void AddPollers();
    bool MakeRewards(std::string* error);

    struct InputBlocker final : Game::IInputBlocker {
        explicit InputBlocker(Game::MessagesWindow*& messages) : _messages(messages) {}
        void RaycastLock() override;
        void RaycastUnlock() override;
        Game::MessagesWindow*& _messages;
    };
    // A script run opens nothing on the desktop: the addresses are logged and recorded.
    struct LoggingUrlOpener final : Platform::IUrlOpener {
        bool Open(std::string_view url) override;
    };
    bool MakeSettings(Platform::Scheduler& scheduler, std::string* error);

    Platform::SdlPlatform& _platform;
    Platform::ISettingsStore& _settings;
    ReadingStageOptions _options;
    Game::LibraryReadingServices _library;
    Game::BundlePhotoPictures _photoPictures;
    Game::MessagesWindow* _messages = nullptr;
    InputBlocker _blocker{_messages};
    std::unique_ptr<Platform::IUrlOpener> _urls;
    Platform::SdlClipboard _clipboard;
    std::unique_ptr<Game::RateAppController> _rateApp;
    Platform::View* _settingsView = nullptr;
    Platform::View* _languageView = nullptr;
    Game::SettingsWindow* _settingsWindow = nullptr;
    Game::LanguageWindow* _languageWindow = nullptr;
    std::unique_ptr<Game::NotificationBanner> _banner;
    Game::ReadingScreenViews _views;
    std::vector<Platform::ViewRef> _windows;
    Game::DialogSystem* _dialog = nullptr;
    std::unique_ptr<Game::BookManagerReadingBook> _book;
    Game::CurrencyBottomWindow* _counter = nullptr;
    Game::CurrencyPopupsWindow* _popups = nullptr;
    Game::AwardWindow* _award = nullptr;
    std::shared_ptr<Game::SimulatedAdsService> _ads;
    std::string _countedUser;  // the player whose balances the counter shows
    std::vector<std::pair<Platform::ViewRef, std::string>> _translatedLabels;  // label, interface-text key
    Platform::SubscriptionId _pauseSubscription = 0;
    std::unique_ptr<Game::BookManagerWardrobeBook> _wardrobeBook;
    Game::PlayerManagerWardrobePlayer _wardrobePlayer;
    Game::DialogSystemWardrobeStory _wardrobeStory;
    Game::InterfaceWardrobeTexts _wardrobeTexts;
    std::unique_ptr<Game::IWardrobePopups> _wardrobePopups;
    Game::WardrobeAnalytics _wardrobeAnalytics;
    Game::WardrobeViews _wardrobeViews;
    Game::WardrobeUIController* _wardrobe = nullptr;
    ReadingStageShell _shell;
    std::vector<Platform::PollerId> _pollers;
    std::unique_ptr<Dev::BundlesListManagerSource> _bundleSource;
    std::unique_ptr<Dev::DevelopmentBlockController> _developerPanel;
};

}  // namespace Quillon::App
