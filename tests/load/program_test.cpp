// The quillon-server program itself: --help, refusals of bad flags and bad folders with a clear
// message and no crash, a port already taken, and a clean stop on SIGTERM.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "server_process.h"

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;

// Runs the server binary as a child process and checks its command line from outside, through exit
// code and printed text. Runs that should end by themselves go through a fork-and-exec helper that
// folds both output streams and the way the process ended into one result. The taken-port test
// also needs a server that stays up, so it uses ServerProcess for that one and the helper for the
// rival. Each test works in its own temporary folder.
std::string ServerBinary() { return ServerBinaryPath(); }
std::string ContentDir() { return TestContentDir(); }

// exitCode stays -1 when the pipe could not be created and nothing was run.
struct Outcome {
    int exitCode = -1;
    std::string out;  // standard output and standard error together
};

// Runs the program to its end (at most 20 s) and collects what it printed.
Outcome RunProgram(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::vector<std::string> all = {ServerBinary()};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of `all`, so `all` must stay unchanged and alive until execv;
    // the closing nullptr marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report end of file after the
    // child exits.
    close(pipeFds[1]);
    Outcome outcome;
    pollfd fd{pipeFds[0], POLLIN, 0};
    bool ended = false;
    // The 20 s start anew with each chunk read. When the child closes its output, poll wakes with
    // a hang-up and read returns 0, which ends the loop.
    while (poll(&fd, 1, 20000) > 0) {
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            ended = true;
            break;
        }
        outcome.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // A program that is still running after 20 s of silence is not going to end by itself.
    if (!ended) {
        kill(pid, SIGKILL);
        outcome.out += "\n[killed: still running]";
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal maps above 128, as in a shell: SIGKILL (9) gives 137.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folder.
        _dir = fs::temp_directory_path() / fmt::format("quillon-program-{}-{}", static_cast<long>(::getpid()),
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(ProgramTest, HelpNamesEveryFlag) {
    const Outcome help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--content", "--data", "--port", "--host", "--dev", "--synchronous", "--max-body"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    EXPECT_NE(help.out.find("server_catalog.json"), std::string::npos);
}

TEST_F(ProgramTest, BadFlagsAndFoldersAreRefusedWithAClearMessage) {
    const std::string data = (_dir / "data").string();
    fs::create_directories(_dir / "empty-content");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no content", {"--data", data}, "--content"},
        {"no data", {"--content", ContentDir()}, "--data"},
        {"port out of range", {"--content", ContentDir(), "--data", data, "--port", "70000"}, "--port"},
        {"port not a number", {"--content", ContentDir(), "--data", data, "--port", "eighty"}, "--port"},
        {"unknown synchronous", {"--content", ContentDir(), "--data", data, "--synchronous", "off"}, "--synchronous"},
        {"unknown flag", {"--content", ContentDir(), "--data", data, "--frobnicate"}, "frobnicate"},
        {"content folder missing", {"--content", (_dir / "nowhere").string(), "--data", data}, "content folder"},
        {"no catalogue", {"--content", (_dir / "empty-content").string(), "--data", data}, "server_catalog.json"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(c.args);
        EXPECT_NE(outcome.exitCode, 0) << c.name;
        // A failed exec gives 127 and passes both code checks, but it prints nothing, so the text
        // check below catches it.
        EXPECT_LT(outcome.exitCode, 128) << c.name << ": ended by a signal\n" << outcome.out;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << c.name << ": " << outcome.out;
    }
}

TEST_F(ProgramTest, ATakenPortIsReportedAndSigtermStopsCleanly) {
    ServerProcess first;
    std::string error;
    ASSERT_TRUE(first.Start(ServerBinary(),
                            {"--content", ContentDir(), "--data", (_dir / "a").string(), "--port", "0", "--quiet"},
                            (_dir / "first.log").string(), &error))
        << error;
    // The rival gets its own data folder, so the port is the only thing the two servers share.
    const Outcome second = RunProgram({"--content", ContentDir(), "--data", (_dir / "b").string(), "--port",
                                std::to_string(first.Port()), "--quiet"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.out.find("cannot bind"), std::string::npos) << second.out;

    const int status = first.KillAndWait(SIGTERM);
    // KillAndWait returns the raw wait status: a process that SIGTERM killed outright fails here,
    // while one that handled it and exited passes.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace Quillon::Server::Testing
