/*
 * Shared plumbing of the story tasks: access to the context, the hand-over to the next task now or
 * after a delay, failure guarding and the hero's name in texts. RunNextAfter goes through Later,
 * and Later wraps its step in Guarded, so a delayed step ends in a log entry when it throws.
 */
#include "tasks/task_base.h"

#include "tasks/task_failure.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

TaskContext& TaskBase::Context() const {
    if (_context == nullptr) throw TaskFailure("the task was built without a context and cannot run");
    return *_context;
}

BookText TaskBase::LookUpText(const TaskContextPtr& context, std::string_view key) {
    if (context == nullptr || !context->HasBookRunner()) return {};
    return context->Runner().LookUpBookText(key);
}

void TaskBase::RunNext() const { Context().Runner().RunNextTaskAuto(); }

void TaskBase::RunNextAfter(double seconds) const {
    Later(seconds, "delayed hand-over", [](TaskContext& context) { context.Runner().RunNextTaskAuto(); });
}

void TaskBase::Later(double seconds, std::string_view where, std::function<void(TaskContext&)> step) const {
    TaskContextPtr context = ContextPtr();
    // Context() throws before anything is scheduled when there is no context, so the routine's
    // *context is never null. The routine keeps its own string because `where` may view text that
    // is gone when the delay ends.
    Context().Scheduler().Delay(seconds, [context, where = std::string(where), step = std::move(step)] {
        Guarded(where, [&] { step(*context); });
    });
}

void Guarded(std::string_view where, const std::function<void()>& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        Core::GameLogger::LogError(fmt::format("{}: failed", where), e);
    } catch (...) {
        Core::GameLogger::LogError(fmt::format("{}: failed", where), "unknown failure");
    }
}

void BookText::ReplacePlayerName(std::string_view heroName) {
    // Without a placeholder the text object is left as it is, with no copy made.
    if (!has_value() || (**this).find(kPlayerNamePlaceholder) == std::string_view::npos) return;
    std::string text(**this);
    Game::ReplacePlayerName(text, heroName);
    *this = BookText(std::move(text));
}

void ReplacePlayerName(std::string& text, std::string_view heroName) {
    std::size_t from = 0;
    while ((from = text.find(kPlayerNamePlaceholder, from)) != std::string::npos) {
        text.replace(from, kPlayerNamePlaceholder.size(), heroName);
        from += heroName.size();
    }
}

}  // namespace Quillon::Game
