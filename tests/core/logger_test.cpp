/*
 * Checks what the logger passes to an installed sink, echoes to stderr and writes to a log file.
 * The logger's switch, sink, file and echo setting are static, so they outlive a single test: the
 * fixture sets the switch and a recording sink before each test and resets all four settings
 * afterwards. Two tests compare the recorded pairs of level and text directly. The stderr and file
 * tests first remove the sink, then look at the output itself, captured or read back from disk.
 */
#include "core/game_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using Quillon::Core::GameLogger;
using Quillon::Core::LogLevel;
namespace fs = std::filesystem;

namespace {

using Line = std::pair<LogLevel, std::string>;

class GameLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLogger::EnabledLogs = false;
        GameLogger::SetSink([this](LogLevel level, std::string_view text) { _lines.emplace_back(level, text); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed, or a
        // later log call would write into a dead _lines.
        GameLogger::SetSink({});
        GameLogger::SetLogFile("");
        GameLogger::SetEchoToStderr(true);
        GameLogger::EnabledLogs = false;
    }
    std::vector<Line> _lines;
};

}  // namespace

TEST_F(GameLoggerTest, EachLevelWritesItsOwnForm) {
    GameLogger::EnabledLogs = true;
    // Lambdas without captures convert to the plain function pointer in write. A LogError call is
    // expected as two lines, for example the warning "[ERROR] broke" and then the error
    // "broke\ndisk full": the detail appears only in the second.
    struct Case {
        const char* name;
        void (*write)();
        std::vector<Line> expected;
    };
    const Case cases[] = {
        {"Log", [] { GameLogger::Log("plain"); }, {{LogLevel::Info, "plain"}}},
        {"LogWarning", [] { GameLogger::LogWarning("careful"); }, {{LogLevel::Warning, "[ERROR] careful"}}},
        {"LogError without failure", [] { GameLogger::LogError("broke"); },
         {{LogLevel::Warning, "[ERROR] broke"}, {LogLevel::Error, "broke"}}},
        {"LogError with exception", [] { GameLogger::LogError("broke", std::runtime_error("disk full")); },
         {{LogLevel::Warning, "[ERROR] broke"}, {LogLevel::Error, "broke\ndisk full"}}},
        {"LogError with text", [] { GameLogger::LogError("broke", std::string_view("why")); },
         {{LogLevel::Warning, "[ERROR] broke"}, {LogLevel::Error, "broke\nwhy"}}},
        {"LogRequest", [] { GameLogger::LogRequest("GET api/x"); }, {{LogLevel::Warning, "GET api/x"}}},
    };
    for (const Case& c : cases) {
        _lines.clear();
        c.write();
        EXPECT_EQ(_lines, c.expected) << c.name;
    }
}

TEST_F(GameLoggerTest, SwitchedOffOnlyRequestsAreWritten) {
    GameLogger::Log("a");
    GameLogger::LogWarning("b");
    GameLogger::LogError("c");
    GameLogger::LogError("d", std::runtime_error("e"));
    EXPECT_TRUE(_lines.empty());
    GameLogger::LogRequest("POST api/login");
    EXPECT_EQ(_lines, (std::vector<Line>{{LogLevel::Warning, "POST api/login"}}));
}

TEST_F(GameLoggerTest, StderrShowsRequestBodiesOnlyWhenLogsAreOnAndFailuresAlways) {
    GameLogger::SetSink({});
    GameLogger::SetEchoToStderr(true);
    for (const bool enabled : {false, true}) {
        GameLogger::EnabledLogs = enabled;
        ::testing::internal::CaptureStderr();
        GameLogger::LogRequest("Request: http://127.0.0.1:9/api/user/get-user, code: 200 data: {\"player\": 1}");
        GameLogger::LogRequestFailure("the game server at http://127.0.0.1:9 did not answer");
        const std::string shown = ::testing::internal::GetCapturedStderr();
        // With the switch off the request's body must be missing from stderr, while the failure
        // line below is expected in both rounds.
        EXPECT_EQ(shown.find("data: {") != std::string::npos, enabled) << shown;
        EXPECT_NE(shown.find("[warning] the game server at http://127.0.0.1:9 did not answer"), std::string::npos)
            << shown;
        if (enabled) {
            EXPECT_NE(shown.find("[request] Request: "), std::string::npos) << shown;
        }
    }
    GameLogger::EnabledLogs = false;
}

TEST_F(GameLoggerTest, LogFileGetsEveryLineWithItsLevel) {
    // The process id keeps test processes running at once out of each other's folder. The parent
    // is removed first, so SetLogFile has two missing levels to create.
    const fs::path folder = fs::temp_directory_path() / ("quillon_logger_" + std::to_string(::getpid())) / "logs";
    fs::remove_all(folder.parent_path());
    const std::string path = (folder / "quillon.log").string();
    GameLogger::SetSink({});
    GameLogger::SetEchoToStderr(false);
    GameLogger::SetLogFile(path);  // makes the folder
    GameLogger::EnabledLogs = true;
    GameLogger::Log("one");
    GameLogger::LogError("two", std::string_view("cause"));
    GameLogger::EnabledLogs = false;
    GameLogger::Log("not written");
    GameLogger::LogRequest("three");
    GameLogger::SetLogFile("");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // A text with a line break gets its level once, so "cause" stands on a line of its own.
    EXPECT_EQ(text.str(), "[info] one\n[warning] [ERROR] two\n[error] two\ncause\n[request] three\n");
    fs::remove_all(folder.parent_path());
}
