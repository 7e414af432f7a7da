#pragma once
// The ad-mediation service as AdsManager drives it: consent, user id, start-up with the
// application key, rewarded videos by placement and the offerwall, and the events the service
// sends back on the main thread. SimulatedAdsService (simulated_ads_service.h) is the one this
// game ships; tests install their own.

#include <functional>
#include <string>

namespace Quillon::Game {

struct AdsServiceEvents {
    // The video closed (after a reward or without one).
    std::function<void()> RewardedVideoAdClosed;
    // The video could not be shown; a closed event follows.
    std::function<void()> RewardedVideoAdShowFailed;
    // The service reports a reward: the placement's name as it sent it and the amount.
    std::function<void(const std::string& placementName, int amount)> RewardedVideoAdRewarded;
    std::function<void()> OfferwallOpened;
    std::function<void()> OfferwallClosed;
    std::function<void()> OfferwallShowFailed;
};

class IAdsService {
public:
    virtual ~IAdsService() = default;
    virtual void SetConsent(bool consent) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Starts the service with the application key; throws when the key is refused.
    virtual void Init(const std::string& appKey) = 0;
    // Rewards are confirmed to the client (true) rather than only to a server.
    virtual void SetClientSideCallbacks(bool clientSide) = 0;
    virtual void SetEvents(AdsServiceEvents events) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;
    virtual void ShowOfferwall() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // The chapter the next "another_gems" video rewards (passed to the network with the request).
    virtual void SetRewardContext(const std::string& bookId, const std::string& chapterId) = 0;
};

}  // namespace Quillon::Game
