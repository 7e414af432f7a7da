// The book-mode scripts (tests/screens/book_*.txt) run by the real `quillon` offscreen against the
// real quillon-server (the demo packed by the real quillon-pack, on a free port of 127.0.0.1),
// which serves both the game API (--server) and the content bundles (--cdn): the first lines of
// the first chapter with the language switch, and the second chapter left and continued on the
// same line; the same guest again on the next run over the same data folder; and the command
// line and start-up failures of book mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "demo_server.h"
#include "screens/screenshot_checks.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillon::Testing::Screens;

const fs::path kScreens = fs::path(QUILLON_SCREENS_DIR);

double Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            const std::uint32_t c = p.At(x, y);
            sum += (Channel(c, 16) + Channel(c, 8) + Channel(c, 0)) / 3.0;
            ++n;
        }
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// Runs a script against the server and loads every screenshot it declares.
std::map<std::string, Picture> RunScript(const fs::path& script, const std::string& url, const fs::path& shots,
                                         const fs::path& log, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"--script", script.string(), "--server", url, "--cdn", url,
                                          "--screenshots", shots.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProgramRun run = RunProgram(QUILLON_PROGRAM, arguments, log);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, Picture> pictures;
    if (run.exitCode != 0) return pictures;
    for (const std::string& name : ScreenshotNames(script)) {
        const fs::path file = shots / (name + ".png");
        EXPECT_TRUE(fs::exists(file)) << file;
        Picture picture = Load(file);
        EXPECT_EQ(picture.width, 1080) << name;
        EXPECT_EQ(picture.height, 1920) << name;
        pictures.emplace(name, std::move(picture));
    }
    return pictures;
}

