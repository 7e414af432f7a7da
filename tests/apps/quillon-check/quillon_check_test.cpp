// Runs the quillon-check program itself on chapter folders and reads what it prints.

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

// Runs the command-line checker as a child process and compares its exit code, its report and its
// error output with fixed expectations. RunCheck builds the shell command and collects both
// streams, and two small readers then pick a line or an indented block out of the report by its
// opening words. The exit code carries the verdict: 0 for a report, 1 when strict mode finds
// something missing, and 2 when the folder or the arguments cannot be used. The chapters come from
// the sample, from fixture folders and from a scratch folder that one test writes itself.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The arguments go to the shell as they stand, so callers quote paths themselves and can still
// pass several words, such as "inspect --strict" and a folder.
Result RunCheck(const std::string& arguments) {
    // popen hands back standard output only, so errors take the way round through a file. The
    // process id keeps parallel test processes apart, and runs within one process follow each
    // other and can share the name.
    const fs::path errFile = fs::temp_directory_path() / ("quillon_check_err_" + std::to_string(::getpid()));
    const std::string command = Quote(QUILLON_CHECK_PROGRAM) + " " + arguments + " 2>" + Quote(errFile.string());
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    // The exit code stays at -1, which no program can return, so a command that never started
    // fails the test's comparison.
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), got);
    // Closed only once the output is read to its end, since closing earlier would cut the program
    // off while it writes. pclose also waits for the program, so the error file is complete when
    // it is read below.
    const int status = ::pclose(pipe);
    // A run ended by a signal has no exit code and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errIn(errFile);
    std::stringstream err;
    err << errIn.rdbuf();
    result.err = err.str();
    fs::remove(errFile);
    return result;
}

// Already quoted for the shell, like Fixture below, so the result can be appended to a command
// directly.
std::string Sample() { return Quote(std::string(QUILLON_SOURCE_DIR) + "/samples/first_steps"); }
std::string Fixture(const char* name) { return Quote(std::string(QUILLON_TEST_DATA_DIR) + "/" + name); }

// The line of the report that starts with `prefix` (after its indentation), or "".
std::string LineStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A blank line gives npos and is skipped. The first match wins, so a prefix has to be long
        // enough to be unique: "en (" instead of "en".
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) return line.substr(start);
    }
    return "";
}

// The lines that follow the one starting with `prefix` and are indented deeper than it.
std::string BlockAfter(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    std::string block;
    // Doubles as the state: npos means that the heading has not been found yet, any other value is
    // the heading's indentation.
    std::size_t depth = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (depth == std::string::npos) {
            if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) depth = start;
            continue;
        }
        // With the heading indented by 2, lines indented by 4 belong to the block, and the next
        // line indented by 2, or a blank one, ends it. A heading that is missing or has nothing
        // below it gives an empty string.
        if (start == std::string::npos || start <= depth) break;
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
    // The total counts tasks, not kinds: 1 + 1 + 2 = 4. They are listed apart from the 17 tasks of
    // the parts.
    EXPECT_EQ(LineStartingWith(out, "nested in"),
              "nested in branches, options and defaults: 4 (hero_dialog 1, show_item 1, other_hero_dialog 2)");
    // Maps with sizes and entries, in the book file's section order.
    EXPECT_EQ(BlockAfter(out, "options (2)"), "first_steps_opt_honest: 0\nfirst_steps_opt_croissant: 12\n");
    EXPECT_EQ(BlockAfter(out, "clothes_sets (1)"), "first_steps_outfits: [raincoat, linen_dress]\n");
    EXPECT_EQ(BlockAfter(out, "actors (1)"), "lena: name first_steps_lena_name, character_preset characters/lena\n");
    // An empty section is still printed, with a count of 0, so only the presence of its heading is
    // checked.
    EXPECT_NE(LineStartingWith(out, "real_chapter_index (0)"), "");
    EXPECT_NE(out.find("LastPartId=__default"), std::string::npos);
    // Texts: the scenario's keys, then one line per language; ru lacks one key.
    EXPECT_EQ(LineStartingWith(out, "Text keys used by the scenario:"), "Text keys used by the scenario: 13");
    EXPECT_EQ(LineStartingWith(out, "en ("), "en (localization_en.json, 18 texts): none missing");
    // A missing text is reported with the part, the task and the field that use it, so an author
    // can find the place in the scenario.
    EXPECT_EQ(LineStartingWith(out, "ru ("), "ru (localization_ru.json, 17 texts): 1 missing");
    EXPECT_EQ(BlockAfter(out, "ru ("), "first_steps_1_3_farewell  (first_steps_1_3, task 3: narrator_dialog \"text\")\n");
    EXPECT_EQ(LineStartingWith(out, "Errors logged while reading:"), "Errors logged while reading: none");

    // --strict turns the missing key into a failing exit code, with the same report.
    const Result strict = RunCheck("inspect --strict " + Sample());
    EXPECT_EQ(strict.exitCode, 1);
    // Strict mode may change the exit code only; the two reports have to be identical to the last
    // character.
    EXPECT_EQ(strict.out, out);
}

