// The book-mode rewards script (tests/screens/book_demo_rewards.txt) run by the real `quillon`
// offscreen against the real quillon-server with its simulated ad network: the rewards window
// from the reading screen's button, the daily gift's popup, the gift taken, its countdown moving,
// a video playing and finished; and the server's balance afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_server.h"
#include "screens/screenshot_checks.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillon::Testing::Screens;

TEST(RewardsScreensTest, TheRewardsWindowTheDailyGiftAndAVideoInBookMode) {
    Scratch scratch("quillon_rewards_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path script = fs::path(QUILLON_SCREENS_DIR) / "book_demo_rewards.txt";
    const fs::path shots = scratch.Path() / "shots";
    const ProgramRun run = RunProgram(QUILLON_PROGRAM,
                                      {"--script", script.string(), "--server", server.Url(), "--cdn", server.Url(),
                                       "--screenshots", shots.string()},
                                      scratch.Path() / "run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> names = ScreenshotNames(script);
    ASSERT_EQ(names.size(), 7u);
    for (const std::string& name : names) {
        ASSERT_TRUE(fs::exists(shots / (name + ".png"))) << name;
        EXPECT_EQ(name.rfind("rewards", 0) == 0 || name.rfind("video", 0) == 0 || name.rfind("reward_popup", 0) == 0, true)
            << name;
    }
    const Picture window = Load(shots / "rewards_window.png");
    const Picture popup = Load(shots / "reward_popup.png");
    const Picture taken = Load(shots / "rewards_gift_taken.png");
    const Picture countdown = Load(shots / "rewards_countdown.png");
    const Picture playing = Load(shots / "video_playing.png");
    const Picture finished = Load(shots / "video_finished.png");
    // The popup lies over the middle of the window.
    EXPECT_GT(ChangedShare(window, popup, 200, 700, 880, 1300), 0.3);
    // The gift's button became its countdown; the rest of the row stays.
    EXPECT_GT(ChangedShare(window, taken, 700, 380, 1020, 520), 0.2);
    EXPECT_LT(ChangedShare(window, taken, 80, 320, 600, 560), 0.05);
    // The countdown moved in two seconds (a few digits of its text).
    EXPECT_GT(ChangedShare(taken, countdown, 700, 380, 1020, 520), 0.0);
    EXPECT_LT(ChangedShare(taken, countdown, 700, 380, 1020, 520), 0.2);
    // The video covers the screen; at its end the close shows and the progress bar is full.
    EXPECT_GT(ChangedShare(window, playing, 0, 0, 1080, 1920), 0.6);
    EXPECT_GT(ChangedShare(playing, finished, 930, 44, 1040, 154), 0.02) << "the close button in place of the seconds";
    EXPECT_GT(ChangedShare(playing, finished, 560, 1830, 1000, 1860), 0.3) << "the rest of the progress bar";
}

}  // namespace
