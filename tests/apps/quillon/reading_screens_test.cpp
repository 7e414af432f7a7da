// The reading screen's scripts run by the real `quillon` offscreen against the real quillon-server
// (started on a free port of 127.0.0.1 over the demo content packed by the real quillon-pack): the
// demo's first chapter is read to its end, its screenshots show what they say (the hero's figure,
// the dissolve, the fade, the photo before and after it was bought, the priced choice, the
// chapter-complete screen), and a second run draws the same pictures byte for byte. Then the command line: bad folders,
// bad addresses and a server that is not there.

#include "screens/screenshot_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "demo_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(QUILLON_SOURCE_DIR);
const fs::path kChapterScript = fs::path(QUILLON_SCREENS_DIR) / "reading_demo_chapter1.txt";

using namespace Quillon::Testing::Screens;

// Mean of one channel (16 red, 8 green, 0 blue) over a rectangle.
double Mean(const Picture& p, int shift, int x0, int y0, int x1, int y1) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            sum += Channel(p.At(x, y), shift);
            ++n;
        }
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}
double Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
    return (Mean(p, 16, x0, y0, x1, y1) + Mean(p, 8, x0, y0, x1, y1) + Mean(p, 0, x0, y0, x1, y1)) / 3.0;
}

TEST(ReadingScreensTest, TheDemosFirstChapterIsReadOnScreenToItsEnd) {
    Scratch scratch("quillon_reading_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path shots = scratch.Path() / "shots";
    const ProgramRun run = RunProgram(QUILLON_PROGRAM,
                               {"--script", kChapterScript.string(), "--server", server.Url(), "--screenshots",
                                shots.string()},
                               scratch.Path() / "run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> names = ScreenshotNames(kChapterScript);
    ASSERT_GE(names.size(), 20u);
    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        const fs::path file = shots / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        Picture picture = Load(file);
        ASSERT_EQ(picture.width, 1080) << name;
        ASSERT_EQ(picture.height, 1920) << name;
        pictures.emplace(name, std::move(picture));
    }
    const auto& at = [&](const std::string& name) -> const Picture& { return pictures.at(name); };

    // The book opens out of black: the opening frame is darker than the first line's.
    EXPECT_LT(Brightness(at("01_opening_fade"), 0, 300, 1080, 900) + 30, Brightness(at("02_narrator_line"), 0, 300, 1080, 900));
    // The hero's figure stands where the narrator's line showed the deck.
    EXPECT_GT(ChangedShare(at("02_narrator_line"), at("04_hero_neutral"), 250, 500, 650, 1100, 3), 0.5);
    // Teo's figure stands right of the hero's place, the hero's left of his.
    EXPECT_GT(ChangedShare(at("07_teo_surprised"), at("08_hero_suspicious"), 700, 700, 900, 1100, 3), 0.3);
    // The harbour dissolves in: half-way it differs from the ferry deck, and differs again at its end.
    const double midway = ChangedShare(at("12_hero_shocked"), at("13_dissolve"), 0, 200, 1080, 900, 3);
    EXPECT_GT(midway, 0.3);
    EXPECT_GT(ChangedShare(at("13_dissolve"), at("14_harbour_narrator"), 0, 200, 1080, 900, 3), 0.2);
    // The fade into the harbour office covers the screen in its dark blue.
    const Picture& fade = at("16_fade_through_colour");
    EXPECT_LT(Brightness(fade, 0, 0, 1080, 1920) + 25, Brightness(at("15_odile_suspicious"), 0, 0, 1080, 1920));
    EXPECT_GT(Mean(fade, 0, 0, 0, 1080, 900), Mean(fade, 16, 0, 0, 1080, 900)) << "the fade's colour is a blue";
    // The photo: the locked cover, then the photo itself once bought.
    EXPECT_GT(ChangedShare(at("18_photo_locked"), at("19_photo_open"), 220, 380, 860, 1260, 3), 0.5);
    // The priced choice: the lamp's button in its priced (amber) look.
    const std::uint32_t priced = at("20_priced_choice").At(110, 1525);
    EXPECT_GT(Channel(priced, 16), 150) << std::hex << priced;
    EXPECT_LT(Channel(priced, 0), 90) << std::hex << priced;
    // The end of the chapter: the chapter-complete screen's light panel (beside the book's
    // picture) in the middle of a darkened screen.
    const Picture& end = at("24_chapter_complete");
    EXPECT_GT(Brightness(end, 120, 600, 300, 1000), 200);
    EXPECT_LT(Brightness(end, 0, 1800, 1080, 1900), 60);

    // A second reader on the same server sees the same pictures, byte for byte (but for the
    // settings, which show each reader's own player id).
    const fs::path again = scratch.Path() / "again";
    const ProgramRun second = RunProgram(QUILLON_PROGRAM,
                                  {"--script", kChapterScript.string(), "--server", server.Url(), "--screenshots",
                                   again.string()},
                                  scratch.Path() / "again.log");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const std::string& name : names) {
        if (name.find("settings") != std::string::npos) continue;
        EXPECT_EQ(Bytes(shots / (name + ".png")), Bytes(again / (name + ".png"))) << name << " differs between runs";
    }
}

TEST(ReadingScreensTest, BadChaptersAndServersAreRefusedWithTheirReason) {
    Scratch scratch("quillon_reading_screens");
    const fs::path log = scratch.Path() / "run.log";
    const std::string program = QUILLON_PROGRAM;

    ProgramRun run = RunProgram(program, {"--chapter", (scratch.Path() / "missing").string()}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;

    // A folder that is no chapter of a content folder.
    run = RunProgram(program, {"--chapter", scratch.Path().string()}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("CONTENT/books/<book>/<chapter>"), std::string::npos) << run.output;

    run = RunProgram(program, {"--chapter", (kSource / "content/books/demo/chapter_1").string(), "--server", "ftp://nowhere"}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--server"), std::string::npos) << run.output;


    // A server that is not there: the sign-in fails, the script's first check fails, and the
    // program says why.
    const fs::path script = scratch.Path() / "chapter.txt";
    std::ofstream(script) << "# chapter: " << (kSource / "content/books/demo/chapter_1").string()
                          << "\nwait 2.5\nexpect-text reading_screen/dialogs/reading_narrator_dialog/message/name_plate/"
                             "actor_name \"Narrator\"\n";
    run = RunProgram(program, {"--script", script.string(), "--server", "http://127.0.0.1:1"}, log);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("signing in as a guest on http://127.0.0.1:1 failed"), std::string::npos) << run.output;

    run = RunProgram(program, {"--help"}, log);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--chapter"), std::string::npos);
    EXPECT_NE(run.output.find("--server"), std::string::npos);
}

}  // namespace
