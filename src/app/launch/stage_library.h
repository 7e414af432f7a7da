#pragma once
// The library's screens over a reading stage, as a book run and a chapter run both put them up
// (BuildLibraryScreens in the stage's "library_host" window): the library with its carousel,
// restart view and completion screens, the photo album and the first-book chooser, with the
// stage's windows behind them (the rewards window, the counters, the reward popups, rewarded
// videos, the not-enough-keys popup, the spinner, the messages and the settings window). The
// book runner's end of a chapter goes to the library window.
//
// Whoever runs the stage adds what only it has (the book preloader and window, the start-up's
// link-account popup and account-in-use message). Destroy it before the stage.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/launch/library_rewards.h"
#include "app/social_type.h"
#include "ui/library/library_screens.h"
#include "ui/reading/reading_screen_book.h"

namespace Quillon::App {

class ReadingStage;

struct StageLibraryOptions {
    std::filesystem::path resources;  // the built-in resources folder
    // `GameManager.IsFirstLaunch`: the continue banner and where the store opens.
    std::function<bool()> isFirstLaunch;
    // The link-account popup's network (GUIControllerServices::AddSocial); empty: none.
    std::function<void(Game::SocialType)> addSocial;
    Game::ILinkAccountPopup* linkPopup = nullptr;
    Game::ISocialUsedMessage* socialUsed = nullptr;
    BooksBundlesSystem::BookPreloader* bookPreloader = nullptr;
    Game::BookWindow* bookWindow = nullptr;
};

class StageLibrary {
public:
    // Nothing, with *error, when the stage has no "library_host" window or a layout cannot be read.
    static std::unique_ptr<StageLibrary> Build(ReadingStage& stage, StageLibraryOptions options, std::string* error);
    ~StageLibrary();
    StageLibrary(const StageLibrary&) = delete;
    StageLibrary& operator=(const StageLibrary&) = delete;

    const Game::LibraryScreens& Screens() const noexcept { return _screens; }

private:
    explicit StageLibrary(ReadingStage& stage);
    bool Make(StageLibraryOptions options, std::string* error);

    // The not-enough-keys popup of the stage's currency popups.
    class NotEnoughKeys final : public Game::INotEnoughKeys {
    public:
        explicit NotEnoughKeys(Game::CurrencyPopupsWindow& popups) : _popups(popups) {}
        void PopupNotEnoughKeys(bool show) override { _popups.PopupNotEnoughKeys(show); }

    private:
        Game::CurrencyPopupsWindow& _popups;
    };

    ReadingStage& _stage;
    NotEnoughKeys _notEnoughKeys;
    LibraryRewardsWindow _rewardsWindow;
    LibraryCurrencyCounters _counters;
    LibraryRewardPopup _rewardPopup;
    LibraryRewardPopup _techPopup;
    LibraryRewardedAds _rewardedAds;
    Game::LibraryReadingServices _photoShop;
    Game::LibraryScreens _screens;
};

}  // namespace Quillon::App
