/*
 * Builds the events of the book runner and hands them to AnalyticsHelper with one set for both
 * services. The frequent task event travels as views of the caller's texts, while the error events
 * own copies of theirs. Each method checks IsEnabled first, so a disabled helper costs neither a
 * language lookup nor a copy.
 */
#include "services/analytics_task_events.h"

#include <array>
#include <string>

#include "core/language_helper.h"
#include "services/analytics_helper.h"

namespace Quillon::Game {

namespace {

void Send(std::string_view eventName, const AnalyticsParameters& parameters) {
    AnalyticsHelper::SendCustomEvent(eventName, &parameters, &parameters);
}

std::string Language() { return Core::LanguageHelper::CurrentLanguage(); }

// Where in the book a task event happened, and the task's kind; `language` stays the caller's.
std::array<AnalyticsParameterView, 6> TaskParameters(std::string_view bookId, std::string_view chapterId,
                                                     std::string_view partId, int stepIndex, Core::TaskType taskType,
                                                     const std::string& language) {
    // The views own nothing, so every text passed in, `language` included, must outlive the array.
    // The step index is widened to the 64-bit integer kind that the variant holds.
    return {{{"book_id", bookId},
             {"chapter_id", chapterId},
             {"language", language},
             {"part_id", partId},
             {"step_index", std::int64_t{stepIndex}},
             {"task_type", Core::TaskTypeName(taskType)}}};
}

}  // namespace

void AnalyticsTaskEvents::SendTaskInfo(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                                       int stepIndex, Core::TaskType taskType) {
    if (!AnalyticsHelper::IsEnabled) return;
    // Every line reports one: its values are packed straight from the caller's texts.
    const std::string language = Language();
    // `language` is a named local because the views point into it, and the temporary array lives
    // until this call returns.
    AnalyticsHelper::SendCustomEvent("task_info", TaskParameters(bookId, chapterId, partId, stepIndex, taskType, language));
}

void AnalyticsTaskEvents::SendBookError(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                                        int stepIndex, Core::TaskType taskType, std::string_view error) {
    if (!AnalyticsHelper::IsEnabled) return;
    const std::string language = Language();
    // The array has a fixed size of six, so the views are copied into a growing set to make room
    // for "error" as the seventh parameter.
    AnalyticsParameters parameters(TaskParameters(bookId, chapterId, partId, stepIndex, taskType, language));
    parameters.Add("error", std::string(error));
    Send("book_error", parameters);
}

// For failures with no chapter or task to name: those parameters are left out, not sent empty.
void AnalyticsTaskEvents::SendBookError(std::string_view bookId, std::string_view error) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId)).Add("language", Language()).Add("error", std::string(error));
    Send("book_error", parameters);
}

// For failures where the chapter is known but no task is. The argument count alone selects between
// the three forms.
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
