// quillon-check analytics on analytics files written here: the counts per event and the chapter
// funnel (readings started and completed, per part reached and stopped), a bad line, a missing
// file.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/temp_folder.h"

namespace {

// An exit code of -1 stands for a run that did not end normally; it equals none of the codes the
// tests expect.
struct CheckRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so the text checks on it fail instead of
// the helper.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files argument goes into the shell command as it stands, so the caller puts quotes around
// each path. Standard output and error go to two files in the test's own folder, which keeps them
// apart for the checks.
CheckRun Analytics(const Quillon::Platform::Testing::TempFolder& folder, const std::string& files) {
    const std::string command = std::string("'") + QUILLON_CHECK_PROGRAM + "' analytics " + files + " >'" +
                                (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
    // system returns a wait status, not the exit code, so the code has to be taken out with the
    // macros below. It returns only when the program has ended, and both output files are complete
    // by then.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(folder / "out"), Read(folder / "err")};
}

// One line of the file for a task. The raw string pieces end inside open quotes, so chapter and
// part become JSON strings, while step is written as a bare number.
std::string Task(const char* chapter, const char* part, int step) {
    return std::string(R"({"time":"2027-01-01T10:00:00.000Z","event":"task_info","parameters":{"book_id":"demo","chapter_id":")") +
           chapter + R"(","language":"en","part_id":")" + part + R"(","step_index":)" + std::to_string(step) +
           R"(,"task_type":"narrator_dialog"}})" + "\n";
}
// One line for an event of a whole chapter: the same shape as a task line, but without a part, a
// step or a task type.
std::string Chapter(const char* event, const char* chapter) {
    return std::string(R"({"time":"2027-01-01T10:00:00.000Z","event":")") + event +
           R"(","parameters":{"book_id":"demo","chapter_id":")" + chapter + R"(","language":"en"}})" + "\n";
}

TEST(QuillonCheckAnalytics, CountsEventsAndTellsWhereReadersStopped) {
    Quillon::Platform::Testing::TempFolder folder("quillon-check-analytics");
    // Three readings of chapter 1: one completed, one stopped in its second part, one in its first;
    // then the app's bare click.
    std::ofstream(folder / "game.jsonl")
        << Chapter("chapter_start", "chapter_1") << Task("chapter_1", "demo_1_1", 0) << Task("chapter_1", "demo_1_1", 1)
        << Task("chapter_1", "demo_1_2", 0) << Chapter("chapter_end", "chapter_1")
        << Chapter("chapter_start", "chapter_1") << Task("chapter_1", "demo_1_1", 0) << Task("chapter_1", "demo_1_2", 0)
        << Chapter("chapter_start", "chapter_1") << Task("chapter_1", "demo_1_1", 0)
        << R"({"time":"2027-01-01T10:00:00.000Z","event":"help_click"})" << "\n";
    const CheckRun run = Analytics(folder, "'" + (folder / "game.jsonl").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The three readings give 5, 3 and 2 lines, and the bare click makes 11.
    EXPECT_NE(run.out.find("game.jsonl: 11 events"), std::string::npos) << run.out;
    // Tasks per reading: 3 + 2 + 1.
    EXPECT_NE(run.out.find("    task_info                         6\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    chapter_start                     3\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    help_click                        1\n"), std::string::npos) << run.out;
    // One of three readings has a chapter_end, and 1/3 is printed as 33%.
    EXPECT_NE(run.out.find("demo/chapter_1: started 3, completed 1 (33%)"), std::string::npos) << run.out;
    // The first reading has two tasks in this part but counts once as reaching it. Only the third
    // reading ends here.
    EXPECT_NE(run.out.find("demo_1_1                 reached      3  stopped      1"), std::string::npos) << run.out;
    // The first two readings got this far. The first went on to chapter_end and so did not stop;
    // the second has no later line before the next chapter_start.
    EXPECT_NE(run.out.find("demo_1_2                 reached      2  stopped      1"), std::string::npos) << run.out;
}

TEST(QuillonCheckAnalytics, ABadLineIsNamedAndAMissingFileEndsTheRun) {
    Quillon::Platform::Testing::TempFolder folder("quillon-check-analytics");
    std::ofstream(folder / "broken.jsonl") << Chapter("chapter_start", "chapter_1") << "{ not json\n"
                                           << R"({"parameters":{}})" << "\n";
    const CheckRun bad = Analytics(folder, "'" + (folder / "broken.jsonl").string() + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("broken.jsonl:2: not an analytics event"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("broken.jsonl:3: not an analytics event"), std::string::npos) << bad.err;
    // Bad lines do not end the run: the good first line is still counted and reported, and only
    // the exit code tells of the others.
    EXPECT_NE(bad.out.find("broken.jsonl: 1 events"), std::string::npos) << bad.out;

    // A file that cannot be read gives 2, which keeps it apart from the 1 for bad lines.
    const CheckRun missing = Analytics(folder, "'" + (folder / "nothing.jsonl").string() + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("nothing.jsonl cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
