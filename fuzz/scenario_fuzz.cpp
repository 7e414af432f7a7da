// The scenario builder (StoryBuilder.CreateScenario) over a task builder that reads each task's
// kind the way the game's builder starts: any text either builds one part per key, in file order,
// or fails with the documented FormatError; nothing else escapes.

#include "fuzz_support.h"

#include "core/assets.h"
#include "core/format_error.h"
#include "core/story_builder.h"
#include "core/task_type.h"

#include <memory>

using namespace Quillon::Core;

namespace {

class KindTask final : public ITask {
public:
    explicit KindTask(TaskType type) : _type(type) {}
    TaskType GetTaskType() const override { return _type; }
    void SetTaskType(TaskType type) override { _type = type; }
    void Execute() override {}

private:
    TaskType _type;
};

// Reads "task" and the nested tasks the schema names; answers nullptr for every fifth object so
// that the scenario builder's skip is exercised too.
class KindTaskBuilder final : public ITaskBuilder {
public:
    TaskPtr MakeTask(const JsonNode& json) override {
        ++_made;
        const auto type = TaskTypeFromName(json["task"].StringView()).value_or(TaskType::empty_task);
        for (const char* nested : {"branch_true", "branch_false", "default_task"})
            if (json.HasKey(nested)) (void)MakeTask(json[nested]);
        for (const JsonNode& option : json["chose"].Elements()) (void)MakeTask(option["execute"]);
        for (const JsonNode& branch : json["brunches"].Elements()) (void)MakeTask(branch["execute"]);
        if (_made % 5 == 0) return nullptr;
        return std::make_shared<KindTask>(type);
    }

private:
    unsigned _made = 0;
};

}  // namespace

QUILLON_FUZZ_TEXT_TARGET(text) {
    const TextAsset file{"fuzz/scenario", std::string(text)};
    StoryBuilder builder(std::make_shared<KindTaskBuilder>());
    try {
        const ChapterScenario scenario = builder.CreateScenario(file);
        const JsonNode document = ParseJson(file.text);
        QuillonFuzz::Check(scenario.Parts.size() == document.Count(), "one part per key of the document");
        std::size_t index = 0;
        for (const auto& [partId, part] : scenario.Parts) {
            QuillonFuzz::Check(partId == document.Members()[index].first, "parts keep file order");
            QuillonFuzz::Check(part.Tasks.size() <= document.Members()[index].second.Count(), "no task without an object");
            for (const TaskPtr& task : part.Tasks) QuillonFuzz::Check(task != nullptr, "skipped tasks are not stored");
            ++index;
        }
    } catch (const FormatError&) {
    }
}
