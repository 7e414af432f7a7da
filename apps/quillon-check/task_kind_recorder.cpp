/*
 * Stands in for the game's task builder and notes what each task object is instead of building it.
 * MakeTask opens a record, lets Read fill it by walking down through nested tasks, and returns a
 * RecordedTask holding the record's index. Records are only appended, so an index handed out
 * earlier stays valid.
 */
#include "task_kind_recorder.h"

#include <fmt/format.h>
#include <memory>

using Quillon::Core::JsonNode;
using Quillon::Core::TaskPtr;
using Quillon::Core::TaskType;

namespace QuillonCheck {

namespace {

// The kinds whose "text" holds a text key the game looks up when it builds them.
bool ReadsText(TaskType type) {
    switch (type) {
        case TaskType::input_your_hero_name:
        case TaskType::hero_dialog:
        case TaskType::narrator_dialog:
        case TaskType::tutorial_dialog:
        case TaskType::other_hero_dialog:
        case TaskType::hero_dialog_chose:
        case TaskType::show_item: return true;
        default: return false;
    }
}

// An empty string is no key and is not recorded, so it cannot be reported as missing later.
void UseKey(TaskRecord& record, const JsonNode& value, const std::string& kind, const char* jsonKey) {
    std::string key = value.AsString();
    if (!key.empty()) record.textKeys.push_back({std::move(key), jsonKey, kind});
}

}  // namespace

TaskPtr TaskKindRecorder::MakeTask(const JsonNode& json) {
    TaskRecord record;
    record.kind = Read(json, record, false);
    _records.push_back(std::move(record));
    const auto type = Quillon::Core::TaskTypeFromName(json["task"].StringView());
    // The index is taken after the push, hence size minus one: the first task gets 0.
    return std::make_shared<RecordedTask>(type.value_or(TaskType::empty_task), _records.size() - 1);
}

// Returns the kind and also appends it to nestedKinds when `nested` is set, before descending,
// which gives the depth-first order. Nested tasks share their top-level task's record.
std::string TaskKindRecorder::Read(const JsonNode& json, TaskRecord& record, bool nested) {
    const JsonNode& task = json["task"];
    const auto type = Quillon::Core::TaskTypeFromName(task.StringView());
    std::string kind;
    if (type) kind = std::string(Quillon::Core::TaskTypeName(*type));
    else if (!json.HasKey("task")) kind = "(no \"task\")";
    else kind = fmt::format("(unknown \"{}\")", task.AsString());
    if (nested) record.nestedKinds.push_back(kind);
    // Without a known type there is no telling which fields hold tasks or keys, so the descent
    // ends here.
    if (!type) return kind;

    // Options first, as the game's builder reads a choice: their ids are the labels' text keys.
    if (*type == TaskType::hero_dialog_chose) {
        for (const JsonNode& option : json["chose"].Elements()) {
            UseKey(record, option["chose_id"], kind, "chose_id");
            Read(option["execute"], record, true);
        }
    }
    if (ReadsText(*type)) UseKey(record, json["text"], kind, "text");
    switch (*type) {
        case TaskType::auto_check_premium:
        case TaskType::check_idfa:
        case TaskType::ask_idfa:
            Read(json["branch_true"], record, true);
            Read(json["branch_false"], record, true);
            break;
        case TaskType::options_check:
            Read(json["default_task"], record, true);
            for (const JsonNode& branch : json["brunches"].Elements()) Read(branch["execute"], record, true);
            break;
        default: break;
    }
    return kind;
}

}  // namespace QuillonCheck
