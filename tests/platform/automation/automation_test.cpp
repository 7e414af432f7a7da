// Automation scripts: what the parser accepts and refuses (with the line), and what the runner
// does frame by frame, on a headless world so every step is exact.

#include <gtest/gtest.h>

#include <csignal>

#include "platform/termination.h"

#include <fstream>

#include "platform/animator.h"
#include "platform/automation/automation_runner.h"
#include "platform/automation/automation_script.h"
#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/input_field_view.h"
#include "platform/services/temp_folder.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"

namespace Quillon::Platform {
namespace {

TEST(AutomationScriptTest, ReadsEveryCommand) {
    const ScriptParseResult parsed = ParseAutomationScript(
        "# a comment with a stray \" quote\n"
        "\n"
        "step 0.05\n"
        "wait 1.5\n"
        "frames 3\n"
        "tap screen/box/ok\n"
        "press 10 20.5\n"
        "move -5 +7\n"
        "release 0 0\n"
        "type \"Привет, \\\"мир\\\" \\\\ ok\"\n"
        "type word\n"
        "key backspace\r\n"
        "  screenshot 01_start.v2\n"
        "expect-shown a/b\n"
        "expect-hidden \"a b/c\"\n"
        "expect-text a/label \"two words\"\n"
        "expect-state a/panel idle",
        "s.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const auto& c = parsed.script.commands;
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].type, ScriptCommandType::Step);
    // Seconds are turned into whole microseconds: 0.05 s is 50'000.
    EXPECT_EQ(c[0].duration, Microseconds{50'000});
    EXPECT_EQ(c[0].line, 3u);
    EXPECT_EQ(c[1].duration, Microseconds{1'500'000});
    EXPECT_EQ(c[2].count, 3u);
    EXPECT_EQ(c[3].path, "screen/box/ok");
    EXPECT_EQ(c[4].point, (Vec2{10, 20.5f}));
    EXPECT_EQ(c[5].point, (Vec2{-5, 7}));
    EXPECT_EQ(c[7].text, "Привет, \"мир\" \\ ok");
    EXPECT_EQ(c[8].text, "word");
    EXPECT_EQ(c[9].key, InputKey::Backspace) << "a CRLF line ending is read as LF";
    EXPECT_EQ(c[10].text, "01_start.v2");
    EXPECT_EQ(c[12].path, "a b/c");
    EXPECT_EQ(c[13].text, "two words");
    EXPECT_EQ(c[14].type, ScriptCommandType::ExpectState);
    EXPECT_EQ(c[14].line, 17u);
    EXPECT_EQ(c[14].source, "expect-state a/panel idle");
}

TEST(AutomationScriptTest, RefusesBadLinesNamingThem) {
    struct Case {
        std::string text;
        std::string expected;  // part of the error
    };
    // Each expected text is a part of the message, so most cases leave out the file and line. The
    // NUL case passes its length, 7, because a plain literal would end at "tap a", which is a
    // valid line.
    const std::vector<Case> cases = {
        {"wait 1\njump 3", "s.txt:2: unknown command \"jump\""},
        {"tap", "s.txt:1: \"tap\" takes 1 argument"},
        {"tap a b", "takes 1 argument"},
        {"wait soon", "not a number of seconds"},
        {"wait -1", "not a number of seconds"},
        {"wait nan", "not a number of seconds"},
        {"wait 1e9", "not a number of seconds"},
        {"step 0", "longer than 0"},
        {"frames 2.5", "whole number of frames"},
        {"press 10", "takes 2 arguments"},
        {"press ten 10", "not a canvas point"},
        {"key space", "unknown key \"space\""},
        {"screenshot ../escape", "cannot name a screenshot"},
        {"screenshot .hidden", "cannot name a screenshot"},
        {"screenshot a/b", "cannot name a screenshot"},
        {"type \"unclosed", "not closed"},
        {"type \"a\"b", "closing quote must end its word"},
        {"type \"a\\nb\"", "only \\\" and \\\\"},
        {"type \"\"", "nothing to type"},
        {"tap \"\"", "path cannot be empty"},
        {std::string("tap a\0b", 7), "NUL"},
    };
    for (const Case& c : cases) {
        const ScriptParseResult parsed = ParseAutomationScript(c.text, "s.txt");
        EXPECT_FALSE(parsed.Ok()) << c.text;
        EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << c.text << " -> " << parsed.error;
        // This holds even when earlier lines were good: in the first case "wait 1" parses, yet it
        // is dropped with the rest.
        EXPECT_TRUE(parsed.script.commands.empty()) << "nothing of a bad script runs";
    }
    EXPECT_TRUE(ParseAutomationScript("", "empty.txt").Ok());
    EXPECT_TRUE(ParseAutomationScript("# only a comment\n", "c.txt").Ok());
}

// A headless world as the automation host: the same runner, no drawing.
class HeadlessHost final : public IAutomationHost {
public:
    HeadlessHost() : world(1000, 1000) {}
    ViewTree& Tree() override { return world.Tree(); }
    InputRouter& Router() override { return world.Loop().Input(); }
    // Queues the event without stepping the loop; frames are run through RunFrame.
    void QueueInput(InputEvent event) override { world.Input().Push(std::move(event)); }
    // The clock moves before the loop steps, so the frame already sees its own time. In the other
    // order each frame would work with the time of the one before.
    void RunFrame(Microseconds step) override {
        steps.push_back(step);
        world.Clock().Advance(step);
        world.Loop().Step();
    }
    // Follows the host's contract for a failure: return false and put the reason in *error, which
    // the runner adds to its own message. The file holds a line of text instead of an image,
    // enough for tests that check just that it exists.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override {
        if (failScreenshots) {
            *error = "disk full";
            return false;
        }
        std::ofstream(file) << "frame " << world.Loop().FrameCount();
        return true;
    }

    HeadlessPlatform world;
    // One entry for each frame run, in order, over every script the test runs on this host.
    std::vector<Microseconds> steps;
    bool failScreenshots = false;
};

// The positions matter to the tap tests. "cover" spans x 0 to 400 and y 600 to 1000, so it lies
// over all of "under", and "inner" fills "panel", so the panel's centre hits that button. "fade"
// goes from "out" to "gone" by itself after 0.1 s.
constexpr std::string_view kLayout = R"({
  "animations": {"fade": {
    "idle": {},
    "out": {"duration": 0.1, "next": "gone", "tracks": [{"property": "opacity", "keys": [[0, 1], [0.1, 0]]}]},
    "gone": {}
  }},
  "root": {"name": "screen", "children": [
    {"type": "button", "name": "ok", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 0], "size": [200, 100],
     "children": [{"type": "text", "name": "label", "anchor": "stretch", "size": [0, 0], "text": "OK"}]},
    {"type": "input", "name": "field", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 200], "size": [400, 80]},
    {"type": "text", "name": "count", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 300], "size": [400, 80], "text": "0"},
    {"name": "panel", "anchor": [0, 0], "pivot": [0, 0], "position": [500, 0], "size": [200, 200],
     "animation": "fade", "state": "idle",
     "children": [{"type": "button", "name": "inner", "anchor": "stretch", "size": [0, 0]}]},
    {"type": "button", "name": "hidden", "visible": false},
    {"type": "image", "name": "cover", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 600], "size": [400, 400]},
    {"type": "button", "name": "under", "anchor": [0, 0], "pivot": [0, 0], "position": [100, 700], "size": [100, 100],
     "blocks_raycasts": true}
  ]}
})";

