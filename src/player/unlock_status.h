#pragma once
// The outcome of an unlock or reward request, and what the player has of a photo.

#include <cstdint>
#include <string>

namespace Quillon::Game {

enum class UnlockStatus : std::int32_t {
    None = 0,
    Already = 1,  // owned before
    Success = 2,
    Failure = 3,
    NotEnoughCurrency = 4,
    SuccessFree = 5,  // unlocked without cost
};

enum class PhotoStatus : std::int32_t { none = 0, locked = 1, discovered = 2, open = 3 };

std::string ToString(UnlockStatus status);
std::string ToString(PhotoStatus status);

}  // namespace Quillon::Game
