/*
 * Simulates a rewarded-video and offerwall network in memory and pays the player through
 * GameRules. LoadRewarded and OpenOfferwall check the request and file a session under a fresh id;
 * FinishRewarded and CompleteOffer look that id up and pass the stored player to the game rules,
 * so the closing call needs no player id. One mutex guards both session maps, their order queues
 * and the set of finished offers. It is released before a GameRules call, so a slow storage write
 * does not hold up other ad requests.
 */
#include "server/ads_simulation.h"

#include <openssl/crypto.h>

#include <array>

#include <fmt/format.h>

#include "server/random_id.h"
#include "server/request_text.h"

namespace Quillon::Server {

using Core::JsonNode;

namespace {

constexpr std::array<std::string_view, 6> kPlacements{"daily_gems_0", "daily_gems_1", "daily_gems_2",
                                                      "daily_gems_3", "daily_gems_4", "another_gems"};

// The size test comes first because CRYPTO_memcmp reads the same number of bytes from both texts;
// its running time does not depend on where they differ.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// The rules and the clock are held by reference and must outlive this object.
AdsSimulation::AdsSimulation(GameRules& rules, const ServerClock& clock, AdsSimulationSettings settings)
    : _rules(rules), _clock(clock), _settings(std::move(settings)) {}

bool AdsSimulation::IsKnownPlacement(const std::string& placement) {
    for (std::string_view known : kPlacements)
        if (placement == known) return true;
    return false;
}

// UserId is checked for form but not stored; the session and the credit use PlayerId.
std::optional<ApiAnswer> AdsSimulation::Refused(const AdsRequest& request) const {
    if (!IsCleanId(request.AppKey)) return ApiAnswer::Fail("missing or malformed app_key");
    if (!_settings.AppKey.empty() && !SameText(request.AppKey, _settings.AppKey))
        return ApiAnswer::Fail("unknown app_key");
    if (!IsCleanId(request.UserId)) return ApiAnswer::Fail("missing or malformed user_id");
    if (!IsCleanId(request.PlayerId)) return ApiAnswer::Fail("missing or malformed player_id");
    return std::nullopt;
}

// Drops sessions from the oldest end until the front one is live and younger than kSessionSeconds
// and the map is below kMaxSessions. Finished videos leave their id in the queue, so an id without
// a session is just popped. With 10000 sessions the front one goes even if it is fresh; at an age
// of exactly 3600 seconds it goes too.
void AdsSimulation::Expire(std::map<std::string, Session>& sessions, std::deque<std::string>& order,
                           std::int64_t now) {
    while (!order.empty()) {
        auto it = sessions.find(order.front());
        const bool gone = it == sessions.end();
        if (!gone && sessions.size() < kMaxSessions && now - it->second.CreatedAt < kSessionSeconds) break;
        if (!gone) sessions.erase(it);
        order.pop_front();
    }
}

// The caller must hold _mutex. Expire runs before the insert, so the map holds at most
// kMaxSessions afterwards, and the id goes into both map and queue, which Expire needs to find it
// again.
std::string AdsSimulation::NewSessionId(std::map<std::string, Session>& sessions, std::deque<std::string>& order,
                                        Session session) {
    Expire(sessions, order, session.CreatedAt);
    std::string id = RandomHexId();
    sessions.emplace(id, std::move(session));
    order.push_back(id);
    return id;
}

ApiAnswer AdsSimulation::LoadRewarded(const AdsRequest& request) {
    if (auto refused = Refused(request)) return *refused;
    if (!IsKnownPlacement(request.Placement)) return ApiAnswer::Fail("unknown placement");
    // The game rules refuse another_gems without both ids, so this is caught here before a video
    // is played.
    if (request.Placement == "another_gems" && (!IsCleanId(request.BookId) || !IsCleanId(request.ChapterId)))
        return ApiAnswer::Fail("another_gems needs book_id and chapter_id");
    Session session{request.PlayerId, request.Placement, request.BookId, request.ChapterId, _clock.NowUnixSeconds()};
    std::string id;
    {
        std::lock_guard lock(_mutex);
        id = NewSessionId(_videos, _videoOrder, std::move(session));
    }
    JsonNode extra = JsonNode::Object();
    extra.Set("video_id", id);
    extra.Set("placement", request.Placement);
    extra.Set("duration_seconds", _settings.VideoSeconds);
    return ApiAnswer::Ok(1, extra);
}

ApiAnswer AdsSimulation::FinishRewarded(const std::string& videoId, const std::string& outcome) {
    if (!IsCleanId(videoId)) return ApiAnswer::Fail("missing or malformed video_id");
    if (outcome != "completed" && outcome != "skipped") return ApiAnswer::Fail("outcome must be completed or skipped");
    Session session;
    {
        std::lock_guard lock(_mutex);
        auto it = _videos.find(videoId);
        if (it == _videos.end()) return ApiAnswer::Fail("unknown or finished video");
        // The session leaves the map under the lock, so of two finishes at once one gets it and
        // the other is refused.
        session = std::move(it->second);
        _videos.erase(it);  // a video finishes once
    }
    JsonNode extra = JsonNode::Object();
    extra.Set("placement", session.Placement);
    if (outcome == "skipped") {
        extra.Set("rewarded", false);
        extra.Set("amount", 0);
        return ApiAnswer::Ok(1, extra);
    }
    // The network's confirmation to the game server, through the rule its endpoint applies.
    const ApiAnswer credit = _rules.AdsRewardedVideo(session.PlayerId, session.Placement, session.BookId,
                                                     session.ChapterId);
    if (credit.Status != ServerStatus::Ok) return ApiAnswer::Fail("the game server refused the reward");
    // A result of 0 means the placement pays nothing now, and that answer has no reward member,
    // hence the fixed 0 for amount.
    const bool paid = credit.Result() == 1;
    extra.Set("rewarded", paid);
    extra.Set("amount", paid ? credit.ResultEntity["reward"].AsInt() : 0);
    extra.Set("crystals", credit.ResultEntity["crystals"].AsInt());
    return ApiAnswer::Ok(1, extra);
}

ApiAnswer AdsSimulation::OpenOfferwall(const AdsRequest& request) {
    if (auto refused = Refused(request)) return *refused;
    Session session{request.PlayerId, "offerwall", {}, {}, _clock.NowUnixSeconds()};
    JsonNode offers = JsonNode::Array();
    std::string id;
    {
        std::lock_guard lock(_mutex);
        for (const auto& offer : _settings.Offers) {
            JsonNode o = JsonNode::Object();
            o.Set("offer_id", offer.Id);
            o.Set("crystals", offer.Crystals);
            o.Set("done", _doneOffers.count(request.PlayerId + "/" + offer.Id) > 0);
            offers.Push(std::move(o));
        }
        id = NewSessionId(_offerwalls, _offerwallOrder, std::move(session));
    }
    JsonNode extra = JsonNode::Object();
    extra.Set("offerwall_id", id);
    extra.Set("offers", std::move(offers));
    return ApiAnswer::Ok(1, extra);
}

ApiAnswer AdsSimulation::CompleteOffer(const std::string& offerwallId, const std::string& offerId) {
    if (!IsCleanId(offerwallId) || !IsCleanId(offerId)) return ApiAnswer::Fail("missing or malformed ids");
    const AdsSimulationSettings::Offer* offer = nullptr;
    for (const auto& o : _settings.Offers)
        if (o.Id == offerId) offer = &o;
    if (offer == nullptr) return ApiAnswer::Fail("unknown offer");
    std::string playerId;
    {
        std::lock_guard lock(_mutex);
        auto it = _offerwalls.find(offerwallId);
        if (it == _offerwalls.end()) return ApiAnswer::Fail("unknown offerwall");
        playerId = it->second.PlayerId;
        // The offer is marked done before it is paid, so a second request arriving during the
        // payment gets amount 0. For player p1 the key is p1/offer_survey.
        if (!_doneOffers.insert(playerId + "/" + offerId).second) {
            JsonNode extra = JsonNode::Object();
            extra.Set("amount", 0);
            return ApiAnswer::Ok(0, extra);
        }
    }
    const ApiAnswer credit = _rules.AdsOfferwall(playerId, offer->Crystals);
    if (credit.Status != ServerStatus::Ok) {
        std::lock_guard lock(_mutex);
        // Takes the mark back after a refusal so the player can try the offer again.
        _doneOffers.erase(playerId + "/" + offerId);
        return ApiAnswer::Fail("the game server refused the offer");
    }
    JsonNode extra = JsonNode::Object();
    extra.Set("amount", offer->Crystals);
    extra.Set("offerwall_crystals", credit.ResultEntity["offerwall_crystals"].AsInt());
    return ApiAnswer::Ok(1, extra);
}

}  // namespace Quillon::Server
