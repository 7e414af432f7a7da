// The game without a --server flag serves its content itself; the players of that server are kept
// in the game's data folder, so the next launch on the same folder signs the same player in
// silently and opens the library instead of starting over as a new guest.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "book_road_support.h"

namespace Quillon::Testing::BookRoad {
namespace {

// The user id of the run's sign-in answer.
std::string LoggedUserId(const ClientRun& run) {
    const std::regex pattern("\"user_id\":\"([0-9a-f]+)\"");
    for (const std::string& line : run.lines) {
        std::smatch match;
        if (std::regex_search(line, match, pattern)) return match[1];
    }
    return {};
}

TEST(OwnServerTest, ASecondLaunchOnTheSameDataFolderIsTheSamePlayerAtTheLibrary) {
    Scratch scratch("quillon_own_server");
    const fs::path data = scratch.Path() / "data";
    const auto run = [&](const std::string& name, const std::string& script) {
        const fs::path file = scratch.Path() / (name + ".txt");
        std::ofstream(file) << "# game\nstep 0.04\n" << script;
        return RunClient(QUILLON_PROGRAM,
                         {"--script", file.string(), "--content", (fs::path(QUILLON_SOURCE_DIR) / "content").string(),
                          "--data-dir", data.string(), "--logs"},
                         scratch.Path() / (name + ".log"));
    };
    const std::string consent = "messages_window/user_consent_message/user_consent_message/inner/panel/";
    const ClientRun first = run("first", "wait 3.3\ntap " + consent + "consent_box\ntap " + consent +
                                             "send\nwait 1.0\ntap login_window/start_view/guest\nwait 8\n");
    ExpectNoCrashIn(first, "the first launch");
    ASSERT_EQ(first.exitCode, 0) << first.Text();
    EXPECT_FALSE(first.FirstLineWith("(a new player)").empty()) << first.Text();
    EXPECT_FALSE(first.FirstLineWith("start-up done: the store (a first launch: the starter book)").empty()) << first.Text();

    const ClientRun second = run("second", "wait 8\n");
    ExpectNoCrashIn(second, "the second launch");
    ASSERT_EQ(second.exitCode, 0) << second.Text();
    EXPECT_FALSE(second.FirstLineWith("(a returning player)").empty()) << second.Text();
    EXPECT_FALSE(second.FirstLineWith("start-up done: the store (the library)").empty()) << second.Text();
    const std::string userId = LoggedUserId(first);
    ASSERT_FALSE(userId.empty()) << first.Text();
    EXPECT_EQ(LoggedUserId(second), userId) << "the same player";
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
