/*
 * Converts background transitions to their data spellings and back through one shared table, so a
 * name written by one direction is understood by the other.
 */
#include "tasks/bg_anim_type.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

constexpr Detail::EnumNameTable<BgAnimType, 2> kNames = {{
    {BgAnimType::none, "none"},
    {BgAnimType::disolve, "disolve"},
}};

}  // namespace

std::string_view BgAnimTypeName(BgAnimType value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<BgAnimType> BgAnimTypeFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
