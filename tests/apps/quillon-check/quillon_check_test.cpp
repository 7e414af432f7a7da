// Runs the quillon-check program itself on chapter folders and reads what it prints.

#include "core/json.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. The exit code stays -1 if the program could not be
// started or did not exit normally.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Nothing can be escaped inside single quotes, so an apostrophe
// closes them, stands escaped, and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program through the shell. popen hands back only one stream, so standard output comes
// through the pipe and standard error goes through a file. The arguments are passed on as they
// are, so paths in them must already have gone through Quote.
Result RunCheck(const std::string& arguments) {
    // The process id keeps test programs running at the same time from sharing this file. Within
    // one process the runs follow each other, and each removes the file at its end.
    const fs::path errFile = fs::temp_directory_path() / ("quillon_check_err_" + std::to_string(::getpid()));
    const std::string command = Quote(QUILLON_CHECK_PROGRAM) + " " + arguments + " 2>" + Quote(errFile.string());
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
    // pclose waits for the program to end, so the error file is complete only after this line; it
    // must stay before the reading below.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errIn(errFile);
    std::stringstream err;
    err << errIn.rdbuf();
    result.err = err.str();
    fs::remove(errFile);
    return result;
}

// Already quoted for the shell, as is Fixture's result, so both can be joined straight onto a
// subcommand.
std::string Sample() { return Quote(std::string(QUILLON_SOURCE_DIR) + "/samples/first_steps"); }
std::string Fixture(const char* name) { return Quote(std::string(QUILLON_TEST_DATA_DIR) + "/" + name); }

// The line of the report that starts with `prefix` (after its indentation), or "".
std::string LineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only spaces count as indentation. A line that is blank has no start and is skipped.
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) return line.substr(start);
    }
    // An empty string matches none of the expected lines, so a missing line shows up as a failed
    // comparison in the test.
    return "";
}

// The lines that follow the one starting with `prefix` and are indented deeper than it.
std::string BlockAfter(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    std::string block;
    // npos means that the heading has not been found yet; afterwards it holds the heading's
    // indentation.
    std::size_t depth = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (depth == std::string::npos) {
            if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) depth = start;
            continue;
        }
        // A blank line or one indented no deeper than the heading ends the block. With the heading
        // at 2 spaces, entries at 4 are taken and the next heading at 2 stops the loop.
        if (start == std::string::npos || start <= depth) break;
        // The indentation is cut off, so deeper levels come out flat, and each entry ends in a
        // newline, the last one too. Expected texts must be written that way.
        block += line.substr(start) + "\n";
    }
    return block;
}

}  // namespace

TEST(QuillonCheckInspect, SampleChapterReport) {
    const Result result = RunCheck("inspect " + Sample());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string& out = result.out;
    EXPECT_EQ(LineStartingWith(out, "Parts:"), "Parts: 3, 17 tasks");
    EXPECT_EQ(LineStartingWith(out, "first_steps_1_2:"),
              "first_steps_1_2: 6 tasks - change_bg 1, other_hero_dialog 1, hero_dialog_chose 1, save 1, customize 1, goto_part 1");
    EXPECT_EQ(LineStartingWith(out, "nested in"),
              "nested in branches, options and defaults: 4 (hero_dialog 1, show_item 1, other_hero_dialog 2)");
    // Maps with sizes and entries, in the book file's section order.
    EXPECT_EQ(BlockAfter(out, "options (2)"), "first_steps_opt_honest: 0\nfirst_steps_opt_croissant: 12\n");
    EXPECT_EQ(BlockAfter(out, "clothes_sets (1)"), "first_steps_outfits: [raincoat, linen_dress]\n");
    EXPECT_EQ(BlockAfter(out, "actors (1)"), "lena: name first_steps_lena_name, character_preset characters/lena\n");
    // A section without entries still prints its heading with a count of 0.
    EXPECT_NE(LineStartingWith(out, "real_chapter_index (0)"), "");
    EXPECT_NE(out.find("LastPartId=__default"), std::string::npos);
    // Texts: the scenario's keys, then one line per language; ru lacks one key.
    EXPECT_EQ(LineStartingWith(out, "Text keys used by the scenario:"), "Text keys used by the scenario: 13");
    // 18 texts against 13 used keys: texts the scenario does not use are no problem, only used
    // keys without a text are.
    EXPECT_EQ(LineStartingWith(out, "en ("), "en (localization_en.json, 18 texts): none missing");
    EXPECT_EQ(LineStartingWith(out, "ru ("), "ru (localization_ru.json, 17 texts): 1 missing");
    EXPECT_EQ(BlockAfter(out, "ru ("), "first_steps_1_3_farewell  (first_steps_1_3, task 3: narrator_dialog \"text\")\n");
    EXPECT_EQ(LineStartingWith(out, "Errors logged while reading:"), "Errors logged while reading: none");

    // --strict turns the missing key into a failing exit code, with the same report.
    const Result strict = RunCheck("inspect --strict " + Sample());
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.out, out);
}

