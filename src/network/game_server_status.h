#pragma once
// The envelope status of a game-server answer ("status"), and the statuses the client makes
// itself when nothing usable came back. The numbers are part of the wire format.

#include <cstdint>
#include <string>

namespace Quillon::Game {

enum class GameServerStatus : std::int32_t {
    Failed = 0,
    Ok = 1,
    ServerIsOnMaintenance = 2,
    UserBanned = 3,
    AccountUsedInAnotherDevice = 4,
    ClientInputInvalid = 800998,   // a JSON request had no body; nothing was sent
    ClientIsLocked = 800999,       // a sign-in is in flight; nothing was sent
    ResponseBodyInvalid = 900998,  // HTTP 200 with an empty body
    AnotherServerError = 900999,   // transport failure or an HTTP status other than 200
};

// The member name ("UserBanned"); a number the server sent that is no member is written as the
// number itself ("7").
std::string ToString(GameServerStatus status);

// Whether the value is one of the members above.
bool IsKnownStatus(GameServerStatus status) noexcept;

}  // namespace Quillon::Game
