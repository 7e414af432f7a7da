#include "services/analytics_task_events.h"

#include <string>

#include "core/language_helper.h"
#include "services/analytics_helper.h"

namespace Quillon::Game {

namespace {

void Send(std::string_view eventName, const AnalyticsParameters& parameters) {
    AnalyticsHelper::SendCustomEvent(eventName, &parameters, &parameters);
}

std::string Language() { return Core::LanguageHelper::CurrentLanguage(); }

// Where in the book a task event happened, and the task's kind, at these places.
enum TaskParameter : std::size_t { kBookId, kChapterId, kLanguage, kPartId, kStepIndex, kTaskType };

AnalyticsParameters TaskParameters(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                                   int stepIndex, Core::TaskType taskType) {
    AnalyticsParameters parameters;
    parameters.Reserve(7);
    parameters.SetText("book_id", bookId)
        .SetText("chapter_id", chapterId)
        .SetText("language", Core::LanguageHelper::CurrentLanguage())
        .SetText("part_id", partId)
        .Add("step_index", stepIndex)
        .SetText("task_type", Core::TaskTypeName(taskType));
    return parameters;
}

}  // namespace

void AnalyticsTaskEvents::SendTaskInfo(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                                       int stepIndex, Core::TaskType taskType) {
    if (!AnalyticsHelper::IsEnabled) return;
    // Every line reports one: the set made the first time is written over in place, value by
    // value in TaskParameters' order, so that its room is kept from one line to the next.
    thread_local AnalyticsParameters parameters = TaskParameters({}, {}, {}, 0, taskType);
    parameters.SetTextAt(kBookId, bookId);
    parameters.SetTextAt(kChapterId, chapterId);
    parameters.SetTextAt(kLanguage, Core::LanguageHelper::CurrentLanguage());
    parameters.SetTextAt(kPartId, partId);
    parameters.SetIntegerAt(kStepIndex, stepIndex);
    parameters.SetTextAt(kTaskType, Core::TaskTypeName(taskType));
    Send("task_info", parameters);
}

void AnalyticsTaskEvents::SendBookError(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                                        int stepIndex, Core::TaskType taskType, std::string_view error) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters = TaskParameters(bookId, chapterId, partId, stepIndex, taskType);
    parameters.Add("error", std::string(error));
    Send("book_error", parameters);
}

void AnalyticsTaskEvents::SendBookError(std::string_view bookId, std::string_view error) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId)).Add("language", Language()).Add("error", std::string(error));
    Send("book_error", parameters);
}

void AnalyticsTaskEvents::SendBookError(std::string_view bookId, std::string_view chapterId, std::string_view error) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId))
        .Add("chapter_id", std::string(chapterId))
        .Add("language", Language())
        .Add("error", std::string(error));
    Send("book_error", parameters);
}

}  // namespace Quillon::Game
