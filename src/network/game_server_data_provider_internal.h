#pragma once
// Shared by the files of GameServerDataProvider: the callback slots, the description of how one
// operation reads its answer, and the reading itself.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/game_server_data_provider.h"
#include "core/game_logger.h"
#include "network/game_server_web_client.h"

namespace Quillon::Game {

struct GameServerDataProvider::Slots {
    JsonCallback userSocialAuth;
    JsonCallback userAuth;
    JsonCallback userGetInfo;
    JsonCallback userAddSocial;
    ResultCallback deleteAccount;
    JsonCallback checkUserConsent;
    ResultCallback acceptUserConsent;
    ResultCallback userSendAdvertisingId;
    ResultCallback userCheckIdfa;
    ResultCallback clearServerData;
    ResultCallback requestResources;
    ResultCallback userStartBook;
    ResultCallback userSaveBookProgress;
    ResultCallback userCompleteLastChapter;
    ResultCallback userResetBook;
    JsonCallback userResetLastChapter;
    JsonCallback buyChapter;  // BuyChapter and BuyChapterForKeys
    JsonCallback buyOption;
    JsonCallback buyOutfit;
    JsonCallback buyHead;
    JsonCallback buyPhoto;
    JsonCallback discoverPhoto;
    JsonCallback userRewardUser;
    JsonCallback userGetCurrency;
    JsonCallback userGetFreeDailyReward;
    JsonCallback userGetAdditionalCrystals;
    JsonCallback userTechIssueReward;
};

namespace ProviderDetail {

// Which node a known result hands on.
enum class NodeOf : std::uint8_t { None, Entity, Player };

// A "result" number and its answer; kAnyResult matches every number.
inline constexpr std::int32_t kAnyResult = std::numeric_limits<std::int32_t>::min();
struct Row {
    std::int32_t result;
    ClientResult answer;
    NodeOf node;
};

// How one operation reads its answer.
struct Reply {
    std::string api;                    // the endpoint path, for error reports
    std::optional<Core::JsonNode> sent; // the sent data, for error reports; none: the short form
    std::vector<Row> table;
    bool logResult = false;  // logs "UserAuthResponseResultProcessing: result = N" on status Ok
    bool okOnly = false;     // developer operations: nothing but status Ok and known results answer
};

inline void Deliver(const GameServerDataProvider::JsonCallback& callback, ClientResult result,
                    const Core::JsonNode& node) {
    if (callback) callback(result, node);
}
inline void Deliver(const GameServerDataProvider::ResultCallback& callback, ClientResult result,
                    const Core::JsonNode&) {
    if (callback) callback(result);
}

void Report(const Reply& reply, std::string_view result, GameServerStatus status);

// Reads one answer by the pattern (see game_server_data_provider.h) and answers `callback`.
template <class Callback>
void Answer(const Reply& reply, const Callback& callback, GameServerStatus status, const std::string& text) {
    if (status == GameServerStatus::Ok) {
        const Core::JsonNode body = Core::ParseJson(text);
        const Core::JsonNode& entity = body["result_entity"];
        const std::int32_t result = entity["result"].AsInt();
        if (reply.logResult) Core::GameLogger::Log("UserAuthResponseResultProcessing: result = " + std::to_string(result));
        for (const Row& row : reply.table) {
            if (row.result != result && row.result != kAnyResult) continue;
            const Core::JsonNode& node = row.node == NodeOf::Entity   ? entity
                                         : row.node == NodeOf::Player ? entity["player"]
                                                                      : Core::JsonNode::EmptyNode();
            Deliver(callback, row.answer, node);
            return;
        }
        if (reply.okOnly) return;
        Report(reply, entity.ToString(), status);
        Deliver(callback, ClientResult::Failed, Core::JsonNode::EmptyNode());
        return;
    }
    if (reply.okOnly) return;
    Report(reply, text, status);
    if (status == GameServerStatus::Failed) {
        Deliver(callback, ClientResult::Failed, Core::JsonNode::EmptyNode());
        return;
    }
    GameServerDataProvider::CommonServerStatusProcessing(callback, status);
}

inline GameServerWebClient& Client() { return GameServerWebClient::Instance(); }

// The answer reader for one call, read when the answer comes (the slot may have been replaced
// by a later call of the same operation by then).
template <class Callback>
inline GameServerWebClient::ResponseCallback Completion(const std::shared_ptr<GameServerDataProvider::Slots>& slots,
                                                 Callback GameServerDataProvider::Slots::*slot, Reply reply) {
    return [weak = std::weak_ptr<GameServerDataProvider::Slots>(slots), slot,
            reply = std::make_shared<const Reply>(std::move(reply))](GameServerStatus status, const std::string& text) {
        const auto live = weak.lock();
        if (!live) return;
        const Callback callback = (*live).*slot;  // a copy: answering may start the same operation again
        Answer(*reply, callback, status, text);
    };
}

template <class Callback>
inline GameServerWebClient::AuthResponseCallback AuthCompletion(const std::shared_ptr<GameServerDataProvider::Slots>& slots,
                                                         Callback GameServerDataProvider::Slots::*slot, Reply reply) {
    auto inner = Completion(slots, slot, std::move(reply));
    return [inner = std::move(inner)](GameServerStatus status, const Core::JsonNode& content) {
        inner(status, content.AsString());
    };
}

}  // namespace ProviderDetail
}  // namespace Quillon::Game
