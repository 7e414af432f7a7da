#pragma once
// Why the crystal balance changes; the currency counter passes it on to analytics. Values 0 and 5
// are not used by the game.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class CurrencyAccrualType : std::int32_t {
    Award = 1,
    Daily = 2,
    RewardedAds = 3,
    Offerwall = 4,
    BuyOption = 6,
    BuyHair = 7,
    BuyOutfit = 8,
    Undefined = 9,
    BuyPhoto = 10,
    Registration = 11,
    AddSocial = 12,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view CurrencyAccrualTypeName(CurrencyAccrualType value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<CurrencyAccrualType> CurrencyAccrualTypeFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
