#include "network/game_server_web_client.h"

#include <memory>
#include <utility>

#include <fmt/format.h>

#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/platform_services.h"
#include "core/game_logger.h"
#include "network/books_game_server_urls.h"

namespace Quillon::Game {

using Platform::HttpFields;
using Platform::HttpRequest;
using Platform::HttpResponse;

namespace {

// Not owned, and shared by every client in the process. A session set here must outlive its use or
// be replaced by null, which just drops the user-id header.
IPlayerSession* gPlayerSession = nullptr;

// JSON bodies go out indented, two blanks a level.
constexpr int kBodyIndent = 2;

std::string Destination(std::string_view path) { return BooksGameServerUrls::GetDestination(path); }

}  // namespace

void GameServerWebClient::SetPlayerSession(IPlayerSession* session) noexcept { gPlayerSession = session; }
IPlayerSession* GameServerWebClient::PlayerSession() noexcept { return gPlayerSession; }

// Chosen at build time; any build that is not for Android reports "ios". The view points at a
// literal, so it stays valid.
std::string_view GameServerWebClient::DeviceType() {
#if defined(__ANDROID__)
    return "android";
#else
    return "ios";
#endif
}

// Counts up before returning: after 4 comes 5. The request kinds take a number before they check
// the lock, so refused requests use one up as well and gaps in the sent numbers are normal.
std::int32_t GameServerWebClient::GetNextCurrentSessionRequestIndex() { return ++_currentSessionRequestCounter; }

// Appends to the given list, so headers already in it stay in front. device-id and game-id are
// added each time, game-id with an empty value if there is no manager; user-id needs a session
// with a user.
void GameServerWebClient::AddIdentityHeaders(HttpFields& headers) {
    headers.emplace_back("device-id", DeviceIdHelper::GetDeviceIdMd5());
    const GameManager* manager = GameManager::Instance();
    headers.emplace_back("game-id", manager != nullptr ? manager->GameId() : std::string());
    if (gPlayerSession != nullptr) {
        std::string userId = gPlayerSession->CurrentUserId();
        // With an empty id the header is left out, not sent empty as game-id would be.
        if (!userId.empty()) headers.emplace_back("user-id", std::move(userId));
    }
}

std::string GameServerWebClient::RequestFailureText(const std::string& url, const HttpResponse& response) {
    // The server's address: scheme, host and port.
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::string origin = url.substr(0, path);
    if (response.TransportFailed()) {
        return fmt::format("the game server at {0} did not answer ({1}, asking {2}); check that it is running there, "
                           "scripts/serve PORT starts one, or give its address with --server URL",
                           origin, response.error, url);
    }
    return fmt::format("the game server at {0} answered HTTP {1} to {2}; check that --server names the game server "
                       "and that it is up to date",
                       origin, response.code, url);
}

// Looks at the HTTP code, then at the presence of a body, then at its status field. 404 gives
// AnotherServerError, 200 with no text ResponseBodyInvalid, and 200 with {"status":3} UserBanned.
// Even 201 counts as AnotherServerError.
GameServerStatus GameServerWebClient::StatusOf(std::int64_t code, const std::string& text) {
    if (code != 200) return GameServerStatus::AnotherServerError;
    if (text.empty()) return GameServerStatus::ResponseBodyInvalid;
    const Core::JsonNode body = Core::ParseJson(text);
    // The number is cast without a range check: {"status":7} yields a value that is no member.
    // That is well defined, as the enum has a fixed underlying type, and IsKnownStatus tells such
    // values apart.
    return static_cast<GameServerStatus>(body["status"].AsInt());
}

void GameServerWebClient::Send(WebRequest request, HttpRequest http) {
    // The headers of the kind first (as the HTTP request was made), then the request's own, in order.
    for (const auto& [name, value] : request.RequestHeaders) http.SetHeader(name, value);
    auto tracked = std::make_shared<WebRequest>(std::move(request));
    http.onComplete = [alive = std::weak_ptr<bool>(_alive), tracked](HttpResponse response) {
        if (alive.expired()) return;
        const std::string& logged = response.body.empty() ? response.error : response.body;
        Core::GameLogger::LogRequest(fmt::format("Request: {0}, code: {1} data: {2}", tracked->Url, response.code, logged));
        // A transport error (no connection, an HTTP error status) hands on its error text, not the body.
        const bool failed = response.TransportFailed() || response.IsHttpError();
        if (failed) Core::GameLogger::LogRequestFailure(RequestFailureText(tracked->Url, response));
        const std::string text = failed ? response.ErrorText() : std::move(response.body);
        if (tracked->ResponseResultCallback) tracked->ResponseResultCallback(response.code, text);
    };
    PlatformServices::Http().Send(std::move(http));
}

// ---- request kinds

void GameServerWebClient::GetRequest(ResponseCallback callback, const std::string& url) {
    WebRequest request;
    request.Url = url;
    request.RequestId = GetNextCurrentSessionRequestIndex();
    // The callback runs at once, inside this call, and the request is neither queued nor repeated;
    // the caller has to ask again after the sign-in. The other kinds below do the same, except the
    // sign-in one.
    if (_lock) {
        if (callback) callback(GameServerStatus::ClientIsLocked, std::string());
        return;
    }
    request.RequestHeaders.emplace_back("Content-Type", "application/json");
    AddIdentityHeaders(request.RequestHeaders);
    // Captures no client pointer, so it needs no lifetime check of its own; Send makes that check
    // before calling it. An empty callback is allowed and just discards the answer.
    request.ResponseResultCallback = [callback = std::move(callback)](std::int64_t code, const std::string& text) {
        if (callback) callback(StatusOf(code, text), text);
    };
    Send(std::move(request), HttpRequest::Get(url));
}

// Posts an empty form. Unlike the overload with requestData it logs nothing about missing fields.
void GameServerWebClient::PostRequest(ResponseCallback callback, const std::string& url) {
    WebRequest request;
    request.Url = url;
    request.RequestId = GetNextCurrentSessionRequestIndex();
    if (_lock) {
        if (callback) callback(GameServerStatus::ClientIsLocked, std::string());
        return;
    }
    AddIdentityHeaders(request.RequestHeaders);
    request.ResponseResultCallback = [callback = std::move(callback)](std::int64_t code, const std::string& text) {
        if (callback) callback(StatusOf(code, text), text);
    };
    Send(std::move(request), HttpRequest::PostForm(url, {}));
}

void GameServerWebClient::PostRequest(const std::optional<HttpFields>& requestData, ResponseCallback callback,
                                      const std::string& url) {
    WebRequest request;
    request.Url = url;
    request.RequestData = requestData;
    request.RequestId = GetNextCurrentSessionRequestIndex();
    if (_lock) {
        if (callback) callback(GameServerStatus::ClientIsLocked, std::string());
        return;
    }
    // Noted in the log but not refused: the request still goes out with an empty form, where
    // PostJsonRequest turns an empty body away.
    if (!requestData || requestData->empty()) {
        Core::GameLogger::Log(
            fmt::format("REQUEST_ID={}_POST_URL={}:PostRequest:requestData is null or empty", request.RequestId, url));
    }
    AddIdentityHeaders(request.RequestHeaders);
    request.ResponseResultCallback = [callback = std::move(callback)](std::int64_t code, const std::string& text) {
        if (callback) callback(StatusOf(code, text), text);
    };
    HttpRequest http = HttpRequest::PostForm(url, requestData.value_or(HttpFields{}));
    Send(std::move(request), std::move(http));
}

void GameServerWebClient::PostJsonRequest(const std::string& postData, ResponseCallback callback,
                                          const std::string& url) {
    WebRequest request;
    request.Url = url;
    request.RequestId = GetNextCurrentSessionRequestIndex();
    if (_lock) {
        if (callback) callback(GameServerStatus::ClientIsLocked, std::string());
        return;
    }
    // Tested after the lock, so an empty body during a sign-in gives ClientIsLocked, not
    // ClientInputInvalid.
    if (postData.empty()) {
        Core::GameLogger::Log(fmt::format("REQUEST_ID={}_POST_JSON_URL={}:PostJsonRequest:postData is null or empty",
                                          request.RequestId, url));
        if (callback) callback(GameServerStatus::ClientInputInvalid, std::string());
        return;
    }
    request.RequestHeaders.emplace_back("Content-Type", "application/json");
    AddIdentityHeaders(request.RequestHeaders);
    request.ResponseResultCallback = [callback = std::move(callback)](std::int64_t code, const std::string& text) {
        if (callback) callback(StatusOf(code, text), text);
    };
    Send(std::move(request), HttpRequest::PostJson(url, postData));
}

// Does not test the lock, which its callers have just set; testing it would refuse the sign-in
// itself. No identity headers are added either, as the callers put the device id into the JSON
// body.
void GameServerWebClient::PostAuthRequest_DeviceID(const std::string& json, AuthResponseCallback callback,
                                                   const std::string& url) {
    WebRequest request;
    request.Url = url;
    request.RequestId = GetNextCurrentSessionRequestIndex();
    request.RequestHeaders.emplace_back("Content-Type", "application/json");
    request.ResponseResultCallback = [this, alive = std::weak_ptr<bool>(_alive), callback = std::move(callback)](
                                         std::int64_t code, const std::string& text) {
        // This closure writes to a member, so it holds its own marker and leaves the client alone
        // once that is gone.
        if (alive.expired()) return;
        // Cleared before the callback, so that the callback can send its next requests; the other
        // way round they would get ClientIsLocked. This happens for a failed answer too, so the
        // client does not stay locked after it.
        _lock = false;
        // The answer goes on as one text node, not as a parsed tree; parsing is up to the
        // receiver.
        if (callback) callback(StatusOf(code, text), Core::JsonNode(text));
    };
    Send(std::move(request), HttpRequest::PostJson(url, json));
}

// ---- sign-in requests

void GameServerWebClient::PostBodyUserAuth(AuthResponseCallback callback) {
    // From here until the answer arrives the other request kinds are refused. The closure in
    // PostAuthRequest_DeviceID clears the lock.
    _lock = true;
    Core::JsonNode body = Core::JsonNode::Object();
    body.Set("type", DeviceType());
    body.Set("device_id", DeviceIdHelper::GetDeviceIdMd5());
    PostAuthRequest_DeviceID(body.ToString(kBodyIndent), std::move(callback),
                             Destination(BooksGameServerUrls::GAME_SERVER_USER_AUTH_URL));
}

void GameServerWebClient::PostBodyUserSocialAuth(SocialType socialType, const std::string& socialId,
                                                 const std::string& socialEmail, AuthResponseCallback callback) {
    _lock = true;
    Core::JsonNode body = Core::JsonNode::Object();
    // The platform is device_type here but type in PostBodyUserAuth.
    body.Set("device_type", DeviceType());
    body.Set("device_id", DeviceIdHelper::GetDeviceIdMd5());
    body.Set("social_type", ToString(socialType));
    body.Set("social_id", socialId);
    body.Set("social_mail", socialEmail);
    PostAuthRequest_DeviceID(body.ToString(kBodyIndent), std::move(callback),
                             Destination(BooksGameServerUrls::GAME_SERVER_USER_SOCIAL_AUTH_URL));
}

// ---- endpoint wrappers

void GameServerWebClient::GetUserInfo(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_GET_INFO_URL));
}
void GameServerWebClient::GetUserGetCurrency(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_GET_CURRENCY_URL));
}
void GameServerWebClient::GetUserGetAdditionalCrystals(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_GET_ADDITIONAL_CRYSTALS_URL));
}
void GameServerWebClient::GetCheckUserConsent(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_CHECK_USER_CONSENT_URL));
}
// Goes out as a GET in spite of its name, as does PostClearUserServerData, so it carries the
// identity headers but no body.
void GameServerWebClient::PostAddDevResources(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_DEV_ADD_RESOURCES_URL));
}
void GameServerWebClient::PostClearUserServerData(ResponseCallback callback) {
    GetRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_DEV_CLEAR_USER_DATA_URL));
}
void GameServerWebClient::DeleteUserAccount(ResponseCallback callback) {
    PostRequest(std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_DELETE_ACCOUNT_URL));
}
void GameServerWebClient::PostUserGetFreeDailyReward(ResponseCallback callback) {
    PostRequest(std::nullopt, std::move(callback),
                Destination(BooksGameServerUrls::GAME_SERVER_USER_GET_FREE_DAILY_REWARD_URL));
}
// This and the wrappers below with an HttpFields argument post a form; the fields are copied into
// an optional, so the caller's list need not outlive the call.
void GameServerWebClient::PostBodyBuyChapter(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_CHAPTER_URL));
}
void GameServerWebClient::PostBodyBuyChapterForKeys(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_CHAPTER_FOR_KEYS_URL));
}
void GameServerWebClient::PostBodyBuyHead(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_HEAD_URL));
}
void GameServerWebClient::PostBodyBuyOutfit(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_OUTFIT_URL));
}
void GameServerWebClient::PostBodyBuyOption(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_OPTION_URL));
}
void GameServerWebClient::PostBodyBuyPhoto(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_BUY_PHOTO_URL));
}
void GameServerWebClient::PostBodyDiscoverPhoto(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_OPEN_PHOTO_URL));
}
void GameServerWebClient::PostBodyUserAddSocial(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_ADD_SOCIAL_URL));
}
void GameServerWebClient::PostBodyUserRewardUser(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_REWARD_USER_URL));
}
void GameServerWebClient::PostBodyUserResetLastChapter(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback),
                Destination(BooksGameServerUrls::GAME_SERVER_USER_RESET_LAST_CHAPTER_URL));
}
void GameServerWebClient::PostBodyUserCompleteLastChapter(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback),
                Destination(BooksGameServerUrls::GAME_SERVER_USER_COMPLETE_LAST_CHAPTER_URL));
}
void GameServerWebClient::PostBodyUserResetBook(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_RESET_BOOK_URL));
}
void GameServerWebClient::PostBodyTechIssueReward(ResponseCallback callback, const HttpFields& fields) {
    PostRequest(fields, std::move(callback),
                Destination(BooksGameServerUrls::GAME_SERVER_USER_TECH_REWARD_ISSUE_URL));
}
// From here on the wrappers take ready JSON text, although some names say Body as for the forms.
// The string is sent as it is, and an empty one ends in ClientInputInvalid.
void GameServerWebClient::PostBodyUserStartBook(ResponseCallback callback, const std::string& json) {
    PostJsonRequest(json, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_START_BOOK_URL));
}
void GameServerWebClient::PostJsonUserSaveBookProgress(ResponseCallback callback, const std::string& json) {
    PostJsonRequest(json, std::move(callback),
                    Destination(BooksGameServerUrls::GAME_SERVER_USER_SAVE_BOOK_PROGRESS_URL));
}
void GameServerWebClient::PostBodyAcceptUserConsent(ResponseCallback callback, const std::string& json) {
    PostJsonRequest(json, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_ACCEPT_USER_CONSENT_URL));
}
void GameServerWebClient::PostBodyUserAddData(ResponseCallback callback, const std::string& json) {
    PostJsonRequest(json, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_ADD_DATA_URL));
}
void GameServerWebClient::PostBodyUserCheckIdfa(ResponseCallback callback, const std::string& json) {
    PostJsonRequest(json, std::move(callback), Destination(BooksGameServerUrls::GAME_SERVER_USER_CHECK_IDFA_URL));
}

}  // namespace Quillon::Game
