// The quillon-pack program: help, bad arguments, refused sources and a packed area, with the exit
// status and where each kind of text goes.

#include "pack/pack_test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace Quillon::Pack {
namespace {

using Testing::PackWorkspace;

// Outcome of one run of the program. The two streams are kept apart so a case can check which one
// a text went to, and the status stays -1 unless the child exited normally.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (each quoted for the shell) from `folder`.
ProgramRun RunPack(const PackWorkspace& ws, const std::vector<std::string>& arguments) {
    // Changing into the workspace first lets cases pass relative names such as "content" and
    // "out". The single quotes keep spaces literal, so a path or argument must not hold a single
    // quote itself.
    std::string command = "cd '" + ws.root.string() + "' && '" QUILLON_PACK_PROGRAM "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + (ws.root / "stdout.txt").string() + "' 2>'" + (ws.root / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // std::system returns a wait status, not the exit code, so the code has to be unpacked. A
    // child that did not exit normally gives -1, which no case expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = PackWorkspace::Read(ws.root / "stdout.txt");
    run.err = PackWorkspace::Read(ws.root / "stderr.txt");
    // Both files go once they are read, so a later run in the same workspace cannot pick up this
    // run's text.
    std::filesystem::remove(ws.root / "stdout.txt");
    std::filesystem::remove(ws.root / "stderr.txt");
    return run;
}

TEST(QuillonPackProgramTest, HelpAndBadArguments) {
    PackWorkspace ws;
    const ProgramRun help = RunPack(ws, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("quillon-pack"), std::string::npos);
    EXPECT_NE(help.out.find("SRC"), std::string::npos);

    const ProgramRun none = RunPack(ws, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("SRC"), std::string::npos) << none.err;

    const ProgramRun noOut = RunPack(ws, {"content"});
    EXPECT_EQ(noOut.status, 2);
    const ProgramRun missing = RunPack(ws, {"no-such-folder", "out"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no-such-folder is not a folder"), std::string::npos) << missing.err;
    const ProgramRun unknown = RunPack(ws, {"--frobnicate", "content", "out"});
    EXPECT_EQ(unknown.status, 2);
    // The last run named a valid source and target, so this also shows that an unknown option is
    // refused before any packing starts.
    EXPECT_FALSE(std::filesystem::exists(ws.out));
}

TEST(QuillonPackProgramTest, PacksWithProgressOnStderrAndTheSummaryOnStdout) {
    PackWorkspace ws;
    const ProgramRun first = RunPack(ws, {"content", "out"});
    ASSERT_EQ(first.status, 0) << first.err;
    // regex_match has to cover the whole of stdout, so a progress line there would fail the case.
    // The byte count is left open.
    EXPECT_TRUE(std::regex_match(first.out, std::regex("22 bundles, [0-9]+ bytes, 22 changed, version 1 \\(new\\)\n")))
        << first.out;
    EXPECT_NE(first.err.find("quillon-pack: book mini: 2 chapters"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("mini/mini_1: 11 bundles"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("warning: content/books/mini/characters/hero/unused_sketch.png"), std::string::npos);

    // Packing the same content into the same area again finds 0 of 22 bundles changed and keeps
    // version 1.
    const ProgramRun again = RunPack(ws, {"--quiet", "--no-warnings", "content", "out"});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(std::regex_match(again.out, std::regex("22 bundles, [0-9]+ bytes, 0 changed, version 1 \\(unchanged\\)\n")))
        << again.out;
    EXPECT_EQ(again.err, "");
}

TEST(QuillonPackProgramTest, RefusedSourcesExitOneAndWriteNothing) {
    PackWorkspace ws;
    // The edit leaves the JSON well formed and breaks just a reference, so the refusal comes from
    // checking the content, not from parsing it.
    ws.Edit("books/mini/mini_2/scenario.json", "\"image\": \"beach\"", "\"image\": \"dune\"");
    const ProgramRun refused = RunPack(ws, {"content", "out"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("error: content/books/mini/mini_2/scenario.json: $.mini_2_1[0].image: \"dune\" is not "
                               "a background of the book configuration"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("1 error, 1 warning; nothing written"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(std::filesystem::exists(ws.out));

    // Each problem says how to mend it, under its line.
    EXPECT_NE(refused.err.find("a background of the book configuration\n    fix: use one of: beach, park\n"),
              std::string::npos)
        << refused.err;

    // The check takes a source and no target, and reports the same broken content with the same
    // status 1.
    const ProgramRun check = RunPack(ws, {"--check", "content"});
    EXPECT_EQ(check.status, 1);
}

TEST(QuillonPackProgramTest, ForcePacksADraftWithErrorsAndSaysItMustNotBePublished) {
    PackWorkspace ws;
    ws.Edit("books/mini/mini_1/scenario.json", "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\"");
    const ProgramRun forced = RunPack(ws, {"--force", "--quiet", "content", "out"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("error: content/books/mini/mini_1/scenario.json: $.mini_1_1[4].chose[1].execute.goto"),
              std::string::npos)
        << forced.err;
    // The error and this warning still reach stderr although --quiet was given.
    EXPECT_NE(forced.err.find("WARNING: packed with 1 error because of --force"), std::string::npos) << forced.err;
    EXPECT_NE(forced.err.find("do not publish it"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(ws.out / "info_version.json"));
}

TEST(QuillonPackProgramTest, TheDemoContentPacks) {
    PackWorkspace ws;
    // The source path does not depend on the workspace, while "demo-out" is relative and so lands
    // inside it. Without --no-warnings, a warning would show on stderr and fail the check below.
    const ProgramRun demo = RunPack(ws, {"--quiet", std::string(QUILLON_SOURCE_DIR) + "/content", "demo-out"});
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.err, "");  // not even a warning
    EXPECT_TRUE(std::filesystem::is_regular_file(ws.root / "demo-out" / "android" / "bundles_list.json"));
}

}  // namespace
}  // namespace Quillon::Pack
