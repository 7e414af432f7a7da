/*
 * Opens a full-screen picture or photo and leaves the hand-over to the callback that runs when the
 * view closes. Both callbacks capture the shared context, not the task, and run under Guarded, so
 * a failure there is logged and not thrown into the view.
 */
#include "tasks/item_tasks.h"

#include "tasks/task_failure.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

ShowItemTask::ShowItemTask(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), TaskType::show_item), Text(LookUpText(ContextPtr(), textKey)) {}

void ShowItemTask::Execute() {
    TaskContext& context = Context();
    Core::GameLogger::Log(fmt::format("Auto Execute ShowItemTask play={0}", Image));
    const Core::ChapterConfig* config = context.Runner().StoryConfiguration();
    if (config == nullptr) throw TaskFailure("ShowItemTask: no chapter configuration is loaded");
    const std::string* path = config->Images.Find(Image);
    Core::GameLogger::Log(fmt::format("Auto Execute ShowItemTask assetPath={0}", path ? *path : std::string()));
    // An unknown id and an empty path are treated alike: no view opens, so no callback will ever
    // hand over.
    if (path == nullptr || path->empty()) return;
    TaskContextPtr shared = ContextPtr();
    context.Dialog().ShowItemDialog(Text.value_or(""), *path, [shared] {
        Guarded("ShowItemTask", [&] {
            Core::GameLogger::Log("Task ShowItemTask complete");
            shared->Runner().RunNextTaskAuto();
        });
    });
}

ShowPhotoTask::ShowPhotoTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::show_photo) {}

void ShowPhotoTask::Execute() {
    TaskContext& context = Context();
    TaskContextPtr shared = ContextPtr();
    context.Dialog().ShowPhotoDialog(Image, [shared] {
        Guarded("ShowPhotoTask", [&] {
            // The counter is hidden before the hand-over, because the next task can run inside
            // RunNextTaskAuto and a later hide would undo a counter it had just shown.
            shared->CurrencyWindow().CrystalCurrencyShow(false);
            Core::GameLogger::Log("Task ShowPhotoTask complete");
            shared->Runner().RunNextTaskAuto();
        });
    });
}

}  // namespace Quillon::Game