TEST(QuillonCheckInspect, OddTasksKeysAndSections) {
    const Result result = RunCheck("inspect " + Fixture("odd_chapter"));
    // Unknown kinds, missing texts and a broken section leave the exit code at 0 as long as
    // --strict is not given.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    // File order of parts, an empty part, kinds the game would not know.
    EXPECT_EQ(LineStartingWith(out, "odd_1_2:"),
              "odd_1_2: 5 tasks - (unknown \"Hero_dialog\") 1, (no \"task\") 1, save 1, auto_check_premium 1, show_item 1");
    EXPECT_EQ(LineStartingWith(out, "odd_1_1:"), "odd_1_1: 0 tasks");
    // The two checks above have shown that both lines exist, so comparing their places is
    // meaningful; find would give npos for a missing one.
    EXPECT_LT(out.find("odd_1_2:"), out.find("odd_1_1:"));
    // The missing false branch is built from nothing, so it is a task without a kind.
    EXPECT_EQ(LineStartingWith(out, "nested in"),
              "nested in branches, options and defaults: 4 (narrator_dialog 2, (no \"task\") 1, hero_dialog 1)");
    // Only keys the game reads: not those of unknown kinds, nor a save task's "text"; each once.
    EXPECT_EQ(LineStartingWith(out, "Text keys used by the scenario:"), "Text keys used by the scenario: 6");
    EXPECT_EQ(LineStartingWith(out, "en ("), "en (localization_en.json, 7 texts): none missing");
    // Of the 6 used keys this table lacks 2, so all 4 of its texts are used ones. The English
    // table has 7, one more than the scenario needs.
    EXPECT_EQ(LineStartingWith(out, "de ("), "de (localization_de.json, 4 texts): 2 missing");
    // Each missing key names the first place that uses it: the part, the task's number, its kind
    // and the field that held the key.
    EXPECT_EQ(BlockAfter(out, "de ("),
              "odd_premium  (odd_1_2, task 4: narrator_dialog \"text\")\n"
              "odd_option_b  (odd_1_3, task 1: hero_dialog_chose \"chose_id\")\n");
    EXPECT_NE(out.find("ignored: localization_EN.json"), std::string::npos);
    EXPECT_LT(out.find("de ("), out.find("en ("));  // languages in code order
    // A failing section keeps what it read before the failure and is reported; others read on.
    EXPECT_EQ(BlockAfter(out, "actors (1)"), "ok: name odd_ok_name, character_preset presets/ok\n");
    EXPECT_EQ(BlockAfter(out, "heads_sets (2)"), "short: [bob]\nnone: []\n");
    EXPECT_EQ(BlockAfter(out, "sounds (1)"), "rain: audio/rain\n");
    // The parser's own error is part of the report on standard output, not of standard error.
    EXPECT_NE(out.find("HistoryConfigurationParser.Init: reading json actors node error"), std::string::npos);
    EXPECT_NE(LineStartingWith(out, "Default save data: no config.json"), "");
    EXPECT_EQ(RunCheck("inspect --strict " + Fixture("odd_chapter")).exitCode, 1);
}

