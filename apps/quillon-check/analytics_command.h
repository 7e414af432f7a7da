#pragma once
// quillon-check analytics FILE...: what players did, from the game's analytics files (the
// JSON-lines files the analytics services write in the data folder, game_analytics.jsonl and
// app_analytics.jsonl). For each file: the number of events of each name, and the chapter funnel
// of every book's chapters: readings started, completed, and per part how many readings reached
// it and how many stopped there without completing the chapter.

#include <iosfwd>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace QuillonCheck {

struct AnalyticsOptions {
    std::vector<std::string> files;
};

// Adds the subcommand to `app`; `options` is filled when it is parsed.
CLI::App* AddAnalyticsCommand(CLI::App& app, AnalyticsOptions& options);

// 0 summary printed; 1 a line of a file is not an event (said on `err`, the rest is counted);
// 2 a file cannot be read.
int RunAnalytics(const AnalyticsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace QuillonCheck
