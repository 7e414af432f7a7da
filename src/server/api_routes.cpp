// The endpoints of the game server's API: which path takes which request kind, how its inputs are
// read (form fields, a JSON body, the identifying headers), and the envelope of every answer.
// Every answer is HTTP 200 with the envelope; only what never reaches a route (an unknown path, a
// body over the size limit) is answered with an HTTP error, and its body is an envelope too.

#include <openssl/crypto.h>

#include <fmt/format.h>

#include "core/json.h"
#include "server/game_server.h"

namespace Quillon::Server {

using Core::JsonNode;

namespace {

ApiCaller CallerOf(const HttpRequest& req) { return ApiCaller{req.Header("device-id"), req.Header("user-id")}; }

std::string Field(const HttpRequest& req, const char* name) { return req.Param(name); }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An application/x-www-form-urlencoded body: printable ASCII only, every "%" followed by two hex
// digits. The field decoding keeps a broken escape as the text it stands for; we refuse it instead.
bool IsWellFormedForm(std::string_view body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c <= 0x20 || c >= 0x7f) return false;
        if (c == '%') {
            if (i + 2 >= body.size() || !IsHex(body[i + 1]) || !IsHex(body[i + 2])) return false;
            i += 2;
        }
    }
    return true;
}

// Parses the body as a JSON document; a body that is not one is answered before any rule runs.
template <typename Then>
ApiAnswer WithJson(const HttpRequest& req, Then&& then) {
    Core::JsonParseError error;
    JsonNode body = Core::ParseJson(req.Body, &error);
    if (body.IsEmpty()) return ApiAnswer::Fail("the body is not a JSON document");
    return then(body);
}

}  // namespace

