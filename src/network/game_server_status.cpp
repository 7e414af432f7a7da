/*
 * Turns a status into its member name or its number, and tells members from other numbers; both
 * answers come from the one switch below, so a new enum member needs a case there.
 */
#include "network/game_server_status.h"

namespace Quillon::Game {

namespace {

const char* NameOf(GameServerStatus status) noexcept {
    switch (status) {
        case GameServerStatus::Failed: return "Failed";
        case GameServerStatus::Ok: return "Ok";
        case GameServerStatus::ServerIsOnMaintenance: return "ServerIsOnMaintenance";
        case GameServerStatus::UserBanned: return "UserBanned";
        case GameServerStatus::AccountUsedInAnotherDevice: return "AccountUsedInAnotherDevice";
        case GameServerStatus::ClientInputInvalid: return "ClientInputInvalid";
        case GameServerStatus::ClientIsLocked: return "ClientIsLocked";
        case GameServerStatus::ResponseBodyInvalid: return "ResponseBodyInvalid";
        case GameServerStatus::AnotherServerError: return "AnotherServerError";
    }
    // Reached by numbers that are no member, such as 7, which a cast from the wire can produce;
    // both functions below read null as unknown.
    return nullptr;
}

}  // namespace

std::string ToString(GameServerStatus status) {
    if (const char* name = NameOf(status)) return name;
    return std::to_string(static_cast<std::int32_t>(status));
}

bool IsKnownStatus(GameServerStatus status) noexcept { return NameOf(status) != nullptr; }

}  // namespace Quillon::Game
