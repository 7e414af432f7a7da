// GameServerDataProvider: the operations of sign-in, the player record and the account, the
// developer operations, and the error reports. Book progress, spending and rewards are in
// game_server_data_provider_progress.cpp; the shared status handling in
// common_server_status_processing.cpp.

#include "network/game_server_data_provider.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "app/advertising_id_provider.h"
#include "app/device_id_helper.h"
#include "app/platform_services.h"
#include "core/crash_reporter.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "network/books_game_server_urls.h"
#include "network/game_server_data_provider_internal.h"
#include "network/server_exception.h"

namespace Quillon::Game {

using Core::JsonNode;
using namespace ProviderDetail;
using Urls = BooksGameServerUrls;

namespace {

// Indent of the request text in UserSendAdvertisingId and UserCheckIdfa. The error reports print
// the same data compact, so a body may look different there.
constexpr int kBodyIndent = 2;

// Shared by both sign-in operations, and copied into the Reply of each call. A first registration
// (2) hands on the player node just as an ordinary sign-in (1) does, so callers tell them apart by
// the ClientResult alone. Any other number, 0 included, is reported and answered Failed with an
// empty node.
const std::vector<Row> kSignInTable = {
    {1, ClientResult::Success, NodeOf::Player},
    {2, ClientResult::Success_RegistrationComplete, NodeOf::Player},
};

// Describes the social sign-in for error reports only. The client receives the three arguments
// separately, so a key changed here alters the report and not the request.
JsonNode SocialSentData(SocialType socialType, const std::string& socialId, const std::string& socialEmail) {
    JsonNode sent = JsonNode::Object();
    sent.Set("device_type", GameServerWebClient::DeviceType());
    sent.Set("device_id", DeviceIdHelper::GetDeviceIdMd5());
    sent.Set("socialType", ToString(socialType));
    sent.Set("socialId", socialId);
    sent.Set("socialEmail", socialEmail);
    return sent;
}

}  // namespace

// The slots are created here because their type is only declared in the public header. The
// operations use _slots without a null check and rely on this allocation.
GameServerDataProvider::GameServerDataProvider() : _slots(std::make_shared<Slots>()) {}

// ---- error reports

void ProviderDetail::Report(const Reply& reply, std::string_view result, GameServerStatus status) {
    // A Reply without sent data, such as UserGetInfo's, takes the short form. One that holds an
    // empty object would still take the long form, since only the presence of the data is tested.
    if (reply.sent) GameServerDataProvider::LogServerError(reply.api, *reply.sent, result, status);
    else GameServerDataProvider::LogServerError(reply.api, result, status);
}

// The exception is built for its text and never thrown, so the caller carries on and can still
// answer its callback. The result text is the result entity for an unknown number under status Ok,
// and the raw answer for other statuses.
void GameServerDataProvider::LogServerError(std::string_view api, std::string_view result,
                                            GameServerStatus serverStatus) {
    const ServerException error(fmt::format("api: {0}, result: {1}, server status: {2}", api, result, ToString(serverStatus)));
    Core::CrashReporter::RecordException(ServerException::TypeName, error.what());
}

void GameServerDataProvider::LogServerError(std::string_view api, const JsonNode& sentData, std::string_view result,
                                            GameServerStatus serverStatus) {
    const ServerException error(fmt::format("api: {0}, data: {1}, result: {2}, server status: {3}", api,
                                            sentData.ToString(), result, ToString(serverStatus)));
    Core::CrashReporter::RecordException(ServerException::TypeName, error.what());
}

// ---- sign-in, player and account

void GameServerDataProvider::UserSocialAuth(SocialType socialType, const std::string& socialId,
                                            const std::string& socialEmail, JsonCallback callback) {
    // The slot is filled before the request goes out, because the completion looks the callback up
    // when the answer arrives. An answer delivered during the send would otherwise reach the
    // previous caller.
    _slots->userSocialAuth = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_USER_SOCIAL_AUTH_URL), SocialSentData(socialType, socialId, socialEmail),
                kSignInTable, true, false};
    // This client call answers with a JSON node instead of text, so AuthCompletion takes the
    // node's string and passes it to the ordinary reading, which parses it again.
    Client().PostBodyUserSocialAuth(socialType, socialId, socialEmail,
                                    AuthCompletion(_slots, &Slots::userSocialAuth, std::move(reply)));
}