TEST(QuillonCheckInspect, OddTasksKeysAndSections) {
    const Result result = RunCheck("inspect " + Fixture("odd_chapter"));
    // Unknown kinds, missing texts and a broken section are findings, not failures: without
    // --strict the program still exits with 0.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    // File order of parts, an empty part, kinds the game would not know.
    EXPECT_EQ(LineStartingWith(out, "odd_1_2:"),
              "odd_1_2: 5 tasks - (unknown \"Hero_dialog\") 1, (no \"task\") 1, save 1, auto_check_premium 1, show_item 1");
    EXPECT_EQ(LineStartingWith(out, "odd_1_1:"), "odd_1_1: 0 tasks");
    // The parts keep the order of the file; sorting by name would put odd_1_1 first. Both lines
    // were found above, so neither position is npos.
    EXPECT_LT(out.find("odd_1_2:"), out.find("odd_1_1:"));
    // The missing false branch is built from nothing, so it is a task without a kind.
    EXPECT_EQ(LineStartingWith(out, "nested in"),
              "nested in branches, options and defaults: 4 (narrator_dialog 2, (no \"task\") 1, hero_dialog 1)");
    // Only keys the game reads: not those of unknown kinds, nor a save task's "text"; each once.
    EXPECT_EQ(LineStartingWith(out, "Text keys used by the scenario:"), "Text keys used by the scenario: 6");
    // Seven texts for six used keys: a text that the scenario does not use is no finding.
    EXPECT_EQ(LineStartingWith(out, "en ("), "en (localization_en.json, 7 texts): none missing");
    // Six used keys less two missing leaves four, which is all the texts this table has.
    EXPECT_EQ(LineStartingWith(out, "de ("), "de (localization_de.json, 4 texts): 2 missing");
    EXPECT_EQ(BlockAfter(out, "de ("),
              "odd_premium  (odd_1_2, task 4: narrator_dialog \"text\")\n"
              "odd_option_b  (odd_1_3, task 1: hero_dialog_chose \"chose_id\")\n");
    // The file with the upper-case code is named as ignored and does not add to the "en" line or
    // replace it.
    EXPECT_NE(out.find("ignored: localization_EN.json"), std::string::npos);
    EXPECT_LT(out.find("de ("), out.find("en ("));  // languages in code order
    // A failing section keeps what it read before the failure and is reported; others read on.
    EXPECT_EQ(BlockAfter(out, "actors (1)"), "ok: name odd_ok_name, character_preset presets/ok\n");
    EXPECT_EQ(BlockAfter(out, "heads_sets (2)"), "short: [bob]\nnone: []\n");
    EXPECT_EQ(BlockAfter(out, "sounds (1)"), "rain: audio/rain\n");
    // Errors logged by the game's own parser end up in the report on standard output, not only in
    // a log.
    EXPECT_NE(out.find("HistoryConfigurationParser.Init: reading json actors node error"), std::string::npos);
    EXPECT_NE(LineStartingWith(out, "Default save data: no config.json"), "");
    EXPECT_EQ(RunCheck("inspect --strict " + Fixture("odd_chapter")).exitCode, 1);
}

TEST(QuillonCheckInspect, UnreadableFoldersExitWithTwoAndSayWhy) {
    const fs::path scratch = fs::temp_directory_path() / ("quillon_check_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by an earlier run may still be there.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "empty");
    fs::create_directories(scratch / "bad_scenario");
    std::ofstream(scratch / "bad_scenario" / "scenario.json") << "{\n  \"p_1_1\": [\n    {\"task\": \"save\",}\n  ]\n}\n";
    fs::create_directories(scratch / "part_object");
    // Well-formed JSON of the wrong shape: a part has to be an array of tasks, even when it holds
    // only one.
    std::ofstream(scratch / "part_object" / "scenario.json") << R"({"p_1_1": {"task": "save"}})";
    std::ofstream(scratch / "a_file") << "x";
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The first three folders fail before any JSON is read, the next three in a file's content,
    // and the last two in the arguments. All share exit code 2, so the message is what tells them
    // apart.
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
        // These checks do not stop the test on failure, so the remaining cases still run and the
        // scratch folder is removed.
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out.find("Parts:"), std::string::npos) << c.arguments;  // nothing half-printed
    }
    fs::remove_all(scratch);
}

TEST(QuillonCheckInspect, HelpNamesTheFilesOfAChapterFolder) {
    const Result top = RunCheck("--help");
    // Help that was asked for goes to standard output with exit code 0, whereas missing arguments
    // are reported on the error stream with 2.
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("inspect"), std::string::npos);
    const Result inspect = RunCheck("inspect --help");
    EXPECT_EQ(inspect.exitCode, 0);
    // "<xx>" is matched literally: the help text shows the placeholder itself, not a language
    // code.
    for (const char* name : {"scenario.json", "config.json", "book_config.json", "localization_<xx>.json", "--strict"})
        EXPECT_NE(inspect.out.find(name), std::string::npos) << name;
}
