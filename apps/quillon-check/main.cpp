// quillon-check: the story authors' checker. Subcommands:
//   inspect CONTENT    what a chapter holds (parts, task kinds, maps, missing texts)
//   lint CONTENT       every problem of the content, with its file, JSON path and fix
//   fit CONTENT        every line and option measured in the reading screen's text views
//   playtest CONTENT   the chapters played headlessly, option by option: what was reached
//   analytics FILE...  what players did, from the game's analytics files (analytics_command.h)

#include "analytics_command.h"
#include "fit_command.h"
#include "inspect_command.h"
#include "lint_command.h"
#include "playtest_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

namespace {

// A raw string, so its line breaks and indentation are part of the text that the help carries.
constexpr const char* kDescription = R"(quillon-check: checks Quillon story content before anyone plays it.

CONTENT is a content folder (docs/content_layout.md), one book's folder in it
(CONTENT/books/<book>) or one chapter's folder (CONTENT/books/<book>/<chapter>).

Examples:
  quillon-check lint content
  quillon-check lint content/books/demo --format json
  quillon-check fit content/books/demo
  quillon-check playtest content/books/demo/chapter_1
  quillon-check inspect content/books/demo/chapter_1

Exit status: 0 nothing wrong, 1 problems found (see each subcommand), 2 bad arguments or
content that cannot be read.)";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "quillon-check"};
    // Exactly one subcommand has to be named; a bare call or an unknown name becomes a parse error
    // and ends with 2 below.
    app.require_subcommand(1);
    // Width of the left help column, which holds the option names; the descriptions start after
    // it.
    app.get_formatter()->column_width(34);

    // ---- inspect
    QuillonCheck::InspectOptions inspect;
    // The folder is parsed as a plain string and turned into a path in the dispatch at the end, as
    // the other subcommands here do with theirs.
    std::string inspectFolder;
    CLI::App* inspectCommand = app.add_subcommand(
        "inspect",
        "Reads a chapter and prints its parts with task counts by kind, the default save data, the book "
        "configuration's maps with their sizes and entries, and per language the text keys the scenario uses that the "
        "language lacks. Given a book or content folder, it inspects each chapter in turn.\n"
        "A chapter's files (only scenario.json is required), in the chapter folder or, for the book's, in the book "
        "folder above it:\n"
        "  scenario.json           the scenario: part id -> array of task objects\n"
        "  config.json             the chapter configuration (\"default\": the save data a reader starts with)\n"
        "  book_config.json        the book configuration (actors, sounds, backgrounds, costs, ...)\n"
        "  localization_<xx>.json  the texts in language xx (two lower-case letters), key -> text\n"
        "Example: quillon-check inspect content/books/demo/chapter_1\n"
        "Exit codes: 0 report printed; 1 with --strict when a key is missing or a reader logged an error; "
        "2 the folder cannot be read (missing folder or scenario.json, malformed JSON with its file, line and column).");
    // A name without dashes makes a positional argument, so the folder is given by itself; leaving
    // it out is a parse error.
    inspectCommand->add_option("DIR", inspectFolder, "a chapter folder (or a book or content folder)")->required();
    inspectCommand->add_flag("--strict", inspect.strict, "exit 1 when a language lacks a text key or a reader logged an error");

    // ---- lint
    QuillonCheck::LintOptions lint;
    // "text" stands when --format is not given; the resources string stays empty without its
    // option and then yields an empty path.
    std::string lintContent, lintFormat = "text", lintResources;
    // The flag says the opposite of LintOptions::warnings, so it needs its own variable and is
    // negated after parsing.
    bool lintNoWarnings = false;
    CLI::App* lintCommand = app.add_subcommand(
        "lint",
        "Checks the content as quillon-pack does before it packs, without packing: JSON that does not parse; ids, "
        "pictures, sounds, photos, presets and asset paths that point at nothing; jumps to missing parts; prices and "
        "rewards written as text (the game reads them as 0); text keys missing in a language the chapter offers; "
        "texts over 16 KB; parts no reader reaches; chapters that cannot end; jump loops with nothing to read; choices "
        "whose every option costs crystals; unused text keys. Each problem names the file and the JSON path, with a "
        "line saying how to mend it.\n"
        "Examples:\n"
        "  quillon-check lint content\n"
        "  quillon-check lint content --book demo --format json\n"
        "Exit codes: 0 no errors (warnings are printed); 1 errors (with --strict, warnings too); 2 the content cannot "
        "be read.");
    lintCommand->add_option("CONTENT", lintContent, "a content folder, a book folder or a chapter folder")->required();
    lintCommand->add_option("--book", lint.book, "only this book");
    lintCommand->add_option("--chapter", lint.chapter, "only this chapter of the book");
    // The check compares exact spelling: "JSON" is refused as a parse error with exit 2. The later
    // comparison with "json" can therefore treat anything else as text.
    lintCommand->add_option("--format", lintFormat, "text (for people, the default) or json (for tools)")
        ->check(CLI::IsMember({"text", "json"}));
    lintCommand->add_option("--resources", lintResources,
                            "the client's built-in resources folder: assets found there count as present");
    lintCommand->add_flag("--no-warnings", lintNoWarnings, "print errors only");
    lintCommand->add_flag("--strict", lint.strict, "exit 1 on warnings too");

    // ---- fit
    QuillonCheck::FitOptions fit;
    std::string fitContent;
    CLI::App* fitCommand = app.add_subcommand("fit", QuillonCheck::FitHelp());
    fitCommand->add_option("CONTENT", fitContent, "a content folder, a book folder or a chapter folder")->required();
    fitCommand->add_option("--book", fit.book, "only this book");
    fitCommand->add_option("--language", fit.languages, "only these languages (repeatable; default: every language)");
    // Both remain empty unless given, and that emptiness is what the dispatch tests before it
    // touches the matching fields of fit.
    std::string fitResources, fitData;
    fitCommand->add_option("--resources", fitResources,
                           "the client's resources folder, its ui/ layouts and fonts (default: found beside the program)");
    fitCommand->add_option("--data", fitData,
                           "the data folder the reports go to (default: the game's, $XDG_DATA_HOME/quillon)");
    // default_str only sets what the help shows as the default. The value used without the option
    // is the one the struct already holds, and passing that same field keeps the two alike.
    fitCommand->add_option("--size", fit.screenSize, "the screen size the views are laid out at, WIDTHxHEIGHT")
        ->default_str(fit.screenSize);
    fitCommand->add_option("--hero-name", fit.heroName,
                           "the hero name put in place of PLAYER_NAME (default: the longest the name prompt accepts)");
    fitCommand->add_flag("--fixed-metrics", fit.fixedMetrics,
                         "measure with the headless fixed-metric layout even when the real fonts are there");

    // ---- playtest
    QuillonCheck::PlaytestOptions playtest;
    std::string playtestContent;
    CLI::App* playtestCommand = app.add_subcommand("playtest", QuillonCheck::PlaytestHelp());
    playtestCommand->add_option("CONTENT", playtestContent, "a content folder, a book folder or a chapter folder")
        ->required();
    playtestCommand->add_option("--book", playtest.book, "only this book");
    playtestCommand->add_option("--chapter", playtest.chapter, "only this chapter of the book");
    // The defaults in the help for this and the next three options come from the PlaytestOptions
    // initializers: en, 64 runs, 2000 steps and 1000 crystals. Changing an initializer there
    // changes both the behaviour and the help.
    playtestCommand->add_option("--language", playtest.language, "the language read")->default_str(playtest.language);
    // No range is set here, so 0 or a negative number parses; RunPlaytest turns such values for
    // --runs and --steps away with exit code 2.
    playtestCommand->add_option("--runs", playtest.runs, "at most this many playthroughs a chapter")
        ->default_str(std::to_string(playtest.runs));
    playtestCommand->add_option("--steps", playtest.steps, "at most this many reader actions a playthrough")
        ->default_str(std::to_string(playtest.steps));
    playtestCommand->add_option("--crystals", playtest.crystals, "the reader's crystals at the start of each run")
        ->default_str(std::to_string(playtest.crystals));
    playtestCommand->add_flag("--json", playtest.json, "the report as JSON");

    // ---- analytics
    QuillonCheck::AnalyticsOptions analytics;
    // The options of this subcommand are registered by the helper, not here; the returned pointer
    // serves to ask later whether it was the one called.
    CLI::App* analyticsCommand = QuillonCheck::AddAnalyticsCommand(app, analytics);

    // The order of the handlers matters. Both help requests derive from ParseError, so with the
    // general handler first a plain --help would end with 2 instead of 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // exit prints the message, but its return value is dropped: the library has its own number
        // for each kind of error, while this program promises 2 for bad arguments.
        app.exit(e);
        return 2;
    }

    if (inspectCommand->parsed()) {
        inspect.folder = inspectFolder;
        return QuillonCheck::RunInspect(inspect, std::cout, std::cerr);
    }
    if (lintCommand->parsed()) {
        lint.content = lintContent;
        // The values set here come from helper variables; book, chapter and strict were already
        // written straight into lint by the parser.
        lint.json = lintFormat == "json";
        lint.warnings = !lintNoWarnings;
        lint.resources = lintResources;
        return QuillonCheck::RunLint(lint, std::cout, std::cerr);
    }
    if (fitCommand->parsed()) {
        fit.content = fitContent;
        // Assigned only when given, because an empty string would overwrite whatever FitOptions
        // holds by default. The same goes for the data folder.
        if (!fitResources.empty()) fit.resources = fitResources;
        if (!fitData.empty()) fit.dataFolder = fitData;
        return QuillonCheck::RunFit(fit, std::cout, std::cerr);
    }
    if (playtestCommand->parsed()) {
        playtest.content = playtestContent;
        return QuillonCheck::RunPlaytest(playtest, std::cout, std::cerr);
    }
    if (analyticsCommand->parsed()) return QuillonCheck::RunAnalytics(analytics, std::cout, std::cerr);
    // The single required subcommand means one of the branches above has returned by now; the code
    // for bad arguments closes the function.
    return 2;
}
