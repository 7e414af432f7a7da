#pragma once
// `GUIController`: the registry of the game's windows through which every screen reaches the
// others, and the decisions taken on the way into the library: at the end of start-up the library
// itself, or on a first launch straight into the starter book; on the way back from a book, which
// reminder popup (if any) to show.
//
// A screen-bound singleton (made in the scene by start-up, or by a test). Windows are installed
// with SetWindows; a window left null is skipped (and logged where it was needed).
//
// The reminder rotation, one step a call of ShowPopupWindow: from None or RateApp the tracking
// step (never shown in this game) gives way to the account step, which shows the link-account
// popup to a player without a linked social account and remembers SocialAuth; from SocialAuth
// the next call remembers None and shows nothing. So the popup comes on the first, third, fifth …
// call.
//
// "launch_date" holds a UTC time as 100-nanosecond ticks since 0001-01-01, stored as a 32-bit
// float (about two hours of precision); an infinite stored value reads as the earliest time.

#include <cstdint>
#include <functional>
#include <string>

#include "core/date_time.h"
#include "network/social_type.h"
#include "platform/singleton.h"
#include "ui/library/library_services.h"

namespace Quillon::BooksBundlesSystem {
class BookPreloader;
}

namespace Quillon::Game {

class BaseWindow;
class BookWindow;
class LibraryWindow;
class MessagesWindow;
class PhotoLibraryWindow;
class StartScreenWindow;
class WebRequestLoader;

enum class PopupWindowType : std::int32_t { None = 0, Tracking = 10, SocialAuth = 20, RateApp = 40 };

// The windows the registry holds (none owned).
struct GUIControllerWindows {
    BaseWindow* MainPreloader = nullptr;
    BooksBundlesSystem::BookPreloader* BookPreloader = nullptr;
    Game::BookWindow* BookWindow = nullptr;
    Game::LibraryWindow* LibraryWindow = nullptr;
    BaseWindow* SettingsLanguage = nullptr;
    Game::WebRequestLoader* WebRequestLoader = nullptr;
    Game::MessagesWindow* MessagesWindow = nullptr;
    IRewardsWindow* AwardWindow = nullptr;
    BaseWindow* WardrobeWindow = nullptr;
    ICurrencyCounters* CurrencyWindow = nullptr;
    Game::PhotoLibraryWindow* PhotoLibraryWindow = nullptr;
    BaseWindow* LoginWindow = nullptr;
    BaseWindow* TrackingAllowingMessage = nullptr;
    BaseWindow* TrackingReminderMessage = nullptr;
    BaseWindow* TrackingInfoMessage = nullptr;
    ILinkAccountPopup* LoginPopupMessage = nullptr;
    BaseWindow* DeleteAccountPopup = nullptr;
    Game::StartScreenWindow* StartScreenWindow = nullptr;
    // The reward popup the offerwall crystals are collected with.
    IRewardPopup* RewardPopup = nullptr;
};

// What the registry asks of the game manager and the settings window (each may be empty).
struct GUIControllerServices {
    // `GameManager.IsFirstLaunch`: true until the first book has been started.
    std::function<bool()> IsFirstLaunch;
    // `GameManager.IsNeedAskIDFA` (false in this game when empty).
    std::function<bool()> IsNeedAskIDFA;
    // `GameManager.AddSocial(socialType, "login_popup")`.
    std::function<void(SocialType)> AddSocial;
    // `SettingsWindow.UpdateLanguage()`.
    std::function<void()> UpdateSettingsLanguage;
};

class GUIController : public Platform::GenericMBSingletone<GUIController> {
public:
    using Action = std::function<void()>;
    static constexpr std::string_view LAUNCH_DATE_KEY = "launch_date";

    void SetWindows(GUIControllerWindows windows) { _windows = windows; }
    const GUIControllerWindows& Windows() const noexcept { return _windows; }
    void SetServices(GUIControllerServices services) { _services = std::move(services); }

    // ---- opening the library
    // The end of start-up: the library, or on a first launch the starter book.
    void ShowStore();
    // Leaving a book; `isFirstLaunch` true runs the starter book instead.
    void ShowStoreFromBook(bool isFirstLaunch = false);
    // From the library to the reading screen: the pre-run action of every book start.
    void LoadStory();
    // Hides the book, rewards, photo album, link-account, login, wardrobe and settings windows.
    void CloseAllWindows();

    // ---- popups
    void ShowPopupWindow();
    PopupWindowType LastPopupWindow() const noexcept { return _lastPopupWindow; }
    // Opens the bonus reward popup when the player holds offerwall crystals (true), else false.
    bool CheckOfferwallReward();
    void ShowTrackingMessage(const std::string& origin, const Action& onEnd);
    void ShowTrackingReminderMessage(const Action& onEnd);

    // ---- languages
    // Reloads the library texts and re-applies the texts of every window.
    void SetUILocalizations();

    // ---- other windows
    void OpenPhotoView(const std::string& bookId);
    void OpenPhotoView(const std::string& bookId, Action onWindowClose);
    void SettingsClick();
    void RewardsClick();
    bool WardrobeEnabled() const;
    void RaycastLock();
    void RaycastUnlock();

    // ---- "launch_date"
    static float ToStoredTicks(const Core::DateTime& utc);
    static Core::DateTime FromStoredTicks(float ticks);
    void StoreLaunchDate();
    Core::DateTime ReadLaunchDate() const;

private:
    void ShowLibraryAfterBuild(bool hideSettings, bool firstShow);
    bool IsFirstLaunch() const;

    GUIControllerWindows _windows;
    GUIControllerServices _services;
    PopupWindowType _lastPopupWindow = PopupWindowType::None;
};

}  // namespace Quillon::Game
