// quillon-check: the story authors' checker. Subcommands:
//   inspect DIR        what a chapter source folder holds (parts, task kinds, maps, missing texts)
//   analytics FILE...  what players did, from the game's analytics files (analytics_command.h)

#include "analytics_command.h"
#include "inspect_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"quillon-check: checks the content of Quillon story chapters."};
    app.require_subcommand(1);

    QuillonCheck::InspectOptions inspect;
    std::string folder;
    CLI::App* inspectCommand = app.add_subcommand(
        "inspect",
        "Reads a chapter source folder and prints its parts with task counts by kind, the default save data, the book "
        "configuration's maps with their sizes and entries, and per language the text keys the scenario uses that the "
        "language lacks.\n"
        "Files of DIR (only scenario.json is required):\n"
        "  scenario.json           the scenario: part id -> array of task objects\n"
        "  config.json             the chapter configuration (\"default\": the save data a reader starts with)\n"
        "  book_config.json        the book configuration (actors, sounds, backgrounds, costs, styles, ...)\n"
        "  localization_<xx>.json  the texts in language xx (two lower-case letters), key -> text\n"
        "Exit codes: 0 report printed; 1 with --strict when a key is missing or a reader logged an error; "
        "2 the folder cannot be read (missing folder or scenario.json, malformed JSON with its file, line and column).");
    inspectCommand->add_option("DIR", folder, "the chapter source folder")->required();
    inspectCommand->add_flag("--strict", inspect.strict, "exit 1 when a language lacks a text key or a reader logged an error");

    QuillonCheck::AnalyticsOptions analytics;
    CLI::App* analyticsCommand = QuillonCheck::AddAnalyticsCommand(app, analytics);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }

    if (inspectCommand->parsed()) {
        inspect.folder = folder;
        return QuillonCheck::RunInspect(inspect, std::cout, std::cerr);
    }
    if (analyticsCommand->parsed()) return QuillonCheck::RunAnalytics(analytics, std::cout, std::cerr);
    return 2;
}
