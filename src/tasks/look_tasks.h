#pragma once
// The hero's look forced by the story, and the return from it.
// - force_change_outfit / force_change_head remember the outfit / head worn now as the one to
//   return to and put on the task's id; unforce_change_outfit / unforce_change_head put the
//   remembered one back (the configuration's default when the player no longer owns it). Each
//   assignment takes effect only for an outfit or head the player owns. When the last element on
//   screen is a character's line, that line is hidden first and the change comes 0.2 s later, so
//   the look never changes under a line; otherwise at once. Then the hero is re-dressed and the
//   story goes on.
// - force_change_character switches the hero's character (owned or not), reloads its preset and
//   hands over at once.

#include "tasks/task_base.h"

#include <string>

namespace Quillon::Game {

// Seconds between hiding a character's line and changing the look under it.
inline constexpr double kLookChangeAfterLineSeconds = 0.2;

// Which part of the look, and whether it is forced or returned from a force.
enum class LookChange { ForceOutfit, ForceHead, UnforceOutfit, UnforceHead };

// What the four look tasks share.
class LookChangeTask : public TaskBase {
public:
    void Execute() final;

protected:
    LookChangeTask(TaskContextPtr context, Core::TaskType type, LookChange change);
    // The id the task forces; empty for a return from a force.
    virtual std::string ForcedId() const { return {}; }

private:
    static void Apply(TaskContext& context, LookChange change, const std::string& id);

    LookChange _change;
};

class ForceChangeClothTask final : public LookChangeTask {
public:
    explicit ForceChangeClothTask(TaskContextPtr context);
    std::string Id;  // outfit id

protected:
    std::string ForcedId() const override { return Id; }
};

class ForceChangeHeadTask final : public LookChangeTask {
public:
    explicit ForceChangeHeadTask(TaskContextPtr context);
    std::string Id;  // head id

protected:
    std::string ForcedId() const override { return Id; }
};

class UnforceChangeOutfitTask final : public LookChangeTask {
public:
    explicit UnforceChangeOutfitTask(TaskContextPtr context);
};

class UnforceChangeHeadTask final : public LookChangeTask {
public:
    explicit UnforceChangeHeadTask(TaskContextPtr context);
};

class ForceChangeCharacterTask final : public TaskBase {
public:
    explicit ForceChangeCharacterTask(TaskContextPtr context);
    void Execute() override;

    std::string Id;  // character id (key of the book configuration's "characters")
};

}  // namespace Quillon::Game
