/*
 * Moves the player between start-up, the library and a book by showing and hiding the windows held
 * in `_windows`. Both ways into the library pass two callbacks to LibraryWindow::BuildGrid: the
 * first puts up the main preloader, the second ends in ShowLibraryAfterBuild or, on a first
 * launch, in the starter book with LoadStory as its callback. The callbacks capture `this` and
 * look windows up when they run, so the controller has to outlive them. `_lastPopupWindow` carries
 * the reminder rotation between calls, and the launch date passes through two converters on its
 * way to and from the platform settings.
 */
#include "ui/library/gui_controller.h"

#include <cmath>

#include "app/platform_services.h"
#include "books/library_manager.h"
#include "bundles/book_preloader.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "player/player_manager.h"
#include "ui/library/book_window.h"
#include "ui/library/library_view_helpers.h"
#include "ui/library/library_window.h"
#include "ui/library/photo_library_window.h"
#include "ui/library/start_screen_window.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

// 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
constexpr double kUnixEpochTicks = 621355968000000000.0;
constexpr double kTicksPerMillisecond = 10000.0;
constexpr std::int64_t kPopupAfterMilliseconds = 8LL * 60 * 60 * 1000;

// A template because the registry's windows share no single base: IRewardsWindow and
// ILinkAccountPopup, for instance, are separate interfaces that merely also have Hide().
template <class W>
void HideWindow(W* window) {
    if (window != nullptr) window->Hide();
}

}  // namespace

// An empty service counts as "not a first launch", so ShowStore then opens the ordinary library.
bool GUIController::IsFirstLaunch() const { return _services.IsFirstLaunch && _services.IsFirstLaunch(); }

// ---------------------------------------------------------------- opening the library

void GUIController::ShowStore() {
    LibraryWindow* library = _windows.LibraryWindow;
    if (library == nullptr) {
        GameLogger::LogError("GUIController.ShowStore: no library window");
        return;
    }
    library->BuildGrid([this] { if (_windows.MainPreloader) _windows.MainPreloader->Show(); },
                       [this] {
                           // Asked when the callback runs, not when ShowStore is called.
                           // ShowStoreFromBook instead uses the flag its caller passed in.
                           if (!IsFirstLaunch()) {
                               ShowLibraryAfterBuild(false, true);
                               return;
                           }
                           // Stored before the starter book is run, and on this path alone:
                           // ShowStoreFromBook runs the same book without touching the date.
                           StoreLaunchDate();
                           LibraryManager::Instance().RunDefaultBook([this] { LoadStory(); });
                       });
}

void GUIController::ShowStoreFromBook(bool isFirstLaunch) {
    LibraryWindow* library = _windows.LibraryWindow;
    if (library == nullptr) {
        GameLogger::LogError("GUIController.ShowStoreFromBook: no library window");
        return;
    }
    library->BuildGrid([this] { if (_windows.MainPreloader) _windows.MainPreloader->Show(); },
                       [this, isFirstLaunch] {
                           if (isFirstLaunch) {
                               LibraryManager::Instance().RunDefaultBook([this] { LoadStory(); });
                               return;
                           }
                           ShowLibraryAfterBuild(true, false);
                       });
}

// Needs a non-null LibraryWindow when it runs. Both callers check the pointer before BuildGrid,
// but it is read from `_windows` again here, so the window must stay registered until the callback
// has run.
void GUIController::ShowLibraryAfterBuild(bool hideSettings, bool firstShow) {
    if (_windows.CurrencyWindow) _windows.CurrencyWindow->ShowCounters(true);
    HideWindow(_windows.MainPreloader);
    HideWindow(_windows.BookPreloader);
    if (hideSettings) HideWindow(_windows.SettingsLanguage);
    HideWindow(_windows.BookWindow);
    LibraryWindow* library = _windows.LibraryWindow;
    if (firstShow) {
        library->FirstShow();
    } else {
        // The book info is refreshed before the window is shown, so the player returning from a
        // book does not see the old state first.
        library->UpdateBookInfo();
        library->Show();
    }
}

