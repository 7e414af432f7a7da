/*
 * Changes the hero's outfit, head or character for the story, then hands over. The outfit and head
 * tasks differ only in the LookChange value and the forced id; the shared Execute decides between
 * now and later, and Apply does the change in both cases. The id to return to lives in the
 * customization state, not in a task, so a force and its return can be separate task objects.
 */
#include "tasks/look_tasks.h"

#include "tasks/customization_state.h"

namespace Quillon::Game {

using Core::TaskType;

LookChangeTask::LookChangeTask(TaskContextPtr context, TaskType type, LookChange change)
    : TaskBase(std::move(context), type), _change(change) {}

void LookChangeTask::Execute() {
    TaskContext& context = Context();
    IDialogSystem& dialog = context.Dialog();
    const LookChange change = _change;
    // Read now and copied into the delayed step, which receives only the context and could not
    // call this virtual method later.
    std::string id = ForcedId();
    if (dialog.IsLastDialogHeroText()) {
        context.Scheduler();  // fail before the line is hidden when nothing could go on later
        dialog.HideLastDialog();
        Later(kLookChangeAfterLineSeconds, "LookChangeTask",
              [change, id = std::move(id)](TaskContext& later) { Apply(later, change, id); });
        return;
    }
    Apply(context, change, id);
}

void LookChangeTask::Apply(TaskContext& context, LookChange change, const std::string& id) {
    CustomizationState& look = context.Runner().Customization();
    switch (change) {
        case LookChange::ForceOutfit:
            // The worn id is saved before it is replaced; the other way round, the return would
            // bring back the forced one. Forcing again without a return saves whatever is worn by
            // then.
            look.SetOutfitIdBeforeForce(look.ClothId());
            look.SetClothId(id);
            break;
        case LookChange::ForceHead:
            look.SetHeadIdBeforeForce(look.HeadId());
            look.SetHeadId(id);
            break;
        case LookChange::UnforceOutfit:
            look.SetClothId(look.OutfitIdBeforeForce());
            break;
        case LookChange::UnforceHead:
            look.SetHeadId(look.HeadIdBeforeForce());
            break;
    }
    // The figure is redrawn after the state has changed and before the hand-over, as the next task
    // may already show the hero.
    context.Dialog().ApplyHeroState();
    context.Runner().RunNextTaskAuto();
}

ForceChangeClothTask::ForceChangeClothTask(TaskContextPtr context)
    : LookChangeTask(std::move(context), TaskType::force_change_outfit, LookChange::ForceOutfit) {}

ForceChangeHeadTask::ForceChangeHeadTask(TaskContextPtr context)
    : LookChangeTask(std::move(context), TaskType::force_change_head, LookChange::ForceHead) {}

UnforceChangeOutfitTask::UnforceChangeOutfitTask(TaskContextPtr context)
    : LookChangeTask(std::move(context), TaskType::unforce_change_outfit, LookChange::UnforceOutfit) {}

UnforceChangeHeadTask::UnforceChangeHeadTask(TaskContextPtr context)
    : LookChangeTask(std::move(context), TaskType::unforce_change_head, LookChange::UnforceHead) {}

ForceChangeCharacterTask::ForceChangeCharacterTask(TaskContextPtr context)
    : TaskBase(std::move(context), TaskType::force_change_character) {}

void ForceChangeCharacterTask::Execute() {
    TaskContext& context = Context();
    // The id has to be set first, because the preset is reloaded for whichever character id is
    // current.
    context.Runner().Customization().SetCurrentCharacterId(Id);
    context.Dialog().InitCharacterPresetForced();
    RunNext();
}

}  // namespace Quillon::Game
