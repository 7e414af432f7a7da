/*
 * Checks which addresses may be opened and how the desktop opener is started. IsOpenableUrl is
 * tested by a table, RecordingUrlOpener by the requests it lists. For DesktopUrlOpener the fixture
 * writes small scripts in place of the real program and passes a PATH that leads to them; a script
 * reports its arguments through a FIFO, which the test reads after Open has returned.
 */
#include "platform/services/url_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

// An environment in which only PATH is set. The returned function owns its copy of the text, so it
// may be kept longer than the argument.
EnvironmentLookup WithPath(std::string path) {
    return [path = std::move(path)](std::string_view name) -> std::optional<std::string> {
        if (name == "PATH") {
            return path;
        }
        return std::nullopt;
    };
}

TEST(IsOpenableUrl, OnlyWebAndMailAddresses) {
    const std::map<std::string, bool> cases = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://example.com/a?q=$(rm -rf x)", false},  // a space
        {"https://example.com/a?q=$(id);'x'&y=\"z\"", true},
        {"mailto:support@example.com?subject=Hi", true},
        {"https://пример.рф/путь", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"/usr/bin/xterm", false},
        {"-e", false},
        {"", false},
        {"https://example.com/\nsecond", false},
        {"https://example.com/\x7f", false},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(IsOpenableUrl(url), expected) << url;
    }
}

TEST(RecordingUrlOpener, RecordsRequestsAndRefusesWhatTheDesktopWould) {
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.com/terms"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    opener.SetSucceeds(false);
    EXPECT_FALSE(opener.Open("https://example.com/privacy"));
    // Requested lists each call in order, whatever came of it; Opened lists those that answered
    // true. The privacy address is missing there because SetSucceeds(false) made it fail.
    EXPECT_EQ(opener.Requested(),
              (std::vector<std::string>{"https://example.com/terms", "file:///etc/passwd", "https://example.com/privacy"}));
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.com/terms"}));
}

// Each test has its own "bin" folder for opener scripts and its own FIFO, created before any
// script can write to it.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_folder / "bin");
        _fifo = _folder / "opened";
        ASSERT_EQ(::mkfifo(_fifo.c_str(), 0600), 0);
    }

    // An opener script that reports its argument count and arguments into the FIFO.
    void MakeOpener(const std::string& name, bool executable) {
        const auto script = _folder / "bin" / name;
        // The script prints the number of arguments and then each one on a line of its own, so a
        // single address gives "1", a line break, and the address.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << _fifo.string() << "'\n";
        // With read permission alone the file can be found but not executed.
        std::filesystem::permissions(script, executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
    }

    // What the opener wrote: waits for the script on the FIFO (no sleeping), at most ten seconds.
    std::string ReadReport() {
        // Without O_NONBLOCK the open itself would wait for a writer, and would hang if the opener
        // was never started.
        const int fd = ::open(_fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        std::string text;
        pollfd item{fd, POLLIN, 0};
        // On Linux, poll on a FIFO that no writer has opened yet keeps waiting, so it does not
        // matter whether the script is already running.
        while (::poll(&item, 1, 10000) > 0) {
            char buffer[512];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // Zero means that the script has closed its end and the report is complete.
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        return text;
    }

    Testing::TempFolder _folder;
    std::filesystem::path _fifo;
};

TEST_F(DesktopUrlOpenerTest, RunsTheOpenerWithTheAddressAsOneArgumentNoShell) {
    MakeOpener("xdg-open", true);
    // The search has to get past a relative entry and an empty one, which by custom stands for the
    // current folder, to reach the fixture's "bin".
    DesktopUrlOpener opener(WithPath("relative/bin::" + (_folder / "bin").string()));
    EXPECT_EQ(opener.FindOpener(), (_folder / "bin" / "xdg-open").string());
    // Contains no space, so it is accepted, but a shell would expand ${IFS} to white space and run
    // "touch pwned". The report must show the text unchanged as one argument, and no such file may
    // appear.
    const std::string url = "https://example.com/a?q=$(touch${IFS}pwned);`id`&x='y'|z";
    ASSERT_TRUE(opener.Open(url)) << opener.LastError();
    EXPECT_EQ(ReadReport(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_TRUE(opener.LastError().empty());
}

TEST_F(DesktopUrlOpenerTest, AnswersFalseWithoutAnOpenerOrForOtherSchemes) {
    MakeOpener("xdg-open", false);  // there, but not executable
    DesktopUrlOpener notExecutable(WithPath((_folder / "bin").string()));
    EXPECT_FALSE(notExecutable.Open("https://example.com"));
    EXPECT_NE(notExecutable.LastError().find("xdg-open"), std::string::npos);

    DesktopUrlOpener noPath(WithPath(""));
    EXPECT_FALSE(noPath.Open("https://example.com"));

    MakeOpener("other-open", true);
    // The second argument replaces the default program name, "xdg-open".
    DesktopUrlOpener refuses(WithPath((_folder / "bin").string()), "other-open");
    EXPECT_FALSE(refuses.Open("file:///etc/passwd"));
    EXPECT_FALSE(refuses.Open("smb://host/share"));
    EXPECT_FALSE(refuses.LastError().empty());
    // The same opener does run for a mail address, so the two refusals above were about the
    // scheme.
    EXPECT_TRUE(refuses.Open("mailto:support@example.com"));
    EXPECT_EQ(ReadReport(), "1\nmailto:support@example.com\n");
}

TEST_F(DesktopUrlOpenerTest, AnOpenerThatCannotBeExecutedAnswersFalse) {
    // Executable bit set, but the interpreter does not exist: exec fails and the opener says so.
    const auto script = _folder / "bin" / "xdg-open";
    std::ofstream(script) << "#!/no/such/interpreter\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    DesktopUrlOpener opener(WithPath((_folder / "bin").string()));
    // Looking at the permission bits finds nothing wrong with this script. The failure shows only
    // when it is started, and must still reach the caller of Open.
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_NE(opener.LastError().find("starting"), std::string::npos) << opener.LastError();
}

}  // namespace
}  // namespace Quillon::Platform
