#pragma once
// One answer of the game server's API: the envelope {"status", "result_entity": {"result", ...}}.

#include <string>

#include "core/json.h"

namespace Quillon::Server {

// The envelope statuses the client knows (its GameServerStatus).
enum class ServerStatus : int {
    Failed = 0,
    Ok = 1,
    ServerIsOnMaintenance = 2,
    UserBanned = 3,
    AccountUsedInAnotherDevice = 4,
};

struct ApiAnswer {
    ServerStatus Status = ServerStatus::Failed;
    // With Ok: the result object, always holding "result".
    Core::JsonNode ResultEntity;
    // With any other status: why, in a few words (never a secret: no ids, no e-mails).
    std::string Message;

    // Ok with {"result": result} followed by the members of `extra` (an object).
    static ApiAnswer Ok(int result, const Core::JsonNode& extra = Core::JsonNode());
    static ApiAnswer Fail(std::string message);
    static ApiAnswer WithStatus(ServerStatus status, std::string message);

    int Result() const { return ResultEntity["result"].AsInt(); }
    // The body sent to the client.
    std::string ToJson() const;
};

}  // namespace Quillon::Server
