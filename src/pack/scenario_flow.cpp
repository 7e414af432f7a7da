/*
 * Reads a scenario's JSON into a graph of parts and answers questions about how the story moves
 * through it. ReadScenarioFlow walks the tasks of each part, and FlowReader notes jumps and
 * completions in the part, text keys and choices in the flow. Reachable, CanEnd and InstantLoops
 * work on that record, the last two limited to the part ids they are given. The order of the parts
 * matters: the first is the start, and a part that does not end runs on into the next.
 */
#include "pack/scenario_flow.h"

#include <algorithm>
#include <map>

namespace Quillon::Pack {

using Core::JsonNode;

namespace {

// Kinds that show something and wait for the reader's tap, choice or typing.
bool WaitsForTheReader(std::string_view kind) {
    static const std::set<std::string, std::less<>> kinds = {
        "input_your_hero_name", "hero_dialog", "narrator_dialog", "tutorial_dialog", "other_hero_dialog",
        "hero_dialog_chose",    "show_item",   "show_photo",      "customize"};
    return kinds.contains(kind);
}

// Kinds whose "text" is a text key looked up when the chapter is built.
bool LooksUpText(std::string_view kind) {
    // Not the same set as the waiting kinds: show_photo and customize wait but have no text looked
    // up.
    static const std::set<std::string, std::less<>> kinds = {"input_your_hero_name", "hero_dialog",
                                                             "narrator_dialog",      "tutorial_dialog",
                                                             "other_hero_dialog",    "hero_dialog_chose",
                                                             "show_item"};
    return kinds.contains(kind);
}

// The default, neither ending nor waiting, is what a task of an unlisted kind gives: the flow
// passes straight through it.
struct TaskOutcome {
    bool ends = false;   // every way out of it jumps or completes the chapter
    bool waits = false;  // it, or a task nested in it, waits for the reader
};

// Serves one part and keeps references, so flow and part must outlive it. Nested tasks write to
// the same part, so a jump deep inside a choice is a jump of the whole part.
class FlowReader {
public:
    FlowReader(ScenarioFlow& flow, PartFlow& part) : _flow(flow), _part(part) {}

