/*
 * Maps task kinds to their names and back, and checks raw numbers before they become a TaskType.
 * The name table is indexed by the enum's number, so both must keep the same order.
 */
#include "core/task_type.h"

#include <array>

namespace Quillon::Core {

namespace {

// Position is the number: "hero_dialog" stands at index 2. A name left out would shift the later
// ones and leave an empty entry at the end.
constexpr std::array<std::string_view, kTaskTypeCount> kNames = {
    "input_your_hero_name", "save", "hero_dialog", "narrator_dialog", "tutorial_dialog",
    "other_hero_dialog", "play_sound", "stop_sounds", "hero_dialog_chose", "play_animation",
    "set_bg", "change_bg", "auto_check_premium", "complete_chapter", "goto_part",
    "continue_part", "force_change_outfit", "force_change_head", "force_change_character",
    "reward_player", "show_item", "show_photo", "customize", "lock_customize",
    "unlock_customize", "options_check", "empty_task", "interrupt", "unforce_change_outfit",
    "unforce_change_head", "check_idfa", "ask_idfa", "rate_app",
};

}  // namespace

std::string_view TaskTypeName(TaskType type) noexcept {
    const auto value = static_cast<std::int32_t>(type);
    // An enum can hold a number outside its members, so the range 0 to 32 is checked before
    // indexing.
    if (value < 0 || value >= kTaskTypeCount) return {};
    return kNames[static_cast<std::size_t>(value)];
}

std::optional<TaskType> TaskTypeFromName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<TaskType>(i);
    return std::nullopt;
}

std::optional<TaskType> TaskTypeFromValue(std::int32_t value) noexcept {
    if (value < 0 || value >= kTaskTypeCount) return std::nullopt;
    return static_cast<TaskType>(value);
}

}  // namespace Quillon::Core
