#pragma once
// The book runner's analytics events: the progress of each run of tasks ("task_info") and the
// failures of a book being read ("book_error"), through AnalyticsHelper's fan-out to both
// analytics services. Like every report, they are dropped while AnalyticsHelper::IsEnabled is
// false and never fail their caller.
//
//   SendTaskInfo   "task_info"   "book_id", "chapter_id", "language", "part_id",
//                                "step_index" (integer), "task_type" (the kind's name)
//   SendBookError  "book_error"  "book_id", "chapter_id", "language", "part_id",
//                                "step_index" (integer), "task_type", "error"
//                  (shorter forms: "book_id", "language", "error"; and "book_id", "chapter_id",
//                  "language", "error")
//
// "language" is the current interface language, read when the event is built. Both services get
// the same parameters.

#include <string_view>

#include "core/task_type.h"

namespace Quillon::Game {

class AnalyticsTaskEvents {
public:
    static void SendTaskInfo(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                             int stepIndex, Core::TaskType taskType);

    static void SendBookError(std::string_view bookId, std::string_view chapterId, std::string_view partId,
                              int stepIndex, Core::TaskType taskType, std::string_view error);
    static void SendBookError(std::string_view bookId, std::string_view error);
    static void SendBookError(std::string_view bookId, std::string_view chapterId, std::string_view error);
};

}  // namespace Quillon::Game
