#pragma once
// Builds a chapter's scenario and configuration from the files its chapter entry names.
//
// Failures are the caller's to report (the book runner shows its message): a file that cannot be
// found throws MissingResourceError, a document of the wrong shape throws FormatError. Empty
// documents are also written to the crash reporter's log before the call fails.

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/chapter_scenario.h"
#include "core/i_task_builder.h"
#include "core/info_chapter.h"

#include <memory>
#include <string_view>

namespace Quillon::Core {

class StoryBuilder {
public:
    // The game uses the task builder that looks texts up; the text checker its own builder.
    explicit StoryBuilder(std::shared_ptr<ITaskBuilder> taskBuilder);

    // Loads the scenario file at a resource path and builds it: one part per key, in file order,
    // each task made by the task builder (a nullptr answer is skipped). A document that is no
    // object, or a part that is no array, fails the whole call.
    ChapterScenario CreateScenario(std::string_view path);
    // The same from an already loaded text resource.
    ChapterScenario CreateScenario(const TextAsset& file);

    // Loads the chapter file (ConfigPath) and the book file (BookConfigPath) and reads them.
    ChapterConfig CreateConfiguration(const InfoChapter& infoChapter);

private:
    ChapterScenario BuildScenario(const JsonNode& document);

    std::shared_ptr<ITaskBuilder> _taskBuilder;
};

}  // namespace Quillon::Core
