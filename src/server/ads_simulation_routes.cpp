// The simulated ad network's endpoints (ads_simulation.h), served beside the game API with
// --ads-simulate. Form posts, answered in the API's envelope like every route.

#include <httplib.h>

#include "server/game_server.h"

namespace Quillon::Server {

namespace {

AdsRequest AdsRequestOf(const httplib::Request& req) {
    AdsRequest r;
    r.AppKey = req.get_param_value("app_key");
    r.UserId = req.get_param_value("user_id");
    r.PlayerId = req.get_param_value("player_id");
    r.Placement = req.get_param_value("placement");
    r.BookId = req.get_param_value("book_id");
    r.ChapterId = req.get_param_value("chapter_id");
    return r;
}

}  // namespace

void GameServer::RegisterAdsSimulationRoutes(const std::function<void(const char*, AdsRouteHandler)>& form) {
    AdsSimulation& ads = *_ads;
    form("/adnet/rewarded/load", [&ads](const httplib::Request& req) { return ads.LoadRewarded(AdsRequestOf(req)); });
    form("/adnet/rewarded/finish", [&ads](const httplib::Request& req) {
        return ads.FinishRewarded(req.get_param_value("video_id"), req.get_param_value("outcome"));
    });
    form("/adnet/offerwall/open", [&ads](const httplib::Request& req) { return ads.OpenOfferwall(AdsRequestOf(req)); });
    form("/adnet/offerwall/complete", [&ads](const httplib::Request& req) {
        return ads.CompleteOffer(req.get_param_value("offerwall_id"), req.get_param_value("offer_id"));
    });
}

}  // namespace Quillon::Server
