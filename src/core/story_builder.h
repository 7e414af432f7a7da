#pragma once
// Builds a chapter's scenario and configuration from the files its chapter entry names.
//
// Failures are the caller's to report (the book runner shows its message): a file that cannot be
// found throws MissingResourceError, a document of the wrong shape throws FormatError. Empty
// documents are also written to the crash reporter's log before the call fails.

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/chapter_scenario.h"
#include "core/format_error.h"
#include "core/i_task_builder.h"
#include "core/info_chapter.h"
#include "core/json_dom.h"

#include <fmt/format.h>

#include <memory>
#include <string_view>

namespace Quillon::Core {

// The parts of a scenario document (a JSON object of part id -> array of task objects), in file
// order, each task made by `makeTask` (a nullptr answer is skipped). A document that is absent
// is written to the crash reporter's log and fails; one that is no object, or a part that is no
// array, fails the whole call (FormatError). `Json` is a document tree node or a parsed document's
// value: both read a repeated part id as its last value at its first place.
template <class Json, class MakeTask>
ChapterScenario BuildScenarioParts(const Json& document, MakeTask&& makeTask);

class StoryBuilder {
public:
    // The game uses the task builder that looks texts up; the text checker its own builder.
    explicit StoryBuilder(std::shared_ptr<ITaskBuilder> taskBuilder);

    // Loads the scenario file at a resource path and builds it (BuildScenarioParts), straight from
    // the parser's document: the task builder is handed each task object of it. A text that does
    // not parse is logged as JsonProcessor logs it and is no document.
    ChapterScenario CreateScenario(std::string_view path);
    // The same from an already loaded text resource.
    ChapterScenario CreateScenario(const TextAsset& file);
    // The same from a document parsed already.
    ChapterScenario CreateScenario(const JsonDom& document);

    // Loads the chapter file (ConfigPath) and the book file (BookConfigPath) and reads them.
    ChapterConfig CreateConfiguration(const InfoChapter& infoChapter);

private:
    ChapterScenario BuildScenario(const JsonDomValue& document);

    std::shared_ptr<ITaskBuilder> _taskBuilder;
};

// Writes "Файл сценария не найден" to the crash reporter's log (a scenario without a document).
void ReportMissingScenario();

template <class Json, class MakeTask>
ChapterScenario BuildScenarioParts(const Json& document, MakeTask&& makeTask) {
    if (document.IsAbsent()) {
        ReportMissingScenario();
        throw FormatError("the scenario has no document");
    }
    if (!document.IsObject()) throw FormatError("the scenario is not an object");
    ChapterScenario scenario;
    const auto members = document.Members();
    scenario.Parts.reserve(members.size());
    for (const auto& [partId, tasks] : members) {
        if (!tasks.IsArray()) throw FormatError(fmt::format("part \"{}\" is not an array", partId));
        Part part;
        part.Tasks.reserve(tasks.Elements().size());
        for (const auto& element : tasks.Elements())
            if (TaskPtr task = makeTask(element)) part.Tasks.push_back(std::move(task));
        scenario.Parts.Add(std::string(partId), std::move(part));
    }
    return scenario;
}

}  // namespace Quillon::Core
