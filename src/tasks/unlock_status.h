#pragma once
// The outcome of an unlock or reward request of the player manager: owned before, granted,
// refused, too few crystals, or granted without cost.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class UnlockStatus : std::int32_t {
    None = 0,
    Already = 1,
    Success = 2,
    Failure = 3,
    NotEnoughCurrency = 4,
    SuccessFree = 5,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view UnlockStatusName(UnlockStatus value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<UnlockStatus> UnlockStatusFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
