/*
 * Puts the library's screens over a reading stage and connects them to the GUI controller and the
 * book manager. Build wraps the stage's windows in the members, then Make gathers pointers to
 * them, has BuildLibraryScreens make the screens and registers the results. The controller and the
 * manager then hold pointers into this object, which the destructor takes back.
 */
#include "app/launch/stage_library.h"

#include "app/launch/reading_stage.h"
#include "books/book_manager.h"
#include "platform/scene.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::App {

using namespace Game;

// Both reward popups share the stage's currency popups and differ only in the flag.
StageLibrary::StageLibrary(ReadingStage& stage)
    : _stage(stage),
      _notEnoughKeys(stage.CurrencyPopups()),
      _rewardsWindow(stage.Rewards()),
      _counters(stage.Currency()),
      _rewardPopup(stage.CurrencyPopups(), false),
      _techPopup(stage.CurrencyPopups(), true) {}

std::unique_ptr<StageLibrary> StageLibrary::Build(ReadingStage& stage, StageLibraryOptions options, std::string* error) {
    std::unique_ptr<StageLibrary> library(new StageLibrary(stage));
    // On failure the half-made library is destroyed here, and its destructor clears the
    // registrations.
    if (!library->Make(std::move(options), error)) return nullptr;
    return library;
}

StageLibrary::~StageLibrary() {
    // InstanceExist is asked first, so teardown does not call Instance() when there is no manager.
    if (BookManager::InstanceExist()) BookManager::Instance().SetLibraryWindow(nullptr);
    if (GUIController* gui = GUIController::Instance()) {
        // Empty structs replace the pointers to members and the function that captures this.
        gui->SetWindows({});
        gui->SetServices({});
    }
}

// error must not be null: a missing host writes to it unchecked.
bool StageLibrary::Make(StageLibraryOptions options, std::string* error) {
    Platform::View* host = _stage.Window("library_host");
    if (host == nullptr) {
        *error = "the reading stage has no library_host window for the library's screens";
        return false;
    }
    Platform::Scene& scene = Platform::Scene::Current();
    LibraryWindowServices library;
    library.NotEnoughKeys = &_notEnoughKeys;
    library.AnotherReward = &_rewardPopup;
    library.TechReward = &_techPopup;
    library.Ads = &_rewardedAds;
    // Copied, because the GUI services below take the same function by move.
    library.IsFirstLaunch = options.isFirstLaunch;
    library.SocialUsedMessage = options.socialUsed;
    GUIControllerWindows windows;
    windows.LoginPopupMessage = options.linkPopup;
    windows.MainPreloader = scene.FindObjectOfType<PreloaderWindow>();
    windows.BookPreloader = options.bookPreloader;
    windows.BookWindow = options.bookWindow;
    windows.WebRequestLoader = scene.FindObjectOfType<WebRequestLoader>();
    windows.MessagesWindow = _stage.Messages();
    windows.AwardWindow = &_rewardsWindow;
    windows.CurrencyWindow = &_counters;
    windows.RewardPopup = &_rewardPopup;
    // The settings window opens from the library too, and follows a language switch.
    windows.SettingsLanguage = _stage.Settings();
    auto screens = BuildLibraryScreens(options.resources, *host, _stage.GetScheduler(), &_photoShop, std::move(library),
                                       windows, error);
    if (!screens) return false;
    _screens = *screens;
    GUIControllerServices gui;
    gui.IsFirstLaunch = std::move(options.isFirstLaunch);
    gui.AddSocial = std::move(options.addSocial);
    gui.UpdateSettingsLanguage = [this] {
        // The window is looked up at each call, and none is tolerated.
        if (SettingsWindow* settings = _stage.Settings()) settings->UpdateLanguage();
    };
    // Needs _screens filled, so it follows the build; an earlier failure returns before anything
    // is registered here.
    _screens.gui->SetServices(std::move(gui));
    BookManager::Instance().SetLibraryWindow(_screens.library);
    return true;
}

}  // namespace Quillon::App
