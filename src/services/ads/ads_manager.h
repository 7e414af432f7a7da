#pragma once
// The game's way to the ad-mediation service: rewarded videos that pay crystals, and the
// offerwall, whose crystals the game server credits. A process-wide singleton made on first use.
// Screens never talk to the ad service: they ask for a video for a placement and listen to the
// two events.
//
// Entry points:
//   - start-up: install the service (SetService; the run builds a SimulatedAdsService for the
//     network it plays against), then Init() once. Init reads the application key from the game
//     configuration (GameManager) when there is one, else the key given to SetAppKey. Any failure
//     leaves IsEnabled() false and the game runs on without ads.
//   - a screen that offers a video (the rewards window, the chapter-complete screen's extra
//     reward): check IsEnabled(); add listeners to WasRewarded and RewardedNotAvailableOrClosed
//     (they are never removed by the manager: remove yours when either arrives); then
//     ShowRewardedVideo(placement). For AdsPlacementName::another_gems (the chapter-complete
//     screen's extra reward) name the chapter it rewards first: SetRewardContext(bookId, chapterId);
//     the server pays it once per completed chapter.
//   - the game manager forwards pause and resume (ApplicationOnPaused).
//
// On a reward the manager opens the reward popup (IAdsRewardPopups, found in the current scene)
// with the amount the service reports; its collect button credits the crystals through
// PlayerManager::IncrementCrystals(amount, RewardedAds), so the counter animates to the balance
// the server now holds, and raises WasRewarded. A daily placement is also taken off the player's
// list of today's videos (RemoveDailyAds). Without a reward popup in the scene the crystals are
// credited at once. Only the last request is remembered; a second request replaces the first.

#include <functional>
#include <memory>
#include <string>

#include "platform/singleton.h"
#include "player/game_event.h"
#include "services/ads/ads_placement_name.h"
#include "services/ads/i_ads_service.h"

namespace Quillon::Game {

class AdsManager : public Platform::SimpleSingletone<AdsManager> {
public:
    // ---- entry points
    void Init();
    void ApplicationOnPaused(bool paused);
    void ShowRewardedVideo(AdsPlacementName placement);
    void ShowOfferwall();
    // The completed chapter the next another_gems video rewards.
    void SetRewardContext(const std::string& bookId, const std::string& chapterId);

    bool IsEnabled() const noexcept { return isEnabled; }
    // True from a video request until it is reported as not available or closed. The rewards
    // window reads and clears it on resume.
    bool RewardedShown = false;
    AdsPlacementName LastPlacement() const noexcept { return lastAdsPlacementName; }

    // Raised when the network paid a video: its reward popup waits to be collected, and
    // WasRewarded follows the collection (the video's close comes in between).
    GameEvent<AdsPlacementName> RewardPaid;
    // Raised when a reward has been collected.
    GameEvent<AdsPlacementName> WasRewarded;
    // Raised when no video could be shown, when a video closed, and when the offerwall opened.
    GameEvent<AdsPlacementName> RewardedNotAvailableOrClosed;

    // ---- parts installed from outside
    void SetService(std::shared_ptr<IAdsService> service) { _service = std::move(service); }
    IAdsService* Service() const noexcept { return _service.get(); }
    // The key used when no game configuration is loaded.
    void SetAppKey(std::string appKey) { _appKey = std::move(appKey); }
    // The remote-config string "offerwall_app", logged when the offerwall opens (none: "").
    using TextSource = std::function<std::string()>;
    void SetOfferwallAppSource(TextSource source) { _offerwallApp = std::move(source); }

private:
    friend class Platform::SimpleSingletone<AdsManager>;
    AdsManager() = default;

    void Setup();
    void NotRewarded(AdsPlacementName placement);
    void OnRewarded(const std::string& placementName, int amount);
    void SubscribeToServiceEvents();
    std::string AppKey() const;

    std::shared_ptr<IAdsService> _service;
    std::string _appKey;
    TextSource _offerwallApp;
    bool isEnabled = false;
    AdsPlacementName lastAdsPlacementName = AdsPlacementName::daily_gems_0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
