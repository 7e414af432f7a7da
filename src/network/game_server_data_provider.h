#pragma once
// The game-server API: one operation per server call, each answering its caller once through a
// callback with a ClientResult (and, for most, a JSON node). A process-wide singleton.
//
// Contents: sign-in, player and account operations; book progress; spending; rewards and
// balances; developer operations; the shared error reports and status handling.
//
// Every operation follows one pattern:
// 1. Required inputs first: a missing (empty) one logs the operation's warning ("UserStartBook:
//    One or more input values is null. bookId=...; chapterId=..."), answers the given callback
//    Failed at once and sends nothing.
// 2. The callback goes into the operation's own slot. A second call of the same operation
//    before the first is answered replaces it: both answers then reach the second caller.
// 3. On the answer: status Ok maps node["result_entity"]["result"] by the operation's table (a
//    number missing from it is reported to the crash reporter and answered Failed); status
//    Failed is reported and answered Failed; any other status is reported and handed to
//    CommonServerStatusProcessing, which answers Failed and shows the status's error message.
// The developer operations answer only for status Ok and known results.
//
// Callbacks run on the main thread, from the HTTP client's Poll().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"
#include "network/client_result.h"
#include "network/game_server_status.h"
#include "app/social_type.h"
#include "platform/singleton.h"

namespace Quillon::Game {

class GameServerDataProvider : public Platform::SimpleSingletone<GameServerDataProvider> {
public:
    // A JSON callback hands on a node (an empty node where the answer has none).
    using JsonCallback = std::function<void(ClientResult result, const Core::JsonNode& node)>;
    using ResultCallback = std::function<void(ClientResult result)>;
    using DoneCallback = std::function<void()>;

    // ---- sign-in, player and account
    void UserSocialAuth(SocialType socialType, const std::string& socialId, const std::string& socialEmail,
                        JsonCallback callback);
    void UserAuth(JsonCallback callback);
    void UserGetInfo(JsonCallback callback);
    void UserAddSocial(SocialType socialType, const std::string& socialId, const std::string& socialEmail,
                       JsonCallback callback);
    void DeleteAccount(ResultCallback callback);
    void CheckUserConsent(JsonCallback callback);
    void AcceptUserConsent(ResultCallback callback, std::int32_t versionConsent);
    // Asks the platform for the advertising identifier and reports it (or "denied" without
    // tracking); on Success stores the local date-time under "id_was_send". `done` runs in every case.
    void SendAdvertisingId(bool isRewarded, DoneCallback done);
    void UserSendAdvertisingId(ResultCallback callback, const std::string& advertisingId, bool isRewarded);
    void UserCheckIdfa(ResultCallback callback);
    void ClearServerData(ResultCallback callback);
    void RequestResources(ResultCallback callback);

    // ---- book progress
    void UserStartBook(ResultCallback callback, const std::string& bookId, const std::string& chapterId);
    void UserSaveBookProgress(ResultCallback callback, const std::string& json);
    void UserCompleteLastChapter(ResultCallback callback, const std::string& bookId, const std::string& chapterId);
    void UserResetBook(ResultCallback callback, const std::string& bookId);
    void UserResetLastChapter(JsonCallback callback, const std::string& bookId);

    // ---- spending (BuyChapter and BuyChapterForKeys share one slot)
    void BuyChapter(JsonCallback callback, const std::string& chapterId);
    void BuyChapterForKeys(JsonCallback callback, const std::string& chapterId);
    void BuyOption(JsonCallback callback, const std::string& optionId);
    void BuyOutfit(JsonCallback callback, const std::string& outfitId);
    void BuyHead(JsonCallback callback, const std::string& headId);
    void BuyPhoto(JsonCallback callback, const std::string& photoId);
    void DiscoverPhoto(JsonCallback callback, const std::string& photoId);

    // ---- rewards and balances
    void UserRewardUser(JsonCallback callback, const std::string& rewardId);
    void UserGetCurrency(JsonCallback callback);
    void UserGetFreeDailyReward(JsonCallback callback);
    void UserGetAdditionalCrystals(JsonCallback callback);
    void UserTechIssueReward(bool isNewUser, JsonCallback callback);

    // ---- shared handling
    // Hands the crash reporter a ServerException "api: {0}, result: {1}, server status: {2}".
    static void LogServerError(std::string_view api, std::string_view result, GameServerStatus serverStatus);
    // The same with the sent data as compact JSON: "api: {0}, data: {1}, result: {2}, server status: {3}".
    static void LogServerError(std::string_view api, const Core::JsonNode& sentData, std::string_view result,
                               GameServerStatus serverStatus);
    // Answers Failed for a status that is neither Ok nor Failed, and shows its error message
    // (maintenance, banned, account used on another device, network error); the client-made
    // refusals and an empty body show nothing. A status the table does not know is answered
    // Failed without a message.
    static void CommonServerStatusProcessing(const JsonCallback& callback, GameServerStatus serverStatus);
    static void CommonServerStatusProcessing(const ResultCallback& callback, GameServerStatus serverStatus);

    // The callback slots, one per operation (game_server_data_provider_internal.h).
    struct Slots;

private:
    friend class Platform::SimpleSingletone<GameServerDataProvider>;
    GameServerDataProvider();

    // Answers hold the slots weakly: an answer that arrives after the provider is gone is dropped.
    std::shared_ptr<Slots> _slots;
};

}  // namespace Quillon::Game
