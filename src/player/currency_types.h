#pragma once
// Why crystals changed, and what keys or crystals were spent on: the kinds the analytics events
// of balance changes and purchases carry.

#include <cstdint>
#include <string>

namespace Quillon::Game {

// Values 0 and 5 are not used by the game.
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

// The first two are paid in keys, the others in crystals.
enum class InAppPurchasesType : std::int32_t { chapter = 0, restart_chapter = 1, outfit = 2, hair = 3, option = 4, photo = 5 };

std::string ToString(CurrencyAccrualType type);
std::string ToString(InAppPurchasesType type);

}  // namespace Quillon::Game