void GameServer::RegisterRoutes() {
    GameRules& rules = *_rules;
    using Handler = std::function<ApiAnswer(const HttpRequest&)>;
    auto wrap = [this](std::string path, Handler handler) {
        return [this, path = std::move(path), handler = std::move(handler)](const HttpRequest& req) {
            ApiAnswer answer;
            try {
                answer = handler(req);
            } catch (const std::exception& e) {
                // Storage failures and the like: the transaction rolled back, nothing was kept.
                Log(fmt::format("error: {}: {}", path, e.what()));
                answer = ApiAnswer::Fail("the server could not complete the request");
            }
            return HttpResponse::Text(200, "application/json", answer.ToJson());
        };
    };
    auto get = [&](const char* path, Handler handler) { _http->Route("GET", path, wrap(path, std::move(handler))); };
    auto post = [&](const char* path, Handler handler) { _http->Route("POST", path, wrap(path, std::move(handler))); };
    // Form posts: a body that is not a well-formed form is refused before its fields are read.
    auto form = [&](const char* path, Handler handler) {
        post(path, [handler = std::move(handler)](const HttpRequest& req) {
            if (!IsWellFormedForm(req.Body)) return ApiAnswer::Fail("the body is not a well-formed form");
            return handler(req);
        });
    };

    // ---- sign-in: a JSON body naming the device; no identifying headers
    post("/api/user/auth", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.Auth(body); });
    });
    post("/api/user/social-auth", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.SocialAuth(body); });
    });

    // ---- queries
    get("/api/user/get-user", [&rules](const HttpRequest& req) { return rules.GetUser(CallerOf(req)); });
    get("/api/user/get-currency", [&rules](const HttpRequest& req) { return rules.GetCurrency(CallerOf(req)); });
    get("/api/user/get-additional-crystals",
        [&rules](const HttpRequest& req) { return rules.GetAdditionalCrystals(CallerOf(req)); });
    get("/api/user/check-consent", [&rules](const HttpRequest& req) { return rules.CheckConsent(CallerOf(req)); });

    // ---- form posts
    form("/api/user/delete", [&rules](const HttpRequest& req) { return rules.DeleteAccount(CallerOf(req)); });
    form("/api/user/get-free-daily-reward",
         [&rules](const HttpRequest& req) { return rules.GetFreeDailyReward(CallerOf(req)); });
    form("/api/buy/chapter",
         [&rules](const HttpRequest& req) { return rules.BuyChapter(CallerOf(req), Field(req, "id")); });
    form("/api/buy/chapter-for-keys",
         [&rules](const HttpRequest& req) { return rules.BuyChapter(CallerOf(req), Field(req, "id")); });
    form("/api/buy/head", [&rules](const HttpRequest& req) {
        return rules.BuyItem(CallerOf(req), ItemKind::Head, Field(req, "id"));
    });
    form("/api/buy/outfit", [&rules](const HttpRequest& req) {
        return rules.BuyItem(CallerOf(req), ItemKind::Outfit, Field(req, "id"));
    });
    form("/api/buy/option", [&rules](const HttpRequest& req) {
        return rules.BuyItem(CallerOf(req), ItemKind::Option, Field(req, "id"));
    });
    form("/api/buy/photo", [&rules](const HttpRequest& req) {
        return rules.BuyItem(CallerOf(req), ItemKind::Photo, Field(req, "id"));
    });
    form("/api/user/open-photo",
         [&rules](const HttpRequest& req) { return rules.DiscoverPhoto(CallerOf(req), Field(req, "id")); });
    form("/api/user/add-social", [&rules](const HttpRequest& req) {
        return rules.AddSocial(CallerOf(req), Field(req, "social_type"), Field(req, "social_id"),
                               Field(req, "social_mail"));
    });
    form("/api/user/reward-user",
         [&rules](const HttpRequest& req) { return rules.RewardUser(CallerOf(req), Field(req, "id")); });
    form("/api/user/reset-last-chapter", [&rules](const HttpRequest& req) {
        return rules.ResetLastChapter(CallerOf(req), Field(req, "book_id"));
    });
    form("/api/user/complete-last-chapter", [&rules](const HttpRequest& req) {
        return rules.CompleteLastChapter(CallerOf(req), Field(req, "book_id"), Field(req, "chapter_id"));
    });
    form("/api/user/reset-book",
         [&rules](const HttpRequest& req) { return rules.ResetBook(CallerOf(req), Field(req, "book_id")); });
    form("/api/user/issue-reward", [&rules](const HttpRequest& req) {
        return rules.IssueReward(CallerOf(req), Field(req, "is_new_user"));
    });

    // ---- JSON posts
    post("/api/user/start-book", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.StartBook(CallerOf(req), body); });
    });
    post("/api/user/save-book-progress", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.SaveBookProgress(CallerOf(req), body); });
    });
    post("/api/user/accept-consent", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.AcceptConsent(CallerOf(req), body); });
    });
    post("/api/user/add-user-data", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.AddUserData(CallerOf(req), body); });
    });
    post("/api/user/check-idfa", [&rules](const HttpRequest& req) {
        return WithJson(req, [&](const JsonNode& body) { return rules.CheckIdfa(CallerOf(req), body); });
    });

    // ---- developer endpoints, only with --dev
    if (_options.Dev) {
        get("/api/dev/user/add-resources",
            [&rules](const HttpRequest& req) { return rules.DevAddResources(CallerOf(req)); });
        get("/api/dev/user/delete", [&rules](const HttpRequest& req) { return rules.DevDeleteUser(CallerOf(req)); });
    }

    // ---- the ad network's confirmations, only with an ads secret; the secret travels in the
    // "ads-secret" header and is compared in constant time
    if (!_options.AdsSecret.empty()) {
        const std::string secret = _options.AdsSecret;
        auto allowed = [secret](const HttpRequest& req) {
            const std::string given = req.Header("ads-secret");
            return given.size() == secret.size() && CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
        };
        form("/api/ads/rewarded-video", [&rules, allowed](const HttpRequest& req) {
            if (!allowed(req)) return ApiAnswer::Fail("not allowed");
            return rules.AdsRewardedVideo(Field(req, "user_id"), Field(req, "placement"), Field(req, "book_id"),
                                          Field(req, "chapter_id"));
        });
        form("/api/ads/offerwall", [&rules, allowed](const HttpRequest& req) {
            if (!allowed(req)) return ApiAnswer::Fail("not allowed");
            const std::string text = Field(req, "crystals");
            std::int64_t crystals = 0;
            try {
                std::size_t used = 0;
                crystals = std::stoll(text, &used);
                if (used != text.size()) crystals = 0;
            } catch (const std::exception&) {
                crystals = 0;
            }
            return rules.AdsOfferwall(Field(req, "user_id"), crystals);
        });
    }

    // ---- the simulated ad network, only with --ads-simulate (ads_simulation_routes.cpp)
    if (_ads) RegisterAdsSimulationRoutes(form);
}

}  // namespace Quillon::Server