TEST(BookScreensTest, TheFirstChapterOpensFromTheContentServerAndSwitchesToRussianOnTheSameLine) {
    Scratch scratch("quillon_book_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path script = kScreens / "book_demo_chapter1.txt";
    const auto pictures = RunScript(script, server.Url(), scratch.Path() / "shots", scratch.Path() / "run.log");
    ASSERT_EQ(pictures.size(), ScreenshotNames(script).size());
    const auto& at = [&](const std::string& name) -> const Picture& { return pictures.at(name); };

    // The start-up batch: the loading screen's night art with the progress bar's yellow fill at
    // its left end.
    EXPECT_LT(Brightness(at("01_startup_progress"), 0, 0, 1080, 400), 90);
    const std::uint32_t fill = at("01_startup_progress").At(150, 1719);
    EXPECT_GT(Channel(fill, 16), 200) << std::hex << fill;
    EXPECT_LT(Channel(fill, 0), 120) << std::hex << fill;
    // The book's preloader picture and its icon fill the screen while the chapter loads.
    EXPECT_GT(ChangedShare(at("01_startup_progress"), at("02_book_preloader"), 0, 0, 1080, 1500, 3), 0.6);
    // The icon stands where the first line's panel will be; the line replaces it.
    EXPECT_GT(ChangedShare(at("02_book_preloader"), at("03_narrator_line"), 400, 1150, 680, 1480, 3), 0.3);
    // The settings panel: a light box in the middle of the screen.
    EXPECT_GT(Brightness(at("05_settings_languages"), 150, 560, 930, 640), 200);
    // The Russian line sits where the English one was, in other words.
    EXPECT_GT(ChangedShare(at("04_tutorial_line"), at("07_russian_line"), 60, 1290, 1020, 1450, 2), 0.02);
    EXPECT_LT(ChangedShare(at("04_tutorial_line"), at("07_russian_line"), 0, 200, 1080, 1000, 3), 0.05)
        << "the background stays";

    // A second new guest sees the same pictures, byte for byte (but for the settings, which show
    // each guest's own player id).
    const fs::path again = scratch.Path() / "again";
    RunScript(script, server.Url(), again, scratch.Path() / "again.log");
    for (const std::string& name : ScreenshotNames(script)) {
        if (name.find("settings") != std::string::npos) continue;
        EXPECT_EQ(Bytes(scratch.Path() / "shots" / (name + ".png")), Bytes(again / (name + ".png")))
            << name << " differs between runs";
    }
}

TEST(BookScreensTest, TheSecondChapterLeftAndContinuedShowsTheSameLineAndTheGuestComesBackOnTheSameDataFolder) {
    Scratch scratch("quillon_book_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path data = scratch.Path() / "data";
    const fs::path script = kScreens / "book_demo_resume.txt";
    const auto pictures = RunScript(script, server.Url(), scratch.Path() / "shots", scratch.Path() / "run.log",
                                    {"--data-dir", data.string()});
    ASSERT_EQ(pictures.size(), ScreenshotNames(script).size());
    const auto& at = [&](const std::string& name) -> const Picture& { return pictures.at(name); };

    // The library covers the book: its chapter carousel over the night background, the light
    // card of chapter 2 in the middle.
    const Picture& library = at("05_library_chapters");
    EXPECT_LT(Brightness(library, 0, 1810, 1080, 1900), 50);
    EXPECT_GT(Brightness(library, 240, 1440, 840, 1480), 200);
    EXPECT_GT(ChangedShare(at("04_odile_angry"), library, 0, 0, 1080, 1920, 3), 0.6);
    // Continued: the same line, the same figure, the same background (only the top bar, shown
    // again as the book opens, differs).
    EXPECT_LT(ChangedShare(at("04_odile_angry"), at("07_same_line_again"), 0, 200, 1080, 1800, 2), 0.02);

    // The data folder keeps the stored settings, the bundles and the device id.
    EXPECT_TRUE(fs::exists(data / "bundles_list.json"));
    EXPECT_TRUE(fs::is_directory(data / "bundles"));
    EXPECT_TRUE(fs::exists(data / "device_id"));

    // The next run on the same folder signs in silently as the same guest, a run on a fresh folder
    // as a new
    // one, through the agreement and the login window first.
    const std::string reads = "wait 8\nexpect-text reading_screen/dialogs/reading_narrator_dialog/message/name_plate/"
                              "actor_name \"Narrator\"\n";
    const std::string firstLaunch =
        "wait 3\ntap messages_window/user_consent_message/user_consent_message/inner/panel/consent_box\n"
        "tap messages_window/user_consent_message/user_consent_message/inner/panel/send\nwait 1.0\n"
        "tap login_window/start_view/guest\n";
    for (const auto& [folder, says, start] : {std::tuple{data, "(a returning player)", std::string()},
                                              std::tuple{scratch.Path() / "fresh", "(a new player)", firstLaunch}}) {
        const fs::path next = scratch.Path() / "next.txt";
        std::ofstream(next, std::ios::trunc) << "# book: demo\nstep 0.04\n" << start << reads;
        const ProgramRun run = RunProgram(QUILLON_PROGRAM,
                                          {"--script", next.string(), "--server", server.Url(), "--cdn", server.Url(),
                                           "--data-dir", folder.string(), "--logs"},
                                          scratch.Path() / "next.log");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("signed in as a guest on " + server.Url() + " " + says), std::string::npos)
            << run.output;
    }
}

TEST(BookScreensTest, BadBooksChaptersAndServersAreRefusedWithTheirReason) {
    Scratch scratch("quillon_book_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path log = scratch.Path() / "run.log";
    const std::string program = QUILLON_PROGRAM;
    const fs::path script = scratch.Path() / "wait.txt";
    std::ofstream(script) << "step 0.04\nwait 6\n";
    // Past the agreement and the login window, to where the book would open.
    const fs::path signIn = scratch.Path() / "sign_in.txt";
    std::ofstream(signIn) << "step 0.04\nwait 3\n"
                             "tap messages_window/user_consent_message/user_consent_message/inner/panel/consent_box\n"
                             "tap messages_window/user_consent_message/user_consent_message/inner/panel/send\n"
                             "wait 1\ntap login_window/start_view/guest\nwait 4\n";

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
        bool signsIn = false;
    };
    const std::vector<Case> cases = {
        {{"--book", "no_such_book", "--server", server.Url()}, 1, "has no book \"no_such_book\"", true},
        {{"--book", "demo", "--chapter", "chapter_9", "--server", server.Url()}, 1,
         "the book \"demo\" has no chapter \"chapter_9\"", true},
        {{"--book", "demo", "--server", "http://127.0.0.1:1", "--cdn", "http://127.0.0.1:1"}, 1,
         "the start-up bundles from http://127.0.0.1:1 did not load"},
        {{"--book", "demo", "--server", "http://127.0.0.1:1", "--cdn", server.Url()}, 1,
         "the agreement check on http://127.0.0.1:1 failed"},
        {{"--book", "../demo"}, 2, "--book: a book id"},
        {{"--book", "demo", "--chapter", "a b"}, 2, "--chapter: with --book"},
        {{"--book", "demo", "--cdn", server.Url()}, 2, "give --server URL too"},
        {{"--book", "demo", "--server", "ftp://nowhere"}, 2, "--server"},
        {{"--book", "demo", "--language", "russian"}, 2, "--language"},
        {{"--cdn", server.Url()}, 2, "go with the game or a book"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--script", (c.signsIn ? signIn : script).string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = RunProgram(program, arguments, log);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.front() << " " << c.arguments.back() << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }

    const ProgramRun help = RunProgram(program, {"--help"}, log);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--book", "--cdn", "--data-dir", "--language", "--content"}) {
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