// On a first launch this runs without ShowLibraryAfterBuild having run, so it has to take down the
// main preloader and the start screen itself. The book preloader goes up before the library is
// hidden, so the library is not removed before its replacement is there.
void GUIController::LoadStory() {
    if (_windows.CurrencyWindow) _windows.CurrencyWindow->HideCounters();
    HideWindow(_windows.MainPreloader);
    if (_windows.BookPreloader) _windows.BookPreloader->Show();
    HideWindow(_windows.LibraryWindow);
    if (_windows.BookWindow) _windows.BookWindow->Show();
    HideWindow(_windows.StartScreenWindow);
}

// Leaves the library, the start screen, both preloaders, the request loader and the reward popup
// as they are.
void GUIController::CloseAllWindows() {
    HideWindow(_windows.BookWindow);
    HideWindow(_windows.AwardWindow);
    HideWindow(_windows.PhotoLibraryWindow);
    HideWindow(_windows.LoginPopupMessage);
    HideWindow(_windows.LoginWindow);
    HideWindow(_windows.WardrobeWindow);
    HideWindow(_windows.SettingsLanguage);
}

// ---------------------------------------------------------------- popups

void GUIController::ShowPopupWindow() {
    if (_lastPopupWindow == PopupWindowType::SocialAuth) {
        _lastPopupWindow = PopupWindowType::None;
        return;
    }
    // None or RateApp: the tracking step first. This game never asks for tracking, so the
    // rotation goes on to the account step in the same call.
    if (_services.IsNeedAskIDFA && _services.IsNeedAskIDFA()) {
        _lastPopupWindow = PopupWindowType::Tracking;
        return;
    }
    // Remembered before the checks below, so the step is used up even when the player is already
    // linked or the popup is missing. The next call then just resets the rotation to None.
    _lastPopupWindow = PopupWindowType::SocialAuth;
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    const bool linked = player != nullptr && player->IsUserLinkSocial();
    if (linked) return;
    if (_windows.LoginPopupMessage == nullptr) {
        GameLogger::LogWarning("GUIController.ShowPopupWindow: no link-account popup");
        return;
    }
    GameLogger::Log("GUIController.ShowPopupWindow: link-account popup");
    _windows.LoginPopupMessage->Show([this](SocialType socialType) {
        if (_services.AddSocial) _services.AddSocial(socialType);
    });
}

// True means the popup was opened, not that the crystals were collected. A missing player, a count
// of zero or less, or a missing popup gives false.
bool GUIController::CheckOfferwallReward() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    if (player == nullptr || player->OfferwallCrystals <= 0) return false;
    IRewardPopup* popup = _windows.RewardPopup;
    if (popup == nullptr) {
        GameLogger::LogWarning("GUIController.CheckOfferwallReward: no reward popup");
        return false;
    }
    IRewardPopup::Content content;
    content.title = UiText("popup_bonus_reward_header_text");
    content.text = UiText("popup_bonus_reward_complete_descr_text");
    // The amount shown is the count at the moment of opening; collecting goes through
    // PlayerManager and does not use this number.
    content.crystals = player->OfferwallCrystals;
    content.showRewardIcon = true;
    // The popup is captured as a raw pointer, so it must live until the request has called back,
    // even if SetWindows installs another one meanwhile.
    auto collect = [this, popup] {
        // Shown before the request starts: if `done` ran inside the call, showing the loader
        // afterwards would leave it up.
        if (_windows.WebRequestLoader) _windows.WebRequestLoader->Show();
        auto done = [this, popup] {
            if (_windows.WebRequestLoader) _windows.WebRequestLoader->Hide();
            popup->Close();
        };
        // The same `done` serves as both callbacks, so whichever one runs hides the loader and
        // closes the popup.
        PlayerManager::Instance().CheckOfferwallReward(done, done);
    };
    // Discarding closes the popup without calling PlayerManager, so a later check opens it again
    // if the player still holds offerwall crystals.
    popup->Open(content, collect, [popup] { popup->Close(); });
    return true;
}

// Shows nothing and runs `onEnd` at once, so a caller that continues from the callback is not held
// up.
void GUIController::ShowTrackingMessage(const std::string& /*origin*/, const Action& onEnd) {
    if (onEnd) onEnd();
}

void GUIController::ShowTrackingReminderMessage(const Action& /*onEnd*/) {}

// ---------------------------------------------------------------- languages

