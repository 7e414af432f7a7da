/*
 * Drives a simulated ad network over HTTP as a chain of callbacks: a load request's answer starts
 * the video view, the view's outcome sends a finish request, and that answer raises the events.
 * Requests go through Post, which turns transport, HTTP and envelope failures into one
 * AdnetAnswer. _busy stays set from the load request until the finish answer or a failure, and is
 * cleared before events are raised. Callbacks that can outlive the service hold a weak pointer to
 * _alive and do nothing once it has expired. Init must succeed before a video or the offerwall can
 * be shown.
 */
#include "services/ads/simulated_ads_service.h"

#include <stdexcept>

#include <fmt/format.h>

#include "app/platform_services.h"
#include "core/game_logger.h"
#include "platform/net/http_request.h"
#include "platform/scene.h"
#include "player/player_manager.h"
#include "services/ads/i_ads_screens.h"

namespace Quillon::Game {

using Core::GameLogger;
using Core::JsonNode;

std::string_view ToString(SimulatedAdsMode mode) noexcept {
    switch (mode) {
        case SimulatedAdsMode::Ok: return "ok";
        case SimulatedAdsMode::Skip: return "skip";
        case SimulatedAdsMode::Fail: return "fail";
    }
    return "ok";
}

std::optional<SimulatedAdsMode> ParseSimulatedAdsMode(std::string_view text) noexcept {
    if (text == "ok") return SimulatedAdsMode::Ok;
    if (text == "skip") return SimulatedAdsMode::Skip;
    if (text == "fail") return SimulatedAdsMode::Fail;
    return std::nullopt;
}

// Trailing slashes are stripped because the paths given to Post begin with one: "base//" becomes
// "base", and an address of slashes alone becomes empty, which Init refuses.
SimulatedAdsService::SimulatedAdsService(std::string networkUrl, SimulatedAdsMode mode, TextSource playerId)
    : _networkUrl(std::move(networkUrl)), _mode(mode), _playerId(std::move(playerId)) {
    while (!_networkUrl.empty() && _networkUrl.back() == '/') _networkUrl.pop_back();
}

SimulatedAdsService::~SimulatedAdsService() { *_alive = false; }

void SimulatedAdsService::Init(const std::string& appKey) {
    if (appKey.empty()) throw std::invalid_argument("the ad service needs an application key");
    if (_networkUrl.empty()) throw std::invalid_argument("the ad service has no network address");
    _appKey = appKey;
    // Set only after both checks, so a refused first start leaves it false and shows keep failing.
    _initialized = true;
    GameLogger::Log(fmt::format("SimulatedAdsService: {0}, mode {1}", _networkUrl, ToString(_mode)));
}

bool SimulatedAdsService::IsRewardedVideoAvailable() const { return _initialized && !_busy; }

void SimulatedAdsService::SetRewardContext(const std::string& bookId, const std::string& chapterId) {
    _bookId = bookId;
    _chapterId = chapterId;
}

std::string SimulatedAdsService::PlayerId() const {
    if (_playerId) return _playerId();
    return PlayerManager::Instance().CurrentUserId();
}

void SimulatedAdsService::Post(std::string_view path, std::vector<std::pair<std::string, std::string>> fields,
                               Answer answer) {
    // Counted before sending, so requests that fail are included.
    ++_requests;
    Platform::HttpRequest request = Platform::HttpRequest::PostForm(_networkUrl + std::string(path), fields);
    // The HTTP request can outlast the service, and the answers passed in capture `this`; an
    // expired pointer drops the response before they run.
    std::weak_ptr<bool> alive = _alive;
    request.maxBodyBytes = 64 * 1024;
    request.onComplete = [alive, answer = std::move(answer)](Platform::HttpResponse response) {
        if (alive.expired()) return;
        AdnetAnswer result;
        if (response.TransportFailed() || response.code != 200) {
            result.Error = response.TransportFailed() ? response.error : fmt::format("HTTP {0}", response.code);
        } else {
            const JsonNode body = Core::ParseJson(response.body);
            // There are two levels of success: status 1 here only says the envelope was accepted,
            // while a load answer carries a further result in its entity, which ShowRewardedVideo
            // checks.
            if (body["status"].AsInt() == 1) {
                result.Ok = true;
                result.Entity = body["result_entity"];
            } else {
                result.Error = body["message"].AsString().empty() ? "the network refused the request"
                                                                   : body["message"].AsString();
            }
        }
        // Failures are delivered too, because the callers clear _busy and raise their closing
        // events from here.
        answer(result);
    };
    PlatformServices::Http().Send(std::move(request));
}

void SimulatedAdsService::ShowFailed() {
    // Cleared first, so a listener that asks for another video from either event is not turned
    // away as busy.
    _busy = false;
    if (_events.RewardedVideoAdShowFailed) _events.RewardedVideoAdShowFailed();
    if (_events.RewardedVideoAdClosed) _events.RewardedVideoAdClosed();
}

void SimulatedAdsService::ShowRewardedVideo(const std::string& placementName) {
    if (!_initialized || _busy) {
        ShowFailed();
        return;
    }
    if (_mode == SimulatedAdsMode::Fail) {
        GameLogger::LogWarning("SimulatedAdsService: the video fails (mode fail)");
        ShowFailed();
        return;
    }
    // From here the flag is released by ShowFailed or by the finish answer in Played; a new exit
    // path must reach one of them, or IsRewardedVideoAvailable stays false.
    _busy = true;
    std::vector<std::pair<std::string, std::string>> fields{
        {"app_key", _appKey}, {"user_id", _userId}, {"player_id", PlayerId()}, {"placement", placementName}};
    if (placementName == "another_gems") {
        // The context is kept after use, so it applies to further another_gems requests until
        // SetRewardContext replaces it.
        fields.emplace_back("book_id", _bookId);
        fields.emplace_back("chapter_id", _chapterId);
    }
    Post("/adnet/rewarded/load", std::move(fields), [this](const AdnetAnswer& answer) {
        if (!answer.Ok || answer.Result() != 1) {
            GameLogger::LogWarning(fmt::format("SimulatedAdsService: no video ({0})",
                                               answer.Ok ? answer.Entity["reason"].AsString() : answer.Error));
            ShowFailed();
            return;
        }
        const std::string videoId = answer.Entity["video_id"].AsString();
        const std::string placement = answer.Entity["placement"].AsString();
        const double seconds = answer.Entity["duration_seconds"].AsDouble();
        auto* screen = Platform::Scene::Current().FindObjectOfType<IRewardedVideoScreen>();
        if (screen == nullptr) {
            GameLogger::LogError("SimulatedAdsService: no video view in the scene");
            // The network has already handed out this video, so it is finished as skipped; the
            // finish answer clears _busy and raises the closed event, without a show failure.
            Played(videoId, placement, false);
            return;
        }
        std::weak_ptr<bool> alive = _alive;
        // In Skip mode a 10-second video is given up after 10 * 0.4 = 4 seconds; 0 in the other
        // modes means no giving up.
        const double giveUp = _mode == SimulatedAdsMode::Skip ? seconds * kSkipShare : 0.0;
        screen->PlayVideo(placement, seconds, giveUp, [this, alive, videoId, placement](VideoOutcome outcome) {
            if (!alive.expired()) Played(videoId, placement, outcome == VideoOutcome::Completed);
        });
    });
}

void SimulatedAdsService::Played(const std::string& videoId, const std::string& placement, bool completed) {
    Post("/adnet/rewarded/finish", {{"video_id", videoId}, {"outcome", completed ? "completed" : "skipped"}},
         [this, placement](const AdnetAnswer& answer) {
             _busy = false;
             if (!answer.Ok) GameLogger::LogWarning("SimulatedAdsService: the video's end was not confirmed: " + answer.Error);
             const bool rewarded = answer.Ok && answer.Entity["rewarded"].AsBool();
             const int amount = answer.Entity["amount"].AsInt();
             // A reward needs a confirmed answer and a positive amount; it is raised before the
             // closed event, under the placement name in this answer.
             if (rewarded && amount > 0 && _events.RewardedVideoAdRewarded)
                 _events.RewardedVideoAdRewarded(answer.Entity["placement"].AsString(), amount);
             if (_events.RewardedVideoAdClosed) _events.RewardedVideoAdClosed();
         });
}

void SimulatedAdsService::ShowOfferwall() {
    // The offerwall neither sets nor tests _busy, so it can be opened while a video request is
    // pending.
    if (!_initialized || _mode == SimulatedAdsMode::Fail) {
        if (_events.OfferwallShowFailed) _events.OfferwallShowFailed();
        return;
    }
    Post("/adnet/offerwall/open", {{"app_key", _appKey}, {"user_id", _userId}, {"player_id", PlayerId()}},
         [this](const AdnetAnswer& answer) {
             auto* screen = Platform::Scene::Current().FindObjectOfType<IOfferwallScreen>();
             if (!answer.Ok || screen == nullptr) {
                 GameLogger::LogWarning("SimulatedAdsService: the offerwall cannot open" +
                                        (answer.Ok ? std::string(" (no offerwall view)") : ": " + answer.Error));
                 if (_events.OfferwallShowFailed) _events.OfferwallShowFailed();
                 return;
             }
             const std::string offerwallId = answer.Entity["offerwall_id"].AsString();
             std::vector<OfferwallOffer> offers;
             for (const JsonNode& o : answer.Entity["offers"].Elements())
                 offers.push_back({o["offer_id"].AsString(), o["crystals"].AsInt(), o["done"].AsBool()});
             std::weak_ptr<bool> alive = _alive;
             screen->OpenOfferwall(
                 offers,
                 [this, alive, offerwallId](const std::string& offerId, std::function<void(bool)> answered) {
                     if (alive.expired()) return;
                     // Each tap sends its own request, and the view hears true only when the
                     // network accepted it.
                     Post("/adnet/offerwall/complete", {{"offerwall_id", offerwallId}, {"offer_id", offerId}},
                          [answered = std::move(answered)](const AdnetAnswer& done) {
                              if (answered) answered(done.Ok);
                          });
                 },
                 [this, alive] {
                     if (!alive.expired() && _events.OfferwallClosed) _events.OfferwallClosed();
                 });
             if (_events.OfferwallOpened) _events.OfferwallOpened();
         });
}

}  // namespace Quillon::Game
