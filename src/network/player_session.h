#pragma once
// What the game-server client needs to know of the signed-in player, without depending on the
// player manager that sits above it: whose requests these are ("user-id"), and how to forget the
// stored sign-in when the server says the account moved to another device. The player manager
// installs itself as the session when it is made, and removes itself when it goes.

#include <string>

namespace Quillon::Game {

class IPlayerSession {
public:
    virtual ~IPlayerSession() = default;
    // The player record's UserId; "" when there is no record or its id is empty.
    virtual std::string CurrentUserId() const = 0;
    // Forgets the stored sign-in and the player record.
    virtual void EraseSocial() = 0;
};

}  // namespace Quillon::Game
