#pragma once
// The closed list of task kinds of a chapter scenario. A member's name is also the value of the
// key "task" in scenario JSON (exact, case-sensitive); the numbers are fixed.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Core {

enum class TaskType : std::int32_t {
    input_your_hero_name = 0,
    save = 1,
    hero_dialog = 2,
    narrator_dialog = 3,
    tutorial_dialog = 4,
    other_hero_dialog = 5,
    play_sound = 6,
    stop_sounds = 7,
    hero_dialog_chose = 8,
    play_animation = 9,
    set_bg = 10,
    change_bg = 11,
    auto_check_premium = 12,
    complete_chapter = 13,
    goto_part = 14,
    continue_part = 15,
    force_change_outfit = 16,
    force_change_head = 17,
    force_change_character = 18,
    reward_player = 19,
    show_item = 20,
    show_photo = 21,
    customize = 22,
    lock_customize = 23,
    unlock_customize = 24,
    options_check = 25,
    empty_task = 26,
    interrupt = 27,
    unforce_change_outfit = 28,
    unforce_change_head = 29,
    check_idfa = 30,
    ask_idfa = 31,
    rate_app = 32,
};

inline constexpr int kTaskTypeCount = 33;

// The member's name ("hero_dialog"); "" for a value that is no member.
std::string_view TaskTypeName(TaskType type) noexcept;
// The member of that exact name, or nothing.
std::optional<TaskType> TaskTypeFromName(std::string_view name) noexcept;
// The member of that number, or nothing.
std::optional<TaskType> TaskTypeFromValue(std::int32_t value) noexcept;

}  // namespace Quillon::Core
