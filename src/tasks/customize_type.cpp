/*
 * Converts wardrobe customization types to and from their scenario names, both ways through one
 * table, so the two directions cannot disagree.
 */
#include "tasks/customize_type.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

// A new member needs a row and a larger size.
constexpr Detail::EnumNameTable<CustomizeType, 4> kNames = {{
    {CustomizeType::none, "none"},
    {CustomizeType::character, "character"},
    {CustomizeType::head, "head"},
    {CustomizeType::outfit, "outfit"},
}};

}  // namespace

std::string_view CustomizeTypeName(CustomizeType value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<CustomizeType> CustomizeTypeFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
