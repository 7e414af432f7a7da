/*
 * Converts emotions to and from their scenario names through one table that both lookups scan from
 * the top.
 */
#include "tasks/emotion_type.h"

#include "tasks/enum_names.h"

namespace Quillon::Game {

namespace {

// The size must equal the number of rows: a larger one would add rows pairing none with an empty
// name, so an empty name would be read as none.
constexpr Detail::EnumNameTable<EmotionType, 10> kNames = {{
    {EmotionType::none, "none"},
    {EmotionType::neutral, "neutral"},
    {EmotionType::sad, "sad"},
    {EmotionType::happy, "happy"},
    {EmotionType::shocked, "shocked"},
    {EmotionType::angry, "angry"},
    {EmotionType::horny, "horny"},
    {EmotionType::suspicious, "suspicious"},
    {EmotionType::flirty, "flirty"},
    {EmotionType::surprised, "surprised"},
}};

}  // namespace

std::string_view EmotionTypeName(EmotionType value) noexcept { return Detail::NameIn(kNames, value); }

std::optional<EmotionType> EmotionTypeFromName(std::string_view name) noexcept { return Detail::ValueIn(kNames, name); }

}  // namespace Quillon::Game
