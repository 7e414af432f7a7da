/*
 * Checks the log file that CrashReporter appends to and the observer it calls for the same
 * reports. A test sets the path or the observer, reports through Log or RecordException, then
 * reads the file back line by line. Both settings are static and outlive a test, so the fixture
 * resets them before it deletes its folder.
 */
#include "core/crash_reporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using Quillon::Core::CrashReporter;
namespace fs = std::filesystem;

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on side by side apart, and the removal clears what
        // an earlier run with the same id left behind.
        _folder = fs::temp_directory_path() / ("quillon_crash_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        // The "data" folder is not created here, so lines can only be read back if the reporter
        // makes the missing folders itself.
        _path = (_folder / "data" / "crash.log").string();
    }
    void TearDown() override {
        CrashReporter::SetLogFile("");
        // The observers capture locals of the test body by reference, and those are gone by now; a
        // later report must not reach them.
        CrashReporter::SetObserver({});
        fs::remove_all(_folder);
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    fs::path _folder;
    std::string _path;
};

}  // namespace

TEST_F(CrashReporterTest, OneLineAReportWithTimeKindAndText) {
    CrashReporter::SetLogFile(_path);
    CrashReporter::Log("Ошибка загрузки главы");
    CrashReporter::RecordException("ServerException", "status 500\nbody: oops");
    CrashReporter::Log("tab\there");
    const std::vector<std::string> lines = Lines();
    // Has to stop the test on a mismatch, because the loop below uses the line number as an index
    // into the three expected pairs.
    ASSERT_EQ(lines.size(), 3u);
    // A UTC time to the second, the kind and the text, parted by single tabs. Neither field may
    // hold a tab, which is why the one in "tab\there" has to come out as a space.
    const std::regex form(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z\t([^\t]*)\t([^\t]*)$)");
    const std::pair<const char*, const char*> expected[] = {
        {"log", "Ошибка загрузки главы"},
        {"ServerException", "status 500\\nbody: oops"},  // a line break inside a report stays on its line
        {"log", "tab here"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, form)) << lines[i];
        EXPECT_EQ(match[1].str(), expected[i].first);
        EXPECT_EQ(match[2].str(), expected[i].second);
    }
}

TEST_F(CrashReporterTest, AppendsAcrossRunsAndObserverSeesRawText) {
    CrashReporter::SetLogFile(_path);
    CrashReporter::Log("first run");
    std::vector<std::pair<std::string, std::string>> seen;
    CrashReporter::SetObserver([&](std::string_view kind, std::string_view text) { seen.emplace_back(kind, text); });
    CrashReporter::SetLogFile(_path);  // a second start on the same data folder
    CrashReporter::RecordException("BundlesException", "a\nb");
    // One line from before the second SetLogFile and one from after it: setting the path does not
    // empty the file.
    EXPECT_EQ(Lines().size(), 2u);
    // The observer was set after "first run", so it has one entry, and its line break is a real
    // one, not the escaped form of the file.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"BundlesException", "a\nb"}}));
}

TEST_F(CrashReporterTest, NoFileWithoutAPath) {
    CrashReporter::SetLogFile("");
    int reports = 0;
    CrashReporter::SetObserver([&](std::string_view, std::string_view) { ++reports; });
    CrashReporter::Log("nowhere");
    EXPECT_EQ(reports, 1);
    // Not even the folder appears, while the observer still got its report.
    EXPECT_FALSE(fs::exists(_folder));
}
