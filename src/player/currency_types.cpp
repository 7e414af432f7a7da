/*
 * Turns the two currency enumerations into text, each enumerator giving its own name with the same
 * spelling and case. Neither switch has a default label, so a compiler that checks switches can
 * warn when a new enumerator lacks its case.
 */
#include "player/currency_types.h"

namespace Quillon::Game {

std::string ToString(CurrencyAccrualType type) {
    switch (type) {
        case CurrencyAccrualType::Award: return "Award";
        case CurrencyAccrualType::Daily: return "Daily";
        case CurrencyAccrualType::RewardedAds: return "RewardedAds";
        case CurrencyAccrualType::Offerwall: return "Offerwall";
        case CurrencyAccrualType::BuyOption: return "BuyOption";
        case CurrencyAccrualType::BuyHair: return "BuyHair";
        case CurrencyAccrualType::BuyOutfit: return "BuyOutfit";
        case CurrencyAccrualType::Undefined: return "Undefined";
        case CurrencyAccrualType::BuyPhoto: return "BuyPhoto";
        case CurrencyAccrualType::Registration: return "Registration";
        case CurrencyAccrualType::AddSocial: return "AddSocial";
    }
    // Reached by numbers without an enumerator: the unused 0 and 5 come out as "0" and "5".
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToString(InAppPurchasesType type) {
    switch (type) {
        case InAppPurchasesType::chapter: return "chapter";
        case InAppPurchasesType::restart_chapter: return "restart_chapter";
        case InAppPurchasesType::outfit: return "outfit";
        case InAppPurchasesType::hair: return "hair";
        case InAppPurchasesType::option: return "option";
        case InAppPurchasesType::photo: return "photo";
    }
    // The same fallback for purchases, where 6 is the first number past the named kinds.
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Quillon::Game
