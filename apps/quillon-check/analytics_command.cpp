/*
 * Reads JSON-lines event files and prints, for each one, event counts and a chapter funnel.
 * RunAnalytics hands a path to ReadFile, which fills a fresh Summary, and then to Print. ReadFile
 * keeps one Reading open at a time and gathers parts in it; part counts reach the Summary only
 * when Close ends that reading, so the order of lines in the file decides the result. The maps
 * hold the counts, and the order vectors beside them remember first appearance for printing.
 */
#include "analytics_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>

#include "core/json.h"

namespace QuillonCheck {

namespace {

using Quillon::Core::JsonNode;

struct PartStats {
    int reached = 0;
    int stopped = 0;
};

struct ChapterStats {
    int started = 0;
    int completed = 0;
    std::vector<std::string> partOrder;  // as first reached
    std::map<std::string, PartStats> parts;
};

struct Summary {
    std::map<std::string, int> events;
    std::vector<std::string> chapterOrder;  // "book/chapter" as first started
    std::map<std::string, ChapterStats> chapters;
    int badLines = 0;
};

// One reading of a chapter: from its start to its end, the next start or the end of the file.
struct Reading {
    std::string chapter;  // "book/chapter"; "" when none is open
    // Distinct part ids in the order first reached; empty while no chapter is open.
    std::vector<std::string> parts;
};

ChapterStats& Chapter(Summary& summary, const std::string& key) {
    // try_emplace leaves a known key alone, so a key enters chapterOrder exactly once. Print looks
    // the keys up with at() and relies on that pairing.
    auto [it, added] = summary.chapters.try_emplace(key);
    if (added) summary.chapterOrder.push_back(key);
    return it->second;
}

// Counts the parts a reading went through; `completed` says whether it ended with the chapter.
void Close(Summary& summary, Reading& reading, bool completed) {
    if (reading.chapter.empty()) return;
    ChapterStats& chapter = Chapter(summary, reading.chapter);
    for (const std::string& part : reading.parts) {
        auto [it, added] = chapter.parts.try_emplace(part);
        if (added) chapter.partOrder.push_back(part);
        ++it->second.reached;
    }
    // An unfinished reading stops at the last part it newly reached: parts a, b add one to reached
    // for both and one to stopped for b. A reading without parts has no place to count its stop.
    if (!completed && !reading.parts.empty()) ++chapter.parts[reading.parts.back()].stopped;
    reading = Reading{};
}

bool ReadFile(const std::string& path, Summary& summary, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << fmt::format("quillon-check analytics: {} cannot be read\n", path);
        return false;
    }
    Reading reading;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Blank lines are skipped but still numbered, and "\r" counts as blank because binary mode
        // can leave it at the end of a line.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        Quillon::Core::JsonParseError error;
        const JsonNode line = Quillon::Core::ParseJson(text, &error);
        const std::string event = line["event"].AsString();
        if (!line.IsObject() || !line["event"].IsString() || event.empty()) {
            err << fmt::format("{}:{}: not an analytics event{}\n", path, number,
                               line.IsEmpty() ? ": " + error.ToString() : std::string());
            ++summary.badLines;
            continue;
        }
        ++summary.events[event];
        const JsonNode& p = line["parameters"];
        const std::string chapter = p["book_id"].AsString() + "/" + p["chapter_id"].AsString();
        if (event == "chapter_start") {
            // A second start of the same chapter ends the first reading as unfinished, so both
            // count as started.
            Close(summary, reading, false);
            reading.chapter = chapter;
            ++Chapter(summary, chapter).started;
        } else if (event == "chapter_end") {
            if (reading.chapter != chapter) {
                Close(summary, reading, false);
                reading.chapter = chapter;  // a reading whose start is not in this file
            }
            Close(summary, reading, true);
            ++Chapter(summary, chapter).completed;
        } else if (event == "task_info") {
            if (reading.chapter != chapter) {
                Close(summary, reading, false);
                reading.chapter = chapter;
            }
            const std::string part = p["part_id"].AsString();
            if (reading.parts.empty() || reading.parts.back() != part) {
                // Going back to an earlier part adds nothing: tasks in a, b, a leave a, b, and a
                // stop then counts at b. The test of back() only spares this search while
                // consecutive tasks share a part.
                if (std::find(reading.parts.begin(), reading.parts.end(), part) == reading.parts.end()) {
                    reading.parts.push_back(part);
                }
            }
        }
    }
    // Without this the parts of a reading still open at the end of the file would be lost.
    Close(summary, reading, false);
    return true;
}

void Print(const std::string& path, const Summary& summary, std::ostream& out) {
    int total = 0;
    for (const auto& [name, count] : summary.events) total += count;
    out << fmt::format("{}: {} events\n", path, total);
    std::vector<std::pair<std::string, int>> events(summary.events.begin(), summary.events.end());
    // Largest count first; equal counts keep the map's name order because the sort is stable.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    out << "  events:\n";
    for (const auto& [name, count] : events) out << fmt::format("    {:<26} {:>8}\n", name, count);
    if (summary.chapterOrder.empty()) {
        out << "  chapters: none read\n";
        return;
    }
    out << "  chapters (readings started, completed; per part: reached, stopped there):\n";
    for (const std::string& key : summary.chapterOrder) {
        const ChapterStats& chapter = summary.chapters.at(key);
        // Whole percent, rounded down: 2 of 3 gives 66. Ends whose start is not in the file count
        // too, so 1 started and 2 completed gives 200.
        const int share = chapter.started > 0 ? chapter.completed * 100 / chapter.started : 0;
        out << fmt::format("    {}: started {}, completed {} ({}%)\n", key, chapter.started, chapter.completed,
                           chapter.started > 0 ? share : 0);
        for (const std::string& part : chapter.partOrder) {
            const PartStats& stats = chapter.parts.at(part);
            out << fmt::format("      {:<24} reached {:>6}  stopped {:>6}\n", part, stats.reached, stats.stopped);
        }
    }
}

}  // namespace

CLI::App* AddAnalyticsCommand(CLI::App& app, AnalyticsOptions& options) {
    CLI::App* command = app.add_subcommand(
        "analytics",
        "Summarizes the game's analytics files (game_analytics.jsonl and app_analytics.jsonl of the data folder, one "
        "JSON event a line): for each FILE the number of events of each name, and the chapter funnel of every book's "
        "chapters: the readings started and completed, and per part how many readings reached it and how many "
        "stopped there without completing the chapter.\n"
        "Exit codes: 0 summary printed; 1 a line is not an analytics event (named with its file and line; the rest "
        "is counted); 2 a file cannot be read.");
    // CLI11 writes into options.files while it parses, so `options` must still exist then.
    command->add_option("FILE", options.files, "an analytics file")->required();
    return command;
}

int RunAnalytics(const AnalyticsOptions& options, std::ostream& out, std::ostream& err) {
    int code = 0;
    for (const std::string& path : options.files) {
        Summary summary;
        // An unreadable file ends the run at once, with the summaries of earlier files already
        // printed; bad lines only set code 1 and let the run go on.
        if (!ReadFile(path, summary, err)) return 2;
        Print(path, summary, out);
        if (summary.badLines > 0) code = 1;
    }
    return code;
}

}  // namespace QuillonCheck
