// The showcase script run by the real program, offscreen: it succeeds, writes every screenshot
// it names, the pictures are not blank, the taps changed what is drawn, and a second run draws
// exactly the same pictures. Scripts that fail say which line, with the program's exit codes.

#include "screens/screenshot_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace Quillon::Testing::Screens;

ProgramRun RunQuillon(const std::vector<std::string>& arguments, const fs::path& scratch) {
    return RunProgram(QUILLON_PROGRAM, arguments, scratch / "run.log");
}

const fs::path kShowcase = fs::path(QUILLON_SCREENS_DIR) / "showcase.txt";

TEST(ScreensTest, TheShowcaseScriptDrawsWhatItSays) {
    Scratch scratch("quillon_screens");
    const fs::path shots = scratch.Path() / "showcase";
    const ProgramRun run = RunQuillon({"--script", kShowcase.string(), "--screenshots", shots.string()}, scratch.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> names = ScreenshotNames(kShowcase);
    ASSERT_GE(names.size(), 10u);
    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        const fs::path file = shots / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        Picture picture = Load(file);
        ASSERT_EQ(picture.width, 1080) << name;
        ASSERT_EQ(picture.height, 1920) << name;
        // Not blank: many colours, and light and dark parts.
        std::set<std::uint32_t> colours;
        int darkest = 255 * 3;
        int lightest = 0;
        for (int y = 0; y < picture.height; y += 7) {
            for (int x = 0; x < picture.width; x += 7) {
                const std::uint32_t p = picture.At(x, y);
                colours.insert(p & 0xFFFFFF);
                const int level = Difference(p, 0);
                darkest = std::min(darkest, level);
                lightest = std::max(lightest, level);
            }
        }
        EXPECT_GT(colours.size(), 200u) << name << " looks blank";
        EXPECT_GT(lightest - darkest, 400) << name << " has no contrast";
        pictures.emplace(name, std::move(picture));
    }

    const Picture& start = pictures.at("01_start");
    const Picture& info = pictures.at("02_info_message");
    const Picture& error = pictures.at("03_error_message");
    // The tapped Info button opened the box: the middle of the screen is the box now, and the
    // shade darkens the rest.
    EXPECT_GT(ChangedShare(start, info, 140, 600, 940, 1300), 0.6);
    EXPECT_GT(ChangedShare(start, info, 0, 1500, 1080, 1900), 0.5) << "the shade over the screen";
    // The error message adds its icon where the info message has none (the icon's rectangle).
    EXPECT_GT(ChangedShare(info, error, 470, 690, 610, 820), 0.2);
    EXPECT_LT(ChangedShare(info, error, 0, 1500, 1080, 1900), 0.01) << "the rest of the screen stays";
    // Closing the last message brings the screen back (the sound switch and texts aside).
    EXPECT_LT(ChangedShare(start, pictures.at("07_sound_off"), 0, 240, 1080, 560), 0.01);
    // The panel slid out of its track and back.
    EXPECT_GT(ChangedShare(start, pictures.at("10_panel_closed"), 60, 1600, 1020, 1700), 0.5);
    EXPECT_LT(ChangedShare(start, pictures.at("12_address_opened"), 60, 1600, 1020, 1700), 0.05);

    // The same script draws the same pictures again, byte for byte.
    const fs::path again = scratch.Path() / "again";
    const ProgramRun second = RunQuillon({"--script", kShowcase.string(), "--screenshots", again.string()}, scratch.Path());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const std::string& name : names) {
        EXPECT_EQ(Bytes(shots / (name + ".png")), Bytes(again / (name + ".png"))) << name << " differs between runs";
    }
}

TEST(ScreensTest, TheStartupScriptsWalkTheAgreementTheLoginWindowAndTheAccountInBothLanguages) {
    Scratch scratch("quillon_screens");
    for (const char* name : {"startup_first_launch.txt", "startup_russian.txt"}) {
        const fs::path script = fs::path(QUILLON_SCREENS_DIR) / name;
        const fs::path shots = scratch.Path() / name;
        const ProgramRun run = RunQuillon({"--script", script.string(), "--screenshots", shots.string()}, scratch.Path());
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        std::map<std::string, Picture> pictures;
        for (const std::string& shot : ScreenshotNames(script)) {
            const fs::path file = shots / (shot + ".png");
            ASSERT_TRUE(fs::exists(file)) << file;
            pictures.emplace(shot, Load(file));
        }
        const std::string ru = std::string(name).find("russian") != std::string::npos ? "_ru" : "";
        // Ticking the box changes the box and lights the send button; nothing else moves.
        const Picture& unticked = pictures.at("consent" + ru + "_01_unticked");
        const Picture& ticked = pictures.at("consent" + ru + "_02_ticked");
        EXPECT_GT(ChangedShare(unticked, ticked, 220, 1500, 860, 1720), 0.2) << name << ": the send button";
        EXPECT_LT(ChangedShare(unticked, ticked, 0, 0, 1080, 400), 0.01) << name;
        // The login window's networks replace its start view.
        EXPECT_GT(ChangedShare(pictures.at("login" + ru + "_01_start_view"), pictures.at("login" + ru + "_02_networks"),
                               140, 900, 940, 1600),
                  0.2)
            << name;
    }
}

TEST(ScreensTest, FailingScriptsNameTheirLine) {
    Scratch scratch("quillon_screens");
    const fs::path failing = scratch.Path() / "failing.txt";
    std::ofstream(failing) << "wait 0.1\nexpect-text showcase/header/status \"Something else\"\nscreenshot never\n";
    ProgramRun run = RunQuillon({"--script", failing.string(), "--screenshots", (scratch.Path() / "shots").string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("failing.txt:2: expect-text"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("found \"Tap a button to try it.\""), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(scratch.Path() / "shots" / "never.png"));

    const fs::path malformed = scratch.Path() / "malformed.txt";
    std::ofstream(malformed) << "wait 0.1\n\ntap\n";
    run = RunQuillon({"--script", malformed.string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("malformed.txt:3: \"tap\" takes 1 argument"), std::string::npos) << run.output;

    run = RunQuillon({"--script", (scratch.Path() / "missing.txt").string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    run = RunQuillon({"--help"}, scratch.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--script"), std::string::npos);
}

}  // namespace
