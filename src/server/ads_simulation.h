#pragma once
// The simulated ad network of `quillon-server --ads-simulate`: a rewarded-video and offerwall
// service that behaves like a real mediation network towards the game client, so that every ads
// path of the game can be played on one machine.
//
// The client's ad provider talks to it under /adnet/ (form posts; answers in the game API's
// envelope):
//   adnet/rewarded/load     app_key, user_id (the ad-service user id), player_id (the game's user
//                           id, passed through as the network's custom parameter), placement, and
//                           for "another_gems" book_id, chapter_id. Result 1 with "video_id",
//                           "placement" and "duration_seconds" (how long the video plays); 0 with
//                           "reason" when the network has no video ("no_fill").
//   adnet/rewarded/finish   video_id, outcome ("completed" or "skipped"). A completed video is
//                           confirmed server to server: the network credits the player through
//                           the same rule as api/ads/rewarded-video (GameRules::AdsRewardedVideo),
//                           so the ads secret never leaves the server. Result 1 with "rewarded",
//                           "placement", "amount" (the crystals credited, 0 when the placement
//                           pays nothing now) and "crystals" (the balance); a skipped video
//                           credits nothing. A video finishes once: a second finish is refused.
//   adnet/offerwall/open    app_key, user_id, player_id. Result 1 with "offerwall_id" and
//                           "offers": [{"offer_id", "crystals", "done"}].
//   adnet/offerwall/complete offerwall_id, offer_id. The network adds the offer's crystals to the
//                           player's offerwall balance (GameRules::AdsOfferwall), which the game
//                           credits later through api/user/get-additional-crystals. An offer pays
//                           once per player.
//
// Sessions live in memory (a network's own state, not the game's); at most kMaxSessions are
// kept, the oldest dropped first, and a session older than kSessionSeconds is forgotten. Safe to
// call from the server's worker threads at once.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/api_answer.h"
#include "server/game_rules.h"
#include "server/server_clock.h"

namespace Quillon::Server {

struct AdsSimulationSettings {
    // The application key the client must present; empty accepts any clean key.
    std::string AppKey;
    // How long one video plays, in seconds.
    double VideoSeconds = 5.0;
    struct Offer {
        std::string Id;
        int Crystals = 0;
    };
    std::vector<Offer> Offers{{"offer_puzzle", 12}, {"offer_survey", 8}, {"offer_install", 25}};
};

// One request to the network: the form fields it reads, by name.
struct AdsRequest {
    std::string AppKey, UserId, PlayerId, Placement, BookId, ChapterId;
};

class AdsSimulation {
public:
    static constexpr std::size_t kMaxSessions = 10000;
    static constexpr std::int64_t kSessionSeconds = 3600;

    AdsSimulation(GameRules& rules, const ServerClock& clock, AdsSimulationSettings settings);

    ApiAnswer LoadRewarded(const AdsRequest& request);
    ApiAnswer FinishRewarded(const std::string& videoId, const std::string& outcome);
    ApiAnswer OpenOfferwall(const AdsRequest& request);
    ApiAnswer CompleteOffer(const std::string& offerwallId, const std::string& offerId);

    const AdsSimulationSettings& Settings() const noexcept { return _settings; }
    // The placements the network serves: "daily_gems_0" ... "daily_gems_4" and "another_gems".
    static bool IsKnownPlacement(const std::string& placement);

private:
    struct Session {
        std::string PlayerId, Placement, BookId, ChapterId;
        std::int64_t CreatedAt = 0;
    };
    // Refused when the key or the ids are missing or malformed; nothing when the request may go on.
    std::optional<ApiAnswer> Refused(const AdsRequest& request) const;
    std::string NewSessionId(std::map<std::string, Session>& sessions, std::deque<std::string>& order,
                             Session session);
    void Expire(std::map<std::string, Session>& sessions, std::deque<std::string>& order, std::int64_t now);

    GameRules& _rules;
    const ServerClock& _clock;
    AdsSimulationSettings _settings;
    std::mutex _mutex;
    std::map<std::string, Session> _videos;
    std::deque<std::string> _videoOrder;
    std::map<std::string, Session> _offerwalls;
    std::deque<std::string> _offerwallOrder;
    std::set<std::string> _doneOffers;  // player id + "/" + offer id
};

}  // namespace Quillon::Server
