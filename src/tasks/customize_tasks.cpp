/*
 * Runs the wardrobe steps of a scenario. The customize task turns its type and set id into a list
 * of ids, passes that to the dialog and stops there, since going on is left to the wardrobe. The
 * lock and unlock tasks mirror each other: they change the dialog first, then the library's record
 * for the current book, and hand over themselves.
 */
#include "tasks/customize_tasks.h"

#include "tasks/task_failure.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

CustomizeTask::CustomizeTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::customize) {}

std::vector<std::string> CustomizeTask::CustomizeIds(const Core::ChapterConfig& config) const {
    const Core::IdSetMap* sets = nullptr;
    // Only outfit and head go on to the lookup by Id below; character and none return here and
    // ignore Id.
    switch (Type) {
        case CustomizeType::outfit: sets = &config.CustomizeTaskOutfitStyles; break;
        case CustomizeType::head: sets = &config.CustomizeTaskHairStyles; break;
        case CustomizeType::character: return config.Characters.Keys();
        case CustomizeType::none: return {};
    }
    // Reached with null only when Type holds a value outside the enumeration, which then offers
    // nothing, like none.
    if (sets == nullptr) return {};
    const std::vector<std::string>* ids = sets->Find(Id);
    if (ids == nullptr)
        throw TaskFailure(fmt::format("CustomizeTask: the configuration has no {} set \"{}\"",
                                      CustomizeTypeName(Type), Id));
    return *ids;
}

void CustomizeTask::Execute() {
    TaskContext& context = Context();
    const Core::ChapterConfig* config = context.Runner().StoryConfiguration();
    if (config == nullptr) throw TaskFailure("CustomizeTask: no chapter configuration is loaded");
    const std::vector<std::string> ids = CustomizeIds(*config);
    // No RunNext here: calling it would let the story go on before the player has chosen.
    context.Dialog().ShowCustomize(ids, DefaultId, Type);
}

LockCustomizeTask::LockCustomizeTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::lock_customize) {}

void LockCustomizeTask::Execute() {
    TaskContext& context = Context();
    Core::GameLogger::Log("Auto Execute LockCustomizeTask");
    context.Dialog().LockWardrobe(true);
    ILibraryManager& library = context.Library();
    library.LockWardrobeInBook(library.CurrentBookId());
    RunNext();
}

UnlockCustomizeTask::UnlockCustomizeTask(TaskContextPtr context)
    : TaskBase(std::move(context), TaskType::unlock_customize) {}

void UnlockCustomizeTask::Execute() {
    TaskContext& context = Context();
    Core::GameLogger::Log("Auto Execute UnlockCustomizeTask");
    context.Dialog().LockWardrobe(false);
    ILibraryManager& library = context.Library();
    library.UnlockWardrobeInBook(library.CurrentBookId());
    RunNext();
}

}  // namespace Quillon::Game
