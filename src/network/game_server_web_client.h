#pragma once
// All traffic with the game server: the endpoint wrappers, the request kinds with the headers
// that identify the device, the game and the player, the sign-in lock and the request ids.
// A process-wide singleton.
//
// Contents: request kinds (GetRequest, PostRequest, PostJsonRequest, PostAuthRequest_DeviceID),
// sign-in requests, endpoint wrappers, session hook.
//
// Rules:
// - Every request kind but the sign-in takes a request id from the run's counter first (ids
//   start at 1, and refused requests use one up too); while a sign-in is in flight every other
//   request is answered ClientIsLocked at once, without traffic.
// - Requests go through PlatformServices::Http() and answer from its Poll(), on the main thread.
//   No timeout, no retry. Several requests may be in flight and complete in any order.
// - An answer: HTTP code other than 200 -> AnotherServerError; 200 with an empty body ->
//   ResponseBodyInvalid; otherwise the body's "status" as an integer, passed on unchanged even
//   when it is no GameServerStatus member (a body that is no JSON reads as status 0, Failed).
// - Every answer is logged on the request channel: "Request: {url}, code: {code} data: {text}".
//   Header values (device and user ids) are never logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "network/game_server_status.h"
#include "network/player_session.h"
#include "network/social_type.h"
#include "network/web_request.h"
#include "platform/net/http_request.h"
#include "platform/net/url_encoding.h"
#include "platform/singleton.h"

namespace Quillon::Game {

class GameServerWebClient : public Platform::SimpleSingletone<GameServerWebClient> {
public:
    using ResponseCallback = std::function<void(GameServerStatus status, const std::string& content)>;
    // The sign-in answer: a JSON text node holding the response text.
    using AuthResponseCallback = std::function<void(GameServerStatus status, const Core::JsonNode& content)>;

    // ---- request kinds
    // GET; headers "Content-Type": "application/json", "device-id", "game-id", "user-id" when known.
    void GetRequest(ResponseCallback callback, const std::string& url);
    // POST of an empty form; headers "device-id", "game-id", "user-id" when known.
    void PostRequest(ResponseCallback callback, const std::string& url);
    // POST of the fields as a form (absent or empty: logged, then sent as an empty form).
    void PostRequest(const std::optional<Platform::HttpFields>& requestData, ResponseCallback callback,
                     const std::string& url);
    // POST of a JSON text; headers "Content-Type": "application/json", "device-id", "game-id",
    // "user-id" when known. An empty text is refused with ClientInputInvalid.
    void PostJsonRequest(const std::string& postData, ResponseCallback callback, const std::string& url);
    // The sign-in kind: POST of a JSON text with "Content-Type": "application/json" only. Not held
    // back by the lock; its answer releases the lock, whatever the status.
    void PostAuthRequest_DeviceID(const std::string& json, AuthResponseCallback callback, const std::string& url);

    // ---- sign-in requests (each sets the lock first)
    // {"type", "device_id"} to "api/user/auth".
    void PostBodyUserAuth(AuthResponseCallback callback);
    // {"device_type", "device_id", "social_type", "social_id", "social_mail"} to "api/user/social-auth".
    void PostBodyUserSocialAuth(SocialType socialType, const std::string& socialId, const std::string& socialEmail,
                                AuthResponseCallback callback);

    // ---- endpoint wrappers
    void GetUserInfo(ResponseCallback callback);
    void GetUserGetCurrency(ResponseCallback callback);
    void GetUserGetAdditionalCrystals(ResponseCallback callback);
    void GetCheckUserConsent(ResponseCallback callback);
    void PostAddDevResources(ResponseCallback callback);
    void PostClearUserServerData(ResponseCallback callback);
    void DeleteUserAccount(ResponseCallback callback);
    void PostUserGetFreeDailyReward(ResponseCallback callback);
    void PostBodyBuyChapter(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyBuyChapterForKeys(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyBuyHead(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyBuyOutfit(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyBuyOption(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyBuyPhoto(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyDiscoverPhoto(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserAddSocial(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserRewardUser(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserResetLastChapter(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserCompleteLastChapter(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserResetBook(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyTechIssueReward(ResponseCallback callback, const Platform::HttpFields& fields);
    void PostBodyUserStartBook(ResponseCallback callback, const std::string& json);
    void PostJsonUserSaveBookProgress(ResponseCallback callback, const std::string& json);
    void PostBodyAcceptUserConsent(ResponseCallback callback, const std::string& json);
    void PostBodyUserAddData(ResponseCallback callback, const std::string& json);
    void PostBodyUserCheckIdfa(ResponseCallback callback, const std::string& json);

    // Adds one to the run's request counter and answers the new value.
    std::int32_t GetNextCurrentSessionRequestIndex();

    // A sign-in is in flight.
    bool IsLocked() const noexcept { return _lock; }
    std::int32_t CurrentSessionRequestCounter() const noexcept { return _currentSessionRequestCounter; }

    // "android" on Android, "ios" on every other platform (the value the server knows).
    static std::string_view DeviceType();

    // ---- the signed-in player (see player_session.h); kept apart from the instance so that a
    // fresh web client still knows the player. nullptr: no player yet.
    static void SetPlayerSession(IPlayerSession* session) noexcept;
    static IPlayerSession* PlayerSession() noexcept;

private:
    friend class Platform::SimpleSingletone<GameServerWebClient>;
    GameServerWebClient() = default;

    // The identifying headers after any the kind puts first.
    static void AddIdentityHeaders(Platform::HttpFields& headers);
    void Send(WebRequest request, Platform::HttpRequest http);
    static GameServerStatus StatusOf(std::int64_t code, const std::string& text);
    // The line a failed request leaves on the terminal: which address did not answer and what to try.
    static std::string RequestFailureText(const std::string& url, const Platform::HttpResponse& response);

    bool _lock = false;
    std::int32_t _currentSessionRequestCounter = 0;
    // Answers of requests sent by an instance that is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
