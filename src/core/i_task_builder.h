#pragma once
// Turns one task object of a scenario file into a task. The game's builder looks texts up in
// the book's table; the text checker's builder keeps only choices, with their raw keys.

#include "core/i_task.h"
#include "core/json.h"
#include "core/json_dom.h"

namespace Quillon::Core {

class ITaskBuilder {
public:
    virtual ~ITaskBuilder() = default;
    // The task built from `json`; a builder may answer nullptr, which the scenario builder skips.
    virtual TaskPtr MakeTask(const JsonNode& json) = 0;
    // The same from the scenario's parsed document, which is how the scenario builder asks. A
    // builder that reads the document directly answers here; any other reads the object as a tree.
    virtual TaskPtr MakeTask(const JsonDomValue& json) { return MakeTask(json.ToNode()); }
};

}  // namespace Quillon::Core