TEST(QuillonCheckInspect, UnreadableFoldersExitWithTwoAndSayWhy) {
    const fs::path scratch = fs::temp_directory_path() / ("quillon_check_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left if it ended before its own
    // clean-up.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "empty");
    fs::create_directories(scratch / "bad_scenario");
    // The comma before the closing brace breaks the third line. The expected place 3:21 is that
    // brace: four spaces and the 16 characters up to and including the comma fill columns 1 to 20.
    std::ofstream(scratch / "bad_scenario" / "scenario.json") << "{\n  \"p_1_1\": [\n    {\"task\": \"save\",}\n  ]\n}\n";
    fs::create_directories(scratch / "part_object");
    // This one is valid JSON with the wrong shape: a part must be an array of tasks, and here it
    // is a single object.
    std::ofstream(scratch / "part_object" / "scenario.json") << R"({"p_1_1": {"task": "save"}})";
    std::ofstream(scratch / "a_file") << "x";
    struct Case {
        std::string arguments;
        std::string message;
    };
    // Each case pairs a command line with a piece of the message it must cause. The last two are
    // mistakes in the command line itself; they share exit code 2 with folders that cannot be
    // read.
    const Case cases[] = {
        {"inspect " + Quote((scratch / "missing").string()), "no chapter folder at " + (scratch / "missing").string()},
        {"inspect " + Quote((scratch / "a_file").string()), (scratch / "a_file").string() + " is not a folder"},
        {"inspect " + Quote((scratch / "empty").string()), "no scenario.json in the chapter folder"},
        {"inspect " + Quote((scratch / "bad_scenario").string()),
         (scratch / "bad_scenario" / "scenario.json").string() + ":3:21: malformed JSON"},
        {"inspect " + Quote((scratch / "part_object").string()), "part \"p_1_1\" is not an array"},
        {"inspect " + Fixture("bad_table"), "bad_table/localization_ru.json:3:"},
        {"inspect", "DIR is required"},
        {"", "A subcommand is required"},
    };
    for (const Case& c : cases) {
        const Result result = RunCheck(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out.find("Parts:"), std::string::npos) << c.arguments;  // nothing half-printed
    }
    fs::remove_all(scratch);
}

TEST(QuillonCheckInspect, HelpNamesTheFilesOfAChapterFolder) {
    const Result top = RunCheck("--help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("inspect"), std::string::npos);
    const Result inspect = RunCheck("inspect --help");
    EXPECT_EQ(inspect.exitCode, 0);
    // The help has to name every file the command looks for, so that an author can build a chapter
    // folder from it alone.
    for (const char* name : {"scenario.json", "config.json", "book_config.json", "localization_<xx>.json", "--strict"})
        EXPECT_NE(inspect.out.find(name), std::string::npos) << name;
}

// ---- lint, fit and playtest over a content folder: a copy of the packer's small book.

class ContentCopy {
public:
    // Works on a copy, so that the tests can damage the content without touching the source tree.
    // The book goes into a content subfolder, which leaves room beside it for output and makes
    // root itself a folder outside any content.
    ContentCopy() : root(fs::temp_directory_path() / ("quillon_check_content_" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(QUILLON_SOURCE_DIR) / "tests/pack/data/mini", root / "content", fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(root); }
    // The destructor deletes the folder, so a copied object would delete it under the one still in
    // use.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // Replaces the first occurrence only, so from must be long enough to mean a single place.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) const {
        const fs::path file = root / "content" / relative;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        const std::size_t at = body.find(from);
        // An ASSERT leaves only this function: the test is marked as failed but runs on with the
        // file unchanged.
        ASSERT_NE(at, std::string::npos) << from << " not in " << relative;
        body.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << body;
    }
    // Quoted for the shell, so it fits into a command but not into a comparison; for the plain
    // path, tests go through root.
    std::string Path(const std::string& relative = "") const { return Quote((root / "content" / relative).string()); }

    fs::path root;
};

TEST(QuillonCheckLint, NamesEachProblemWithItsFilePathAndFixAndExitsOneOnErrors) {
    ContentCopy content;
    const Result clean = RunCheck("lint " + content.Path());
    EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    // The untouched book has one warning, and a warning alone leaves the exit code at 0. The
    // counts after the edit build on this.
    EXPECT_NE(clean.out.find("0 errors, 1 warning"), std::string::npos) << clean.out;

    // Points one choice at a part that does not exist. All the runs below, up to the end of the
    // test, see this broken chapter.
    content.Edit("books/mini/mini_1/scenario.json", "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\"");
    const Result broken = RunCheck("lint " + content.Path());
    EXPECT_EQ(broken.exitCode, 1);
    const std::string file = (content.root / "content/books/mini/mini_1/scenario.json").string();
    // Indexes in the path count from 0: [4] is the fifth task of the part and chose[1] its second
    // choice.
    EXPECT_NE(broken.out.find(file + "\n  error   $.mini_1_1[4].chose[1].execute.goto: \"mini_1_9\" is not a part of "
                                     "this scenario\n          fix: use one of: mini_1_1, mini_1_2\n"),
              std::string::npos)
        << broken.out;
    EXPECT_NE(broken.out.find("1 error, 1 warning; quillon-pack refuses this content"), std::string::npos) << broken.out;

    // The same as JSON, for tools.
    const Result json = RunCheck("lint --format json --no-warnings " + content.Path("books/mini"));
    EXPECT_EQ(json.exitCode, 1);
    const Quillon::Core::JsonNode doc = Quillon::Core::ParseJson(json.out);
    // Stops here if the output is no JSON object, since the checks below index into it.
    ASSERT_TRUE(doc.IsObject()) << json.out;
    EXPECT_EQ(doc["book"].AsString(), "mini");
    EXPECT_EQ(doc["errors"].AsInt(), 1);
    // Without --no-warnings the list would hold the book's warning too, and the entry at 0 need
    // not be the error.
    ASSERT_EQ(doc["problems"].Count(), 1u);
    const Quillon::Core::JsonNode& problem = doc["problems"][0];
    EXPECT_EQ(problem["severity"].AsString(), "error");
    EXPECT_EQ(problem["kind"].AsString(), "missing-part");
    EXPECT_EQ(problem["file"].AsString(), file);
    EXPECT_EQ(problem["path"].AsString(), "$.mini_1_1[4].chose[1].execute.goto");

    // Another chapter's folder is clean; --strict fails on its warning.
    EXPECT_EQ(RunCheck("lint " + content.Path("books/mini/mini_2")).exitCode, 0);
    EXPECT_EQ(RunCheck("lint --strict " + content.Path("books/mini/mini_2")).exitCode, 1);
    // Names the chapter by flags from the content folder instead of by its path; the error in
    // mini_1 must be found this way as well.
    EXPECT_EQ(RunCheck("lint " + content.Path() + " --book mini --chapter mini_1").exitCode, 1);

    // root is the folder above content, so the path exists but the content's list of stories is
    // not in it.
    const Result outside = RunCheck("lint " + Quote(content.root.string()));
    EXPECT_EQ(outside.exitCode, 2);
    EXPECT_NE(outside.err.find("is not inside a content folder: no game/stories_list.json"), std::string::npos)
        << outside.err;
    // A real folder of the book, but not one of its chapters: it must be refused, not linted as an
    // empty chapter.
    const Result noChapter = RunCheck("lint " + content.Path("books/mini/icons"));
    EXPECT_EQ(noChapter.exitCode, 2);
    EXPECT_NE(noChapter.err.find("\"icons\" is not a chapter of book mini"), std::string::npos) << noChapter.err;
}

TEST(QuillonCheckLint, TheDemoContentHasNoProblem) {
    const Result demo = RunCheck("lint " + Quote(std::string(QUILLON_SOURCE_DIR) + "/content"));
    // The demo is held to more than the exit code, which would let warnings pass; the next check
    // wants none of those either.
    EXPECT_EQ(demo.exitCode, 0) << demo.out;
    EXPECT_NE(demo.out.find("0 errors, 0 warnings"), std::string::npos) << demo.out;
}

TEST(QuillonCheckFit, ALineTooLongForItsViewIsNamedWithItsLanguageAndReported) {
    ContentCopy content;
    // Lies beside the content folder, so the reports written here never become part of what is
    // checked.
    const fs::path data = content.root / "data";
    // Starts with a space because it is joined directly to the quoted path. Fixed metrics take the
    // place of real font measures in both runs.
    const std::string common = " --fixed-metrics --resources " + Quote(std::string(QUILLON_SOURCE_DIR) + "/resources") +
                               " --data " + Quote(data.string());
    const Result fits = RunCheck("fit " + content.Path() + common);
    EXPECT_EQ(fits.exitCode, 0) << fits.out << fits.err;
    EXPECT_NE(fits.out.find("measured with the headless fixed-metric layout (--fixed-metrics)"), std::string::npos);
    EXPECT_NE(fits.out.find("  en: 9 texts measured"), std::string::npos) << fits.out;
    EXPECT_NE(fits.out.find("every text fits its view"), std::string::npos);

    // A line of 2000 characters does not fit the hero's line panel.
    content.Edit("books/mini/localization_en.json", "\"mini_key\": \"A key.\"",
                 "\"mini_key\": \"A key.\", \"mini_1_text_long\": \"" + std::string(2000, 'x') + "\"");
    const Result overflow = RunCheck("fit " + content.Path("books/mini") + common);
    EXPECT_EQ(overflow.exitCode, 1) << overflow.out << overflow.err;
    const std::string line = LineStartingWith(overflow.out, "Text: mini_1_text_long [en]");
    EXPECT_NE(line.find("of 2000 characters do not fit the hero line text"), std::string::npos) << overflow.out;
    // The report lies in the data folder under the book's id and the language. If it is missing,
    // first stays empty and the check below fails.
    std::ifstream report(data / "text_check/mini/en/_result.json");
    std::string first;
    std::getline(report, first);
    // rfind from position 0 can match only at the very start, so this asks whether the line begins
    // with the text.
    EXPECT_EQ(first.rfind("Text: mini_1_text_long. Not visible characters: ", 0), 0u) << first;
    EXPECT_NE(overflow.out.find("1 text do not fit"), std::string::npos);
}

TEST(QuillonCheckPlaytest, ReportsWhatTheRunsReachedAndFailsOnAStuckRun) {
    ContentCopy content;
    const Result played = RunCheck("playtest " + content.Path("books/mini"));
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
    EXPECT_NE(played.out.find("chapter mini_1 of book mini: 2 runs"), std::string::npos) << played.out;
    EXPECT_EQ(LineStartingWith(played.out, "parts reached"), "parts reached      2 of 2");
    // The option costs 5 crystals and no run bought more than that, so the highest spending is 5
    // as well.
    EXPECT_EQ(LineStartingWith(played.out, "options bought"),
              "options bought     mini_opt_ch1_tea (5 crystals); the most one run spent: 5");

    // Without crystals the priced option strands its reader.
    const Result poor = RunCheck("playtest " + content.Path("books/mini/mini_1") + " --crystals 0 --json");
    EXPECT_EQ(poor.exitCode, 1);
    const Quillon::Core::JsonNode doc = Quillon::Core::ParseJson(poor.out);
    // One chapter was asked for, so the array holds one entry, and doc[0] below is safe to index.
    ASSERT_EQ(doc.Count(), 1u) << poor.out;
    EXPECT_EQ(doc[0]["chapter"].AsString(), "mini_1");
    bool stuck = false;
    // One stuck run is enough: readers who take another choice may still finish the chapter.
    for (const auto& run : doc[0]["playthroughs"].Elements())
        stuck = stuck || run["ending"].AsString().rfind("stuck in part mini_1_1", 0) == 0;
    EXPECT_TRUE(stuck) << poor.out;
}

TEST(QuillonCheckHelp, EverySubcommandAnswersHelpWithAnExample) {
    // The list is kept by hand, so a new subcommand is covered only once it is added here.
    for (const char* command : {"inspect", "lint", "fit", "playtest"}) {
        const Result help = RunCheck(std::string(command) + " --help");
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_NE(help.out.find("Example"), std::string::npos) << command << "\n" << help.out;
        EXPECT_NE(help.out.find("Exit codes"), std::string::npos) << command;
    }
}
