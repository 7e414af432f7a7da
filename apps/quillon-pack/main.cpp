// quillon-pack: turns a content source folder into the content server's bundle area.

#include "pack/packer.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace {

// A raw string, so the layout of the paths and examples is kept as typed here.
constexpr const char* kDescription = R"(quillon-pack: turns the content sources into versioned bundles and their catalogue.

SRC is laid out as docs/content_layout.md says (game/, localization/, books/<book>/...).
OUT becomes the content server's bundle area:
  OUT/info_version.json           {"current_version_android": N, "subfolder": ""}
  OUT/android/bundles_list.json   books -> chapters -> bundles, localization, photos,
                                  stories_list, books_icons, config
  OUT/android/<bundle name>       one zip bundle per asset (docs/bundles.md)
  OUT/server_catalog.json         prices, rewards and chapter order for quillon-server
  OUT/remote_config.json          game/remote_config.json, when there is one

Before writing anything it checks the sources as `quillon-check lint` does: JSON that
does not parse (file, line, column), ids a scenario task or a configuration uses that
point at nothing, asset paths with no file, jumps to missing parts, prices written as
text, text keys a language lacks, texts over 16 KB, chapters that cannot end. Each
problem names the file and the JSON path, with a line saying how to mend it. Warnings
are shown and packing goes on; with any error nothing is written and OUT stays as it
was, unless --force packs the draft anyway. Bundles are deterministic: unchanged sources give the
same hashes. The version goes up by one when the bundle list changes and stays otherwise.

Progress goes to stderr, the summary to stdout.
Exit status: 0 packed (or checked; also a --force pack with errors), 1 the sources
have errors, 2 bad arguments or OUT could not be written.

Examples:
  quillon-pack content build/content
  quillon-pack --check content
  quillon-pack --force content build/draft     (broken content, for a test server only)
)";

}  // namespace

// Parses the arguments, hands them to the packer in one call and then judges the report in a fixed
// order: the problems are printed first, then a failure returns 2, unforced errors return 1, and
// what is left counts as success. Keeping that order means the problems found are shown even when
// the run ends in a failure.
int main(int argc, char** argv) {
    Quillon::Pack::PackOptions options;
    std::string source;
    std::string output;
    std::string resources;
    bool quiet = false;
    bool noWarnings = false;
    bool noFixes = false;

    CLI::App app{kDescription, "quillon-pack"};
    app.get_formatter()->column_width(30);
    app.add_option("SRC", source, "content source folder")->required();
    // Not marked as required, because --check works without it; the need for it is tested by hand
    // after parsing.
    app.add_option("OUT", output, "bundle area to write (made or replaced)");
    app.add_flag("--check", options.checkOnly, "run the checks only; write nothing (OUT not needed)");
    app.add_option("--resources", resources,
                   "the client's built-in resources folder: assets found there count as present");
    app.add_flag("--quiet,-q", quiet, "no progress lines");
    app.add_flag("--no-warnings", noWarnings, "do not print warnings");
    app.add_flag("--no-fixes", noFixes, "do not print the line under each problem that says how to mend it");
    app.add_flag("--force", options.force,
                 "pack even when the checks find errors (a draft for a test server; never publish it)");
    try {
        app.parse(argc, argv);
        // Thrown inside the try block so that a missing OUT takes the same way as the library's
        // own errors, with the same style of message and exit code.
        if (!options.checkOnly && output.empty()) throw CLI::RequiredError("OUT");
    } catch (const CLI::ParseError& e) {
        // A help request also arrives as a ParseError, and exit returns 0 for it. The library's
        // other codes are folded into 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    options.source = source;
    // The label keeps the folder as the user typed it.
    options.sourceLabel = source;
    options.output = output;
    options.builtInResources = resources;
    // A null stream turns the progress lines off. Progress shares stderr with the problems, which
    // leaves stdout to the summary.
    options.progress = quiet ? nullptr : &std::cerr;

    const Quillon::Pack::PackReport report = Quillon::Pack::Pack(options);
    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const auto& problem : report.problems) {
        // Counting comes before the skip, so warnings hidden by --no-warnings still appear in the
        // totals.
        problem.isError ? ++errors : ++warnings;
        if (!problem.isError && noWarnings) continue;
        std::cerr << problem.ToString() << "\n";
        if (!noFixes && !problem.fix.empty()) std::cerr << "    fix: " << problem.fix << "\n";
    }
    // A failure goes before the error count: a run that has both returns 2, not 1.
    if (!report.failure.empty()) {
        std::cerr << "quillon-pack: " << report.failure << "\n";
        return 2;
    }
    // forcedErrors tells a refused pack from a forced one. With 3 errors and forcedErrors at 0 the
    // run ends here with 1; with forcedErrors at 3 it goes on to the warning and the summary and
    // returns 0.
    if (errors > 0 && report.forcedErrors == 0) {
        std::cerr << fmt::format(
            "quillon-pack: {} error{}, {} warning{}; nothing written. Mend the errors above (or pack a draft with "
            "--force)\n",
            errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
        return 1;
    }
    if (report.forcedErrors > 0)
        std::cerr << fmt::format(
            "quillon-pack: WARNING: packed with {} error{} because of --force: readers of this area will meet them; "
            "do not publish it\n",
            report.forcedErrors, report.forcedErrors == 1 ? "" : "s");
    // A check has no bundles or version to report, so it ends with its own summary line.
    if (options.checkOnly) {
        std::cout << fmt::format("{}: no errors, {} warning{}\n", source, warnings, warnings == 1 ? "" : "s");
        return 0;
    }
    // The ending depends on the previous version: 5 after 5 prints "(unchanged)", 5 after 4 prints
    // "(was 4)", and 1 after 0 prints "(new)", as 0 stands for no earlier version.
    std::cout << fmt::format("{} bundles, {} bytes, {} changed, version {}{}\n", report.bundles.size(), report.bytes,
                             report.changed, report.version,
                             report.version == report.previousVersion ? " (unchanged)"
                             : report.previousVersion > 0             ? fmt::format(" (was {})", report.previousVersion)
                                                                      : std::string(" (new)"));
    return 0;
}
