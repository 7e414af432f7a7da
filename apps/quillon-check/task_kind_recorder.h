#pragma once
// A task builder for inspecting a scenario: it builds no playable tasks, it only records what
// each task object is (its kind, as the game's builder reads it) and which text keys the game
// would look up for it, down through the tasks nested in branches, options and defaults.

#include "core/i_task_builder.h"
#include "core/task_type.h"

#include <map>
#include <string>
#include <vector>

namespace QuillonCheck {

// What one top-level task object of a part holds.
struct TaskRecord {
    std::string kind;  // the member name; "(no \"task\")" or "(unknown \"name\")" for objects that are no task
    std::vector<std::string> nestedKinds;  // kinds of the tasks nested in it, depth first
    // Text keys the game looks up for it and its nested tasks, in the order the builder reads
    // them, each with the JSON key it stands under ("text" or "chose_id") and its task's kind.
    struct Key {
        std::string key;
        std::string jsonKey;
        std::string kind;
    };
    std::vector<Key> textKeys;
};

// The task the recorder answers: it only knows which record it came from.
class RecordedTask final : public Quillon::Core::ITask {
public:
    RecordedTask(Quillon::Core::TaskType type, std::size_t record) : _type(type), _record(record) {}
    Quillon::Core::TaskType GetTaskType() const override { return _type; }
    void SetTaskType(Quillon::Core::TaskType type) override { _type = type; }
    void Execute() override {}
    std::size_t Record() const { return _record; }

private:
    Quillon::Core::TaskType _type;
    std::size_t _record;
};

class TaskKindRecorder final : public Quillon::Core::ITaskBuilder {
public:
    // Always a RecordedTask (an object that is no task stands as an empty_task), so a part keeps
    // one task per element of its array.
    Quillon::Core::TaskPtr MakeTask(const Quillon::Core::JsonNode& json) override;

    const std::vector<TaskRecord>& Records() const { return _records; }

private:
    std::string Read(const Quillon::Core::JsonNode& json, TaskRecord& record, bool nested);

    std::vector<TaskRecord> _records;
};

}  // namespace QuillonCheck