    // `waited`: a waiting task ran before this one in the part. `runs`: the task can run at all.
    TaskOutcome Task(const JsonNode& task, const JsonPath& at, bool waited, bool runs) {
        // A branch that is absent or no object does nothing, so it neither ends nor waits and the
        // flow goes on after it.
        if (!task.IsObject()) return {};
        const std::string kind = task["task"].AsString();
        TaskOutcome outcome;
        outcome.waits = WaitsForTheReader(kind);
        if (runs && LooksUpText(kind) && !task["text"].AsString().empty())
            _flow.texts.push_back({task["text"].AsString(), at.Key("text")});

        // Every way out of a nested group of tasks: ends when all of them end.
        auto all = [&](const std::vector<std::pair<const JsonNode*, JsonPath>>& ways, bool afterWait, bool taken) {
            // Without this, a choice with no options would count as ending and the tasks after it
            // as dead.
            if (ways.empty()) return false;
            bool ends = true;
            for (const auto& [nested, path] : ways) {
                const TaskOutcome o = Task(*nested, path, afterWait, taken);
                // Ends needs all ways, waits needs just one. If one option holds goto_part and the
                // other a narrator_dialog, the group waits but does not end, so the task after it
                // can still run.
                ends = ends && o.ends;
                outcome.waits = outcome.waits || o.waits;
            }
            return ends;
        };

        if (kind == "goto_part") {
            // Keeps whether the reader was waited for before the jump; EdgesOf later makes a jump
            // without a wait an instant edge.
            if (runs) _part.jumps.push_back({task["goto"].AsString(), at.Key("goto"), waited});
            outcome.ends = true;
        } else if (kind == "complete_chapter") {
            if (runs) _part.completes = true;
            outcome.ends = true;
        } else if (kind == "hero_dialog_chose") {
            std::vector<std::pair<const JsonNode*, JsonPath>> ways;
            ChoiceUse choice{at, {}};
            const auto& options = task["chose"].Elements();
            for (std::size_t i = 0; i < options.size(); ++i) {
                const JsonPath option = at.Key("chose").Index(i);
                // An empty id stays in optionIds, so positions there match those in "chose", but
                // it is not noted as a text key.
                const std::string id = options[i]["chose_id"].AsString();
                choice.optionIds.push_back(id);
                if (runs && !id.empty()) _flow.texts.push_back({id, option.Key("chose_id")});
                ways.emplace_back(&options[i]["execute"], option.Key("execute"));
            }
            if (runs) _flow.choices.push_back(std::move(choice));
            // Passes true whatever came before: an option's tasks run only after the reader has
            // picked, so a goto_part in it is never instant.
            outcome.ends = all(ways, true, runs);
        } else if (kind == "options_check") {
            // The default is one of the ways, so the check ends the part only when default_task
            // ends as well as every branch.
            std::vector<std::pair<const JsonNode*, JsonPath>> ways = {{&task["default_task"], at.Key("default_task")}};
            const auto& branches = task["brunches"].Elements();
            for (std::size_t i = 0; i < branches.size(); ++i)
                ways.emplace_back(&branches[i]["execute"], at.Key("brunches").Index(i).Key("execute"));
            outcome.ends = all(ways, waited, runs);
        } else if (kind == "auto_check_premium") {
            // The check itself does not wait, so both branches get the caller's waited unchanged.
            outcome.ends = all({{&task["branch_true"], at.Key("branch_true")}, {&task["branch_false"], at.Key("branch_false")}},
                               waited, runs);
        } else if (kind == "check_idfa" || kind == "ask_idfa") {
            // Neither branch ever runs.
            all({{&task["branch_true"], at.Key("branch_true")}, {&task["branch_false"], at.Key("branch_false")}}, waited,
                false);
            // Walking the branches may have set waits, but a wait that never runs must not hide an
            // instant loop. The result of all is dropped as well, so the flow goes on to the next
            // task.
            outcome.waits = false;
        }
        return outcome;
    }

private:
    ScenarioFlow& _flow;
    PartFlow& _part;
};

}  // namespace

ScenarioFlow ReadScenarioFlow(const JsonNode& scenario) {
    ScenarioFlow flow;
    for (const auto& [partId, tasks] : scenario.Members()) {
        PartFlow part;
        part.id = partId;
        FlowReader reader(flow, part);
        bool waited = false;
        bool ended = false;
        const JsonPath at = JsonPath().Key(partId);
        const auto& list = tasks.Elements();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (ended) {
                // Dead tasks are noted but not read, so their jumps, texts and choices do not
                // count.
                part.deadTasks.push_back(at.Index(i));
                continue;
            }
            const TaskOutcome outcome = reader.Task(list[i], at.Index(i), waited, true);
            // Once set, it holds for the rest of the part: in [hero_dialog, goto_part] the jump
            // comes after a wait, in [goto_part] alone it does not.
            waited = waited || outcome.waits;
            ended = outcome.ends;
        }
        // A part without tasks gets here with both flags false, so it falls through without
        // waiting.
        part.fallsThrough = !ended;
        part.waitsBeforeEnd = waited;
        flow.parts.push_back(std::move(part));
    }
    return flow;
}

// Returns the first part with the id, as a pointer into parts that changing the vector can
// invalidate.
const PartFlow* ScenarioFlow::Find(std::string_view id) const {
    for (const PartFlow& part : parts)
        if (part.id == id) return &part;
    return nullptr;
}

namespace {

// An edge is instant when no wait was noted in the part before it is taken.
struct Edge {
    std::size_t to;
    bool instant;
    JsonPath at;
};

// Numbers the parts by position and links them. A jump to an id that no part has gives no edge
// here; CanEnd counts it as a way out. The last part has no next one, so its fall through gives no
// edge either.
std::vector<std::vector<Edge>> EdgesOf(const ScenarioFlow& flow) {
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < flow.parts.size(); ++i) index.emplace(flow.parts[i].id, i);
    std::vector<std::vector<Edge>> edges(flow.parts.size());
    for (std::size_t i = 0; i < flow.parts.size(); ++i) {
        const PartFlow& part = flow.parts[i];
        for (const FlowJump& jump : part.jumps)
            if (auto it = index.find(jump.target); it != index.end())
                edges[i].push_back({it->second, !jump.afterWait, jump.at});
        if (part.fallsThrough && i + 1 < flow.parts.size())
            edges[i].push_back({i + 1, !part.waitsBeforeEnd, JsonPath().Key(part.id)});
    }
    return edges;
}

}  // namespace