// Loads the layout into a fresh headless world for each test and wires two buttons: "ok" counts
// clicks and shows the count as text, so a script can check it, and "inner" starts the panel's
// fade.
class AutomationRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ViewLoadResult loaded = ParseViewLayout(kLayout, "screen.json", "screen");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        host.world.Tree().Root().AddChild(std::move(loaded.root));
        // "cover" is drawn over "under": move "under" before it.
        View* screen = host.world.Tree().Find("screen");
        // RemoveChild runs first, as an argument, and takes "under" out of index 6. Inserting it
        // at 5 then pushes "cover" from 5 to 6, so "cover" ends up on top.
        screen->InsertChild(5, screen->RemoveChild(screen->Find("under")));
        auto* ok = host.world.Tree().FindAs<ButtonView>("screen/ok");
        ok->SetOnClick([this] {
            ++clicks;
            host.world.Tree().FindAs<TextView>("screen/count")->SetText(std::to_string(clicks));
        });
        host.world.Tree().FindAs<ButtonView>("screen/panel/inner")->SetOnClick([this] {
            host.world.Tree().Find("screen/panel")->GetAnimator()->Play("out");
        });
    }
    // Makes a new runner for each call but keeps the host, so views, clicks and recorded steps
    // carry over between calls within a test. Without a folder, screenshots are skipped.
    AutomationResult Run(std::string_view text, std::optional<std::filesystem::path> folder = std::nullopt) {
        const ScriptParseResult parsed = ParseAutomationScript(text, "t.txt");
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        AutomationRunner runner(host, std::move(folder));
        return runner.Run(parsed.script);
    }

    HeadlessHost host;
    int clicks = 0;
};

