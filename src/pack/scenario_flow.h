#pragma once
// How the book runner moves through a scenario, read from its JSON without running it, for the
// checks an author needs before anyone plays the chapter:
//
// - Parts run in file order: a part whose tasks end without a jump or the chapter's completion
//   runs into the next part, and the last one completes the chapter.
// - A goto_part jumps (a part that does not exist completes the chapter); tasks after a top-level
//   goto_part or complete_chapter never run.
// - Jumps nested in a choice's options, an options_check's default and branches and an
//   auto_check_premium's two branches are taken when that task runs; a task whose every way out
//   jumps or completes ends its part like a goto_part does. check_idfa and ask_idfa run neither
//   branch, so jumps inside them are never taken.
// - Lines, choices, the name prompt, items, photos and wardrobe steps wait for the reader; a chain
//   of parts joined by jumps with none of them in between never waits and never ends.
//
// Also gathered on the way: every text key a task looks up (with its JSON path) and every choice,
// for the text and price checks.

#include "core/json.h"
#include "pack/pack_diagnostics.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Quillon::Pack {

struct FlowJump {
    std::string target;  // the part id it names
    JsonPath at;         // the "goto" value
    bool afterWait = false;  // a task that waits for the reader runs before it in its part
};

struct PartFlow {
    std::string id;
    std::vector<FlowJump> jumps;
    bool fallsThrough = false;      // its tasks can end without a jump or the completion
    bool waitsBeforeEnd = false;    // a task that waits runs before it falls through
    bool completes = false;         // a complete_chapter can run in it
    std::vector<JsonPath> deadTasks;  // top-level tasks after its end
};

struct TextUse {
    std::string key;
    JsonPath at;
};

struct ChoiceUse {
    JsonPath at;                          // the choice task
    std::vector<std::string> optionIds;   // its "chose_id"s, in order
};

struct ScenarioFlow {
    std::vector<PartFlow> parts;  // file order
    std::vector<TextUse> texts;
    std::vector<ChoiceUse> choices;

    const PartFlow* Find(std::string_view id) const;
    // Parts the first part reaches, by jumps and fall-through.
    std::set<std::string> Reachable() const;
    // Whether a reached part can complete the chapter (a complete_chapter, the last part's end, or
    // a jump to a part that does not exist).
    bool CanEnd(const std::set<std::string>& reachable) const;
    // Loops of reached parts joined by jumps and fall-through that no waiting task interrupts:
    // each as its part ids in the order they run, the first repeated at the end, with the JSON
    // path of the jump that closes it (the part's id when fall-through closes it).
    struct Loop {
        std::vector<std::string> parts;
        JsonPath at;
        // "a -> b -> a"; a long loop by its first parts, its length and its end.
        std::string Chain() const;
    };
    std::vector<Loop> InstantLoops(const std::set<std::string>& reachable) const;
};

// Reads an object of parts (part id -> array of tasks); values that are not arrays count as parts
// without tasks.
ScenarioFlow ReadScenarioFlow(const Core::JsonNode& scenario);

}  // namespace Quillon::Pack
