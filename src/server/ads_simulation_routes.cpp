// The simulated ad network's endpoints (ads_simulation.h), served beside the game API with
// --ads-simulate. Form posts, answered in the API's envelope like every route.

#include "server/game_server.h"

namespace Quillon::Server {

namespace {

AdsRequest AdsRequestOf(const HttpRequest& req) {
    AdsRequest r;
    r.AppKey = req.Param("app_key");
    r.UserId = req.Param("user_id");
    r.PlayerId = req.Param("player_id");
    r.Placement = req.Param("placement");
    r.BookId = req.Param("book_id");
    r.ChapterId = req.Param("chapter_id");
    return r;
}

}  // namespace

void GameServer::RegisterAdsSimulationRoutes(const std::function<void(const char*, AdsRouteHandler)>& form) {
    AdsSimulation& ads = *_ads;
    form("/adnet/rewarded/load", [&ads](const HttpRequest& req) { return ads.LoadRewarded(AdsRequestOf(req)); });
    form("/adnet/rewarded/finish", [&ads](const HttpRequest& req) {
        return ads.FinishRewarded(req.Param("video_id"), req.Param("outcome"));
    });
    form("/adnet/offerwall/open", [&ads](const HttpRequest& req) { return ads.OpenOfferwall(AdsRequestOf(req)); });
    form("/adnet/offerwall/complete", [&ads](const HttpRequest& req) {
        return ads.CompleteOffer(req.Param("offerwall_id"), req.Param("offer_id"));
    });
}

}  // namespace Quillon::Server
