#pragma once
// A chapter's story in memory: its named parts in file order, each an ordered list of tasks.
// The order carries meaning: the first part is where a chapter starts, and the next part of a
// part is the one that follows it in the file.

#include "core/i_task.h"
#include "core/ordered_map.h"

#include <vector>

namespace Quillon::Core {

class Part {
public:
    // In array order. The book runner may replace a task in place (a `change_bg` played as a
    // `set_bg` in an opening part).
    std::vector<TaskPtr> Tasks;
};

class ChapterScenario {
public:
    OrderedMap<Part> Parts;  // part id -> part, in file order
};

}  // namespace Quillon::Core
