/*
 * Translates unlock outcomes to and from their spelling in the data, with both directions reading
 * one table so that they cannot disagree.
 */
#include "tasks/unlock_status.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

// The count must grow with the enum, because both look-ups search nothing but these rows.
constexpr Detail::EnumNameTable<UnlockStatus, 6> kNames = {{
    {UnlockStatus::None, "None"},
    {UnlockStatus::Already, "Already"},
    {UnlockStatus::Success, "Success"},
    {UnlockStatus::Failure, "Failure"},
    {UnlockStatus::NotEnoughCurrency, "NotEnoughCurrency"},
    {UnlockStatus::SuccessFree, "SuccessFree"},
}};

}  // namespace

std::string_view UnlockStatusName(UnlockStatus value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<UnlockStatus> UnlockStatusFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