std::set<std::string> ScenarioFlow::Reachable() const {
    std::set<std::string> reached;
    if (parts.empty()) return reached;
    const auto edges = EdgesOf(*this);
    std::vector<std::size_t> todo = {0};
    std::vector<bool> seen(parts.size(), false);
    seen[0] = true;
    while (!todo.empty()) {
        const std::size_t at = todo.back();
        todo.pop_back();
        reached.insert(parts[at].id);
        for (const Edge& edge : edges[at])
            if (!seen[edge.to]) {
                // Marked when queued and not when taken out, so each part enters the list once
                // even if many jumps lead to it, and cycles come to a stop.
                seen[edge.to] = true;
                todo.push_back(edge.to);
            }
    }
    return reached;
}

// One reachable part is enough, and it can end the chapter in three ways: by completing it, by
// running off the end as the last part, or by jumping to an id that no part has.
bool ScenarioFlow::CanEnd(const std::set<std::string>& reachable) const {
    std::set<std::string_view> ids;
    for (const PartFlow& part : parts) ids.insert(part.id);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PartFlow& part = parts[i];
        if (!reachable.contains(part.id)) continue;
        if (part.completes) return true;
        if (part.fallsThrough && i + 1 == parts.size()) return true;
        for (const FlowJump& jump : part.jumps)
            if (!ids.contains(jump.target)) return true;
    }
    return false;
}

std::string ScenarioFlow::Loop::Chain() const {
    constexpr std::size_t kShown = 6;
    std::string chain;
    // Up to 12 entries are written in full. With 15, the first six are followed by "... (14 parts
    // in all)" and the closing entry; it is 14 because the last entry repeats the first.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts.size() > 2 * kShown && i == kShown) {
            chain += " -> ... (" + std::to_string(parts.size() - 1) + " parts in all)";
            // One short of the last index, since the loop's own ++i then moves on to the closing
            // entry.
            i = parts.size() - 2;
            continue;
        }
        chain += (chain.empty() ? "" : " -> ") + parts[i];
    }
    return chain;
}

std::vector<ScenarioFlow::Loop> ScenarioFlow::InstantLoops(const std::set<std::string>& reachable) const {
    const auto edges = EdgesOf(*this);
    std::vector<Loop> loops;
    // Keyed by the set of parts, so a loop over the same parts is told once, whichever edge closes
    // it.
    std::set<std::set<std::size_t>> told;
    enum class Mark { New, OnPath, Done };
    std::vector<Mark> marks(parts.size(), Mark::New);
    // Depth first without recursion (a scenario may hold many thousands of parts): the path with,
    // for each of its parts, the next edge to follow.
    std::vector<std::size_t> path;
    // Grows and shrinks together with path: its last number is the next edge to try for the part
    // at the end of path.
    std::vector<std::size_t> nextEdge;
    auto visit = [&](std::size_t root) {
        marks[root] = Mark::OnPath;
        path.push_back(root);
        nextEdge.push_back(0);
        while (!path.empty()) {
            const std::size_t at = path.back();
            if (nextEdge.back() == edges[at].size()) {
                marks[at] = Mark::Done;
                path.pop_back();
                nextEdge.pop_back();
                continue;
            }
            const Edge& edge = edges[at][nextEdge.back()++];
            if (!edge.instant) continue;
            if (marks[edge.to] == Mark::OnPath) {
                // The target is still on the path, so the loop runs from there to the end. With
                // path 0, 2, 5 and an edge from 5 to 2, the members are 2 and 5 and the parts
                // listed are 2, 5, 2. A part that jumps to itself gives a loop of one.
                const auto start = std::find(path.begin(), path.end(), edge.to);
                std::set<std::size_t> members(start, path.end());
                if (!told.insert(members).second) continue;
                Loop loop;
                for (auto it = start; it != path.end(); ++it) loop.parts.push_back(parts[*it].id);
                loop.parts.push_back(parts[edge.to].id);
                loop.at = edge.at;
                loops.push_back(std::move(loop));
            } else if (marks[edge.to] == Mark::New) {
                marks[edge.to] = Mark::OnPath;
                path.push_back(edge.to);
                nextEdge.push_back(0);
            }
        }
    };
    // One start is not enough: visit follows only instant edges, so a loop that lies behind a
    // waiting edge is found only by starting again from a part still unmarked.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (marks[i] == Mark::New && reachable.contains(parts[i].id)) visit(i);
    return loops;
}

}  // namespace Quillon::Pack