// Has its own slot, apart from UserSocialAuth, so the two sign-ins can wait for answers side by
// side without replacing each other's callback. The data gathered here serves the error report;
// the client call gets nothing but the completion.
void GameServerDataProvider::UserAuth(JsonCallback callback) {
    _slots->userAuth = std::move(callback);
    JsonNode sent = JsonNode::Object();
    sent.Set("type", GameServerWebClient::DeviceType());
    sent.Set("device_id", DeviceIdHelper::GetDeviceIdMd5());
    Reply reply{std::string(Urls::GAME_SERVER_USER_AUTH_URL), std::move(sent), kSignInTable, false, false};
    Client().PostBodyUserAuth(AuthCompletion(_slots, &Slots::userAuth, std::move(reply)));
}

void GameServerDataProvider::UserGetInfo(JsonCallback callback) {
    _slots->userGetInfo = std::move(callback);
    // No data accompanies this request, hence the nullopt. The first flag writes the result number
    // to the log on status Ok.
    Reply reply{std::string(Urls::GAME_SERVER_USER_GET_INFO_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::Player}}, true, false};
    Client().GetUserInfo(Completion(_slots, &Slots::userGetInfo, std::move(reply)));
}

void GameServerDataProvider::UserAddSocial(SocialType socialType, const std::string& socialId,
                                           const std::string& socialEmail, JsonCallback callback) {
    _slots->userAddSocial = std::move(callback);
    const std::string type = ToString(socialType);
    JsonNode sent = JsonNode::Object();
    sent.Set("social_type", type);
    sent.Set("social_id", socialId);
    sent.Set("social_mail", socialEmail);
    // Result 2 is an error that still carries data: the caller gets Error_SocialIdIsTaken together
    // with the entity's player node. Result 1 succeeds with an empty node, so a caller must not
    // expect player data from it.
    Reply reply{std::string(Urls::GAME_SERVER_USER_ADD_SOCIAL_URL), std::move(sent),
                {{1, ClientResult::Success, NodeOf::None}, {2, ClientResult::Error_SocialIdIsTaken, NodeOf::Player}},
                true, false};
    // The fields repeat the pairs kept for the report. Both lists need the same change when a
    // field is added, or the report will no longer show what was sent.
    Client().PostBodyUserAddSocial(Completion(_slots, &Slots::userAddSocial, std::move(reply)),
                                   {{"social_type", type}, {"social_id", socialId}, {"social_mail", socialEmail}});
}

void GameServerDataProvider::DeleteAccount(ResultCallback callback) {
    _slots->deleteAccount = std::move(callback);
    // The result entity is not read: any answer with status Ok is a success.
    Reply reply{std::string(Urls::GAME_SERVER_USER_DELETE_ACCOUNT_URL), std::nullopt,
                {{kAnyResult, ClientResult::Success, NodeOf::None}}, false, false};
    Client().DeleteUserAccount(Completion(_slots, &Slots::deleteAccount, std::move(reply)));
}

void GameServerDataProvider::CheckUserConsent(JsonCallback callback) {
    _slots->checkUserConsent = std::move(callback);
    // Each row hands on the whole entity, so the caller can read its other fields even when the
    // answer is Failed. Listing 0 also keeps it out of the crash reports; an unlisted number such
    // as 3 is reported and comes with an empty node.
    Reply reply{std::string(Urls::GAME_SERVER_CHECK_USER_CONSENT_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::Entity},
                 {2, ClientResult::Error_ActualConsentNotAccepted, NodeOf::Entity},
                 {0, ClientResult::Failed, NodeOf::Entity}},
                false, false};
    Client().GetCheckUserConsent(Completion(_slots, &Slots::checkUserConsent, std::move(reply)));
}

void GameServerDataProvider::AcceptUserConsent(ResultCallback callback, std::int32_t versionConsent) {
    _slots->acceptUserConsent = std::move(callback);
    JsonNode body = JsonNode::Object();
    body.Set("consent_version", versionConsent);
    // Must be taken before the next statement moves the body into the Reply.
    const std::string text = body.ToString();  // this one body goes out compact
    Reply reply{std::string(Urls::GAME_SERVER_ACCEPT_USER_CONSENT_URL), std::move(body),
                {{1, ClientResult::Success, NodeOf::None}}, false, false};
    Client().PostBodyAcceptUserConsent(Completion(_slots, &Slots::acceptUserConsent, std::move(reply)), text);
}

// Works in two steps: the platform supplies the identifier, then UserSendAdvertisingId sends it
// through its own slot. The caller's done is carried through both callbacks.
void GameServerDataProvider::SendAdvertisingId(bool isRewarded, DoneCallback done) {
    try {
        AdvertisingIdProvider::Get().RequestAdvertisingId(
            [this, isRewarded, done](const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
                Core::GameLogger::Log(fmt::format("advertisingId {0} {1} {2}", advertisingId, trackingEnabled, error));
                UserSendAdvertisingId(
                    [done](ClientResult result) {
                        // The date is stored only once the server has accepted the identifier, so
                        // a failed send leaves the earlier value in place.
                        if (result == ClientResult::Success) {
                            PlatformServices::Settings().SetString("id_was_send",
                                                                   Core::DateTimeHelper::Now().ToIso8601());
                        }
                        // Comes after the date is stored, so done already sees the new value.
                        if (done) done();
                    },
                    trackingEnabled ? advertisingId : std::string("denied"), isRewarded);
            });
    } catch (const std::exception& e) {
        // done takes no result, so its caller cannot tell this path from a server answer.
        if (done) done();
        Core::GameLogger::LogError("Send id error", e);
    }
}

