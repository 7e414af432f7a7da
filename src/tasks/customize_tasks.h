#pragma once
// The wardrobe from the story.
// - customize opens the wardrobe's step-by-step mode on a list: the configuration's
//   "customize_task_clothes_sets" or "customize_task_heads_sets" entry for its set id, every
//   character of "characters" in file order, or nothing for type none. The wardrobe hands over
//   once the player has applied a choice. A set id the configuration lacks fails the task.
// - lock_customize / unlock_customize make the reading screen's wardrobe button unusable or
//   usable again, and have the library remember it for the book across launches.

#include "tasks/customize_type.h"
#include "tasks/task_base.h"

#include <string>
#include <vector>

namespace Quillon::Game {

class CustomizeTask final : public TaskBase {
public:
    explicit CustomizeTask(TaskContextPtr context);
    void Execute() override;

    // The ids the wardrobe offers for this task.
    std::vector<std::string> CustomizeIds(const Core::ChapterConfig& config) const;

    CustomizeType Type = CustomizeType::none;
    std::string Id;         // style-set id
    std::string DefaultId;  // the head, outfit or character shown first
};

class LockCustomizeTask final : public TaskBase {
public:
    explicit LockCustomizeTask(TaskContextPtr context);
    void Execute() override;
};

class UnlockCustomizeTask final : public TaskBase {
public:
    explicit UnlockCustomizeTask(TaskContextPtr context);
    void Execute() override;
};

}  // namespace Quillon::Game
