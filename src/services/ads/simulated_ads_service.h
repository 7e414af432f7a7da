#pragma once
// The ad service of this game: the simulated ad network that `quillon-server --ads-simulate`
// serves under /adnet/ (see src/server/ads_simulation.h for its protocol).
//
// A rewarded video: ShowRewardedVideo asks the network for a video (adnet/rewarded/load), plays
// it on the full-screen video view found in the current scene (IRewardedVideoScreen: a few
// seconds with a progress bar, a close only at the end), then tells the network how it ended
// (adnet/rewarded/finish). On a completed video the network confirms the reward to the game
// server, which credits the player; its answer carries the crystals credited, and the service
// raises RewardedVideoAdRewarded(placement, amount) and then RewardedVideoAdClosed. A skipped
// video, or one the server pays nothing for, raises only RewardedVideoAdClosed. A network that
// cannot be reached, refuses or has no video raises RewardedVideoAdShowFailed, then
// RewardedVideoAdClosed. The client never sees the ads secret: crediting is server to server.
//
// The offerwall: ShowOfferwall lists the network's offers (adnet/offerwall/open) on the offerwall
// view (IOfferwallScreen) and raises OfferwallOpened; a tap on an offer completes it
// (adnet/offerwall/complete: the network adds its crystals to the player's offerwall balance on
// the server, credited later through PlayerManager::CheckOfferwallReward); the view's close
// raises OfferwallClosed.
//
// Modes (the `--ads` flag, or the "ads_mode" setting): Ok plays videos as above; Skip gives every
// video up early (the view leaves at kSkipShare of it, as a player who gives up; the network is
// told "skipped"); Fail makes every show
// fail without asking the network.
//
// The player id the network passes on with its confirmation is the game's user id (the
// network's custom parameter); the ad-service user id is the one AdsManager sets (the MD5 form of
// the device id).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"
#include "services/ads/i_ads_service.h"

namespace Quillon::Game {

enum class SimulatedAdsMode { Ok, Skip, Fail };
std::string_view ToString(SimulatedAdsMode mode) noexcept;
// "ok", "skip", "fail"; nothing for anything else.
std::optional<SimulatedAdsMode> ParseSimulatedAdsMode(std::string_view text) noexcept;

// One answer of the network: ok with the envelope's result entity, or why it failed.
struct AdnetAnswer {
    bool Ok = false;
    Core::JsonNode Entity;
    std::string Error;
    int Result() const { return Entity["result"].AsInt(); }
};

class SimulatedAdsService final : public IAdsService {
public:
    // The stored setting that chooses the mode when no flag does.
    static constexpr std::string_view kModeSettingKey = "ads_mode";
    // Share of the video a Skip mode watches before it closes.
    static constexpr double kSkipShare = 0.4;

    using TextSource = std::function<std::string()>;
    // `networkUrl`: the network's base address (the game server's with --ads-simulate), no
    // trailing "/". `playerId` defaults to PlayerManager's user id.
    SimulatedAdsService(std::string networkUrl, SimulatedAdsMode mode, TextSource playerId = {});
    ~SimulatedAdsService() override;

    void SetConsent(bool consent) override { _consent = consent; }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void Init(const std::string& appKey) override;
    void SetClientSideCallbacks(bool clientSide) override { _clientSide = clientSide; }
    void SetEvents(AdsServiceEvents events) override { _events = std::move(events); }
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placementName) override;
    void ShowOfferwall() override;
    void OnApplicationPause(bool paused) override { _paused = paused; }

    void SetRewardContext(const std::string& bookId, const std::string& chapterId) override;
    void SetMode(SimulatedAdsMode mode) noexcept { _mode = mode; }
    SimulatedAdsMode Mode() const noexcept { return _mode; }

    // For measurements: requests sent to the network so far, and whether one is in flight.
    std::int64_t RequestsSent() const noexcept { return _requests; }
    bool Busy() const noexcept { return _busy; }

private:
    using Answer = std::function<void(const AdnetAnswer& answer)>;
    void Post(std::string_view path, std::vector<std::pair<std::string, std::string>> fields, Answer answer);
    void Played(const std::string& videoId, const std::string& placement, bool completed);
    void ShowFailed();
    std::string PlayerId() const;

    std::string _networkUrl;
    SimulatedAdsMode _mode;
    TextSource _playerId;
    AdsServiceEvents _events;
    std::string _userId;
    std::string _appKey;
    std::string _bookId, _chapterId;
    bool _consent = false;
    bool _clientSide = false;
    bool _initialized = false;
    bool _paused = false;
    bool _busy = false;
    std::int64_t _requests = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