void GameServerDataProvider::UserSendAdvertisingId(ResultCallback callback, const std::string& advertisingId,
                                                   bool isRewarded) {
    _slots->userSendAdvertisingId = std::move(callback);
    JsonNode body = JsonNode::Object();
    body.Set("advertising_id", advertisingId);
    // The flag travels as the number 1 or 0, not as a JSON boolean.
    body.Set("is_rewarded", isRewarded ? 1 : 0);
    const std::string text = body.ToString(kBodyIndent);
    // Results 1, 2 and 3 all become Success, so the caller cannot distinguish them. 0 is not
    // listed and is therefore reported and answered Failed.
    Reply reply{std::string(Urls::GAME_SERVER_USER_ADD_DATA_URL), std::move(body),
                {{1, ClientResult::Success, NodeOf::None},
                 {2, ClientResult::Success, NodeOf::None},
                 {3, ClientResult::Success, NodeOf::None}},
                false, false};
    Client().PostBodyUserAddData(Completion(_slots, &Slots::userSendAdvertisingId, std::move(reply)), text);
}

// The callback is stored before the platform is asked, so that both the server's answer and the
// catch block below find it in the slot.
void GameServerDataProvider::UserCheckIdfa(ResultCallback callback) {
    _slots->userCheckIdfa = std::move(callback);
    auto send = [this](const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
        Core::GameLogger::Log(fmt::format("advertisingId {0} {1} {2}", advertisingId, trackingEnabled, error));
        JsonNode body = JsonNode::Object();
        // The identifier goes out as the platform gave it, even with tracking off;
        // SendAdvertisingId puts "denied" in its place in that case.
        body.Set("idfa", advertisingId);
        body.Set("device_id", DeviceIdHelper::GetDeviceIdMd5());
        const std::string text = body.ToString(kBodyIndent);
        // Here 0 is a known answer with its own error, so it reaches the caller as Error_IDFAEmpty
        // without a report. 1 and 2 both count as Success.
        Reply reply{std::string(Urls::GAME_SERVER_USER_CHECK_IDFA_URL), std::move(body),
                    {{0, ClientResult::Error_IDFAEmpty, NodeOf::None},
                     {1, ClientResult::Success, NodeOf::None},
                     {2, ClientResult::Success, NodeOf::None}},
                    false, false};
        Client().PostBodyUserCheckIdfa(Completion(_slots, &Slots::userCheckIdfa, std::move(reply)), text);
    };
    try {
        AdvertisingIdProvider::Get().RequestAdvertisingId(std::move(send));
    } catch (const std::exception& e) {
        // Nothing to send without the platform's answer.
        Core::GameLogger::LogError("UserCheckIdfa: the advertising identifier is not available", e);
        // Called through a copy, because the callback may start this operation again and so
        // replace the function in the slot while it is still running.
        const ResultCallback answer = _slots->userCheckIdfa;
        if (answer) answer(ClientResult::Failed);
    }
}

// The last flag restricts the answer to status Ok with result 1 or 0. With another status, or a
// result such as 5, the callback is not called at all, so nothing should wait on it.
void GameServerDataProvider::ClearServerData(ResultCallback callback) {
    _slots->clearServerData = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_DEV_CLEAR_USER_DATA_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::None}, {0, ClientResult::Error_UserNotFound, NodeOf::None}}, false,
                true};
    Client().PostClearUserServerData(Completion(_slots, &Slots::clearServerData, std::move(reply)));
}

// Reads its answer by the same rules as ClearServerData, including the silence on other statuses
// and results. That silence also skips the error report, so a failed request has to be looked for
// elsewhere.
void GameServerDataProvider::RequestResources(ResultCallback callback) {
    _slots->requestResources = std::move(callback);
    Reply reply{std::string(Urls::GAME_SERVER_DEV_ADD_RESOURCES_URL), std::nullopt,
                {{1, ClientResult::Success, NodeOf::None}, {0, ClientResult::Error_UserNotFound, NodeOf::None}}, false,
                true};
    Client().PostAddDevResources(Completion(_slots, &Slots::requestResources, std::move(reply)));
}

}  // namespace Quillon::Game