TEST_F(AutomationRunnerTest, StepsTimeByTheFixedStepAndClicksInTheTapFrame) {
    const AutomationResult result = Run(
        "wait 0.1\n"            // 5 frames of 0.02
        "tap screen/ok/label\n"  // a label taps its button
        "expect-text screen/count 1\n"
        "step 0.03\n"
        "wait 0.1\n"  // ceil(0.1 / 0.03) = 4 frames
        "frames 2\n"
        "tap screen/ok\n"
        "expect-text screen/count 2\n");
    ASSERT_TRUE(result.ok) << result.error;
    // 5 frames for the first wait, 1 for the tap, 4 for the second wait, 2 for "frames 2" and 1
    // for the last tap make 13. The expect lines take no frame.
    EXPECT_EQ(result.frames, 13u);
    ASSERT_EQ(host.steps.size(), 13u);
    EXPECT_EQ(host.steps[0], Microseconds{20'000});
    EXPECT_EQ(host.steps[5], Microseconds{20'000}) << "the tap's frame";
    EXPECT_EQ(host.steps[6], Microseconds{30'000});
    // Six frames ran before the step changed and seven after it: 120'000 + 210'000 = 330'000
    // microseconds.
    EXPECT_EQ(host.world.GetScheduler().Time(), Microseconds{6 * 20'000 + 7 * 30'000});
    EXPECT_EQ(clicks, 2);
}

TEST_F(AutomationRunnerTest, ATerminationSignalStopsTheScriptAtTheEndOfItsFrame) {
    // The request is shared by the whole process. Clearing it here keeps an earlier request from
    // stopping this run, and clearing it after the run protects the tests that follow.
    TerminationRequest::Clear();
    // The signal arrives during the fourth frame of a long wait.
    host.world.GetScheduler().Delay(0.07, [] { TerminationRequest::Request(SIGTERM); });
    const AutomationResult result = Run("wait 600\ntap screen/ok\n");
    TerminationRequest::Clear();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.frames, 4u);
    EXPECT_NE(result.error.find("stopped by signal 15"), std::string::npos) << result.error;
    EXPECT_EQ(clicks, 0);
}

TEST_F(AutomationRunnerTest, TypesKeysAndChecksStates) {
    // The order matters: typing needs the focus that the first tap gives, and the second "type"
    // adds to the text, so backspace leaves "Ада Lovelac". The tap on the panel starts the fade in
    // its own frame, and the 5 frames of the wait are enough to reach "gone".
    const AutomationResult result = Run(
        "tap screen/field\n"
        "type \"Ада \"\n"
        "type Lovelace\n"
        "key backspace\n"
        "expect-text screen/field \"Ада Lovelac\"\n"
        "key enter\n"
        "expect-state screen/panel idle\n"
        "tap screen/panel\n"  // a container: its centre's control (the inner button) takes the tap
        "expect-state screen/panel out\n"
        "wait 0.1\n"
        "expect-state screen/panel gone\n"
        "expect-shown screen/panel\n"
        "expect-hidden screen/hidden\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(host.world.Tree().FindAs<InputFieldView>("screen/field")->IsFocused()) << "enter ended the edit";
}

TEST_F(AutomationRunnerTest, FailuresNameTheLineAndStopTheRun) {
    struct Case {
        std::string script;
        std::string expected;
    };
    // The cases share one world, and the texts "0" and "idle" hold because no case gets a click
    // through to "ok" or "inner". The centre of "under" is (100 + 50, 700 + 50) = (150, 750),
    // which "cover" overlaps.
    const std::vector<Case> cases = {
        {"frames 1\ntap screen/nothing\nframes 5", "t.txt:2: tap screen/nothing: no view at \"screen/nothing\""},
        {"tap screen/hidden", "not on screen"},
        {"tap screen/under", "\"screen/cover\" at (150, 750) swallows the press"},
        {"type hello", "no input field has the focus"},
        {"expect-text screen/count 7", "expected the text \"7\", found \"0\""},
        {"expect-text screen/ok 7", "holds no text"},
        {"expect-state screen/ok idle", "has no animator"},
        {"expect-state screen/panel gone", "expected the state \"gone\", found \"idle\""},
        {"expect-hidden screen/ok", "expected hidden"},
        {"expect-shown screen/hidden", "expected on screen"},
    };
    for (const Case& c : cases) {
        const AutomationResult result = Run(c.script);
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << c.script << " -> " << result.error;
    }
    const AutomationResult stopped = Run("frames 1\ntap screen/nothing\nframes 5");
    // The count belongs to this run alone: frames run by the cases above are not in it, and
    // neither are the 5 after the failing tap.
    EXPECT_EQ(stopped.frames, 1u) << "nothing runs after the failing line";
    EXPECT_EQ(clicks, 0);
}

TEST_F(AutomationRunnerTest, ScreenshotsGoToTheFolderOrNowhere) {
    Testing::TempFolder scratch("quillon_automation_test");
    // Neither level of this folder exists yet, so the runner has to make both.
    const auto folder = scratch.Path() / "shots" / "deep";
    AutomationResult result = Run("screenshot one\nframes 2\nscreenshot two", folder);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.screenshots.size(), 2u);
    EXPECT_EQ(result.screenshots[0], folder / "one.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "two.png")) << "the folder is made";

    result = Run("screenshot three");
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.screenshots.empty()) << "without a folder screenshots are skipped";

    host.failScreenshots = true;
    result = Run("frames 1\nscreenshot four", folder);
    EXPECT_FALSE(result.ok);
    // The message joins the runner's part, with the line and command, to the reason the host gave.
    EXPECT_NE(result.error.find("t.txt:2: screenshot four: cannot write"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("disk full"), std::string::npos);

    // A folder that cannot be made fails before anything runs.
    std::ofstream(scratch.Path() / "file") << "x";
    // "file" is a regular file, so no folder can be made below it. The script takes no screenshot,
    // yet the run still fails, with 0 of its 3 frames run.
    result = Run("frames 3", scratch.Path() / "file" / "sub");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.frames, 0u);
}

}  // namespace
}  // namespace Quillon::Platform
