/*
 * Converts the reasons for a balance change to names and back. Both directions read the same
 * table, so adding a reason takes one new row for the two of them.
 */
#include "tasks/currency_accrual_type.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

// Rows pair each value with its name because the values have gaps and cannot serve as positions:
// BuyOption is 6 but stands fifth, and AddSocial is 12 but stands eleventh.
constexpr Detail::EnumNameTable<CurrencyAccrualType, 11> kNames = {{
    {CurrencyAccrualType::Award, "Award"},
    {CurrencyAccrualType::Daily, "Daily"},
    {CurrencyAccrualType::RewardedAds, "RewardedAds"},
    {CurrencyAccrualType::Offerwall, "Offerwall"},
    {CurrencyAccrualType::BuyOption, "BuyOption"},
    {CurrencyAccrualType::BuyHair, "BuyHair"},
    {CurrencyAccrualType::BuyOutfit, "BuyOutfit"},
    {CurrencyAccrualType::Undefined, "Undefined"},
    {CurrencyAccrualType::BuyPhoto, "BuyPhoto"},
    {CurrencyAccrualType::Registration, "Registration"},
    {CurrencyAccrualType::AddSocial, "AddSocial"},
}};

}  // namespace

std::string_view CurrencyAccrualTypeName(CurrencyAccrualType value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<CurrencyAccrualType> CurrencyAccrualTypeFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
