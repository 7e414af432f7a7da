/*
 * Converts speaker kinds to their data names and back through one table, so both directions agree.
 */
#include "tasks/actor_type.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

// A new member needs a row here and a higher count in the table's type.
constexpr Detail::EnumNameTable<ActorType, 6> kNames = {{
    {ActorType::None, "None"},
    {ActorType::Hero, "Hero"},
    {ActorType::OtherHero, "OtherHero"},
    {ActorType::Narrator, "Narrator"},
    {ActorType::Tutorial, "Tutorial"},
    {ActorType::Wardrobe, "Wardrobe"},
}};

}  // namespace

std::string_view ActorTypeName(ActorType value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<ActorType> ActorTypeFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