void GUIController::SetUILocalizations() {
    // Comes first because the windows below fill their texts again, and library texts are read
    // through LibraryManager.
    LibraryManager::Instance().LoadLocalizaiton();
    const GUIControllerWindows& w = _windows;
    if (w.LibraryWindow) w.LibraryWindow->InitLocalizations();
    if (w.SettingsLanguage) w.SettingsLanguage->InitLocalizations();
    if (_services.UpdateSettingsLanguage) _services.UpdateSettingsLanguage();
    if (w.MessagesWindow) w.MessagesWindow->InitLocalizations();
    if (w.AwardWindow) w.AwardWindow->InitLocalizations();
    if (w.WardrobeWindow) w.WardrobeWindow->InitLocalizations();
    if (w.BookWindow) w.BookWindow->InitLocalizations();
    if (w.PhotoLibraryWindow) w.PhotoLibraryWindow->InitLocalizations();
    if (w.LoginWindow) w.LoginWindow->InitLocalizations();
    if (w.CurrencyWindow) {
        w.CurrencyWindow->UpdateLocalization();
        w.CurrencyWindow->UpdateLocalization();
    }
    // The reward popup is not among the windows refreshed here; CheckOfferwallReward looks up its
    // title and text anew at each opening.
    for (BaseWindow* prompt : {w.TrackingAllowingMessage, w.TrackingReminderMessage, w.TrackingInfoMessage})
        if (prompt) prompt->InitLocalizations();
    if (w.LoginPopupMessage) w.LoginPopupMessage->InitLocalizations();
    if (w.DeleteAccountPopup) w.DeleteAccountPopup->InitLocalizations();
    if (w.StartScreenWindow) w.StartScreenWindow->InitLocalizations();
}

// ---------------------------------------------------------------- other windows

void GUIController::OpenPhotoView(const std::string& bookId) {
    if (_windows.PhotoLibraryWindow) _windows.PhotoLibraryWindow->Show(bookId);
}

void GUIController::OpenPhotoView(const std::string& bookId, Action onWindowClose) {
    if (_windows.CurrencyWindow) _windows.CurrencyWindow->ShowKeys(false);
    // A static member, set before the window opens so that the callback is in place by then. The
    // overload without a callback leaves it untouched, so a callback set earlier is not replaced
    // by that call.
    PhotoLibraryWindow::onWindowClose = std::move(onWindowClose);
    OpenPhotoView(bookId);
}

void GUIController::SettingsClick() {
    if (_windows.SettingsLanguage) _windows.SettingsLanguage->Show();
}

void GUIController::RewardsClick() {
    if (_windows.AwardWindow) {
        _windows.AwardWindow->Show();
    } else {
        GameLogger::LogWarning("GUIController.RewardsClick: no rewards window");
    }
}

bool GUIController::WardrobeEnabled() const {
    return _windows.WardrobeWindow != nullptr && _windows.WardrobeWindow->IsEnabled();
}

void GUIController::RaycastLock() {
    if (_windows.MessagesWindow) _windows.MessagesWindow->RaycastLock();
}

void GUIController::RaycastUnlock() {
    if (_windows.MessagesWindow) _windows.MessagesWindow->RaycastUnlock();
}

// ---------------------------------------------------------------- "launch_date"

float GUIController::ToStoredTicks(const Core::DateTime& utc) {
    return static_cast<float>(static_cast<double>(utc.ToUnixMilliseconds()) * kTicksPerMillisecond + kUnixEpochTicks);
}

Core::DateTime GUIController::FromStoredTicks(float ticks) {
    // Zero is also what ReadLaunchDate gets when the key is missing, so a date that was never
    // stored reads as DateTime::Min().
    if (std::isinf(ticks) || std::isnan(ticks) || ticks <= 0.0f) return Core::DateTime::Min();
    const double milliseconds = (static_cast<double>(ticks) - kUnixEpochTicks) / kTicksPerMillisecond;
    return Core::DateTime::FromUnixMilliseconds(static_cast<std::int64_t>(milliseconds));
}

void GUIController::StoreLaunchDate() {
    PlatformServices::Settings().SetFloat(LAUNCH_DATE_KEY, ToStoredTicks(Core::DateTimeHelper::UtcNow()));
}

Core::DateTime GUIController::ReadLaunchDate() const {
    return FromStoredTicks(PlatformServices::Settings().GetFloat(LAUNCH_DATE_KEY, 0.0f));
}

}  // namespace Quillon::Game
