/*
 * These tests drive a frame loop by hand and read a shared log to see what ran and in which order.
 * Nothing waits for real time: a test queues work, advances the fake clock, calls Step, and
 * compares the log or the reported step length. The fixture wires clock, scheduler, view tree,
 * input and renderer into one loop and spends the first frame in set-up, so later steps measure
 * exactly what a test advanced. The last test builds its own loop, because it checks the
 * renderer's counts rather than the order of steps.
 */
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/headless/fake_clock.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/scripted_input_source.h"

namespace Quillon::Platform {
namespace {

using Log = std::vector<std::string>;

// A renderer that writes into the shared log, so the order of a frame's steps can be seen.
struct LoggingRenderer : IRenderer {
    // Held by reference, so the fixture declares its log before this renderer.
    Log& log;
    explicit LoggingRenderer(Log& l) : log(l) {}
    void Render(const DrawList& list) override { log.push_back("render:" + std::to_string(list.Size())); }
};

struct FrameLoopFixture : ::testing::Test {
    FakeClock clock;
    Scheduler scheduler;
    ViewTree tree{100, 100};
    // Members are initialised in declaration order, so the loop has to follow the clock, scheduler
    // and tree it is built from.
    FrameLoop loop{clock, scheduler, tree};
    ScriptedInputSource input;
    Log log;
    LoggingRenderer renderer{log};

    void SetUp() override {
        loop.SetInputSource(&input);
        loop.SetRenderer(&renderer);
        loop.Step();  // the first frame: no time passes
        // The set-up frame has already logged a render entry, which would otherwise head every
        // expected log.
        log.clear();
    }
};

TEST_F(FrameLoopFixture, AFrameRunsInputRoutinesPollersAnimatorsThenDrawing) {
    auto* button = tree.Root().AddChild(std::make_unique<ButtonView>("b"));
    // Anchors from 0 to 1 with no extra size stretch the button over the 100x100 root, so the tap
    // at (50, 50) lands on it.
    button->SetAnchors({0, 0}, {1, 1});
    button->SetSize({0, 0});
    button->SetOnClick([this] { log.push_back("input"); });
    auto set = std::make_shared<AnimationSet>("s");
    set->AddState(AnimationState{"go", Microseconds{100'000}, {}, {{Microseconds{50'000}, "event"}}, ""});
    auto animator = std::make_shared<Animator>(*button, set);
    button->SetAnimator(animator);
    animator->SetEventHandler([this](std::string_view e) { log.emplace_back(e); });
    animator->Play("go");
    scheduler.Delay(0.05, [this] { log.push_back("delay"); });
    loop.AddPoller([this] { log.push_back("poller"); });
    input.Tap({50, 50});

    // The delay and the animation event are both due at exactly 50 ms, so this one frame has to
    // run them both.
    clock.AdvanceSeconds(0.05);
    loop.Step();
    // The work was set up in another order (event, delay, poller, tap), so the log shows the
    // loop's own order. The button is the one item drawn.
    EXPECT_EQ(log, (Log{"input", "delay", "poller", "event", "render:1"}));
    EXPECT_EQ(loop.LastStep(), SecondsToMicroseconds(0.05));
}

TEST_F(FrameLoopFixture, ALongStallIsCappedSoTheGameDoesNotFastForward) {
    loop.SetMaxFrameStep(SecondsToMicroseconds(0.25));
    int fired = 0;
    scheduler.Delay(1.0, [&] { ++fired; });
    clock.AdvanceSeconds(30.0);
    loop.Step();
    EXPECT_EQ(loop.LastStep(), SecondsToMicroseconds(0.25));
    // The 30 s stall counts as 0.25 s. Three more steps of 0.25 s bring game time to 1.0 s, when
    // the delay is due.
    EXPECT_EQ(fired, 0);
    for (int i = 0; i < 3; ++i) {
        clock.AdvanceSeconds(0.25);
        loop.Step();
    }
    EXPECT_EQ(fired, 1);
}

TEST_F(FrameLoopFixture, TimeSpentPausedIsNotGameTime) {
    Log pauses;
    loop.Events().SubscribePause([&](bool paused) { pauses.push_back(paused ? "pause" : "resume"); });
    int fired = 0;
    scheduler.Delay(0.5, [&] { ++fired; });
    loop.OnApplicationPause(true);
    clock.AdvanceSeconds(0.2);
    loop.Step();
    EXPECT_EQ(loop.LastStep().count(), 0);
    clock.AdvanceSeconds(100.0);
    loop.OnApplicationPause(false);
    clock.AdvanceSeconds(0.1);
    loop.Step();
    // Of the 100.3 s on the clock, only the 0.1 s after the resume count, too little for the 0.5 s
    // delay.
    EXPECT_EQ(loop.LastStep(), SecondsToMicroseconds(0.1));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(pauses, (Log{"pause", "resume"}));
}

TEST_F(FrameLoopFixture, PollersAddedOrRemovedDuringPollingTakeEffectNextFrame) {
    // Captured by reference because the first poller is added before the second one's id exists.
    PollerId second = 0;
    loop.AddPoller([&] {
        log.push_back("first");
        loop.RemovePoller(second);
        loop.AddPoller([&] { log.push_back("added"); });
    });
    second = loop.AddPoller([&] { log.push_back("second"); });
    loop.Step();
    EXPECT_EQ(log, (Log{"first", "render:0"})) << "a poller removed before its turn does not run";
    log.clear();
    loop.Step();
    // One "added" appears although the first poller has now added two: the one from this frame
    // waits for the next.
    EXPECT_EQ(log, (Log{"first", "added", "render:0"}));
    EXPECT_FALSE(loop.RemovePoller(second));
}

TEST_F(FrameLoopFixture, AnimatorsOfHiddenWindowsWaitButAViewHiddenByItsOwnTrackKeepsGoing) {
    auto* window = tree.Root().AddChild(std::make_unique<View>("window"));
    auto* panel = window->AddChild(std::make_unique<View>("panel"));
    auto set = std::make_shared<AnimationSet>("s");
    // The state loops into itself every 200 ms, hides the panel from time 0 and fires its event at
    // 100 ms.
    set->AddState(AnimationState{"blink",
                                 Microseconds{200'000},
                                 {AnimationTrack{"", TrackProperty::Visible, {{Microseconds{0}, {0, 0}}}}},
                                 {{Microseconds{100'000}, "mid"}},
                                 "blink"});
    auto animator = std::make_shared<Animator>(*panel, set);
    panel->SetAnimator(animator);
    animator->SetEventHandler([this](std::string_view e) { log.emplace_back(e); });
    animator->Play("blink");
    // No frame has run since Play, so Play itself applies the track's value at time 0.
    EXPECT_FALSE(panel->IsVisible());
    clock.AdvanceSeconds(0.1);
    loop.Step();
    EXPECT_EQ(log, (Log{"mid", "render:0"}));
    log.clear();
    window->Hide();
    clock.AdvanceSeconds(0.2);
    loop.Step();
    // With the window hidden, 0.2 s pass without moving the state. Had it run on from 100 ms, it
    // would have reached 300 ms and fired "mid" again.
    EXPECT_EQ(log, (Log{"render:0"}));
    EXPECT_EQ(animator->StateTime(), Microseconds{100'000}) << "waiting where it was";
}

TEST_F(FrameLoopFixture, ScreenObjectsStartOnTheNextFrameBeforeItsRoutines) {
    struct Controller : SceneObject {
        Log* log = nullptr;
        void Start() override { log->push_back("start"); }
    };
    Scene scene;
    loop.SetScene(&scene);
    Controller* c = scene.Create<Controller>("controller");
    // Set after Create has returned, which works because Start waits for the next frame. Called
    // inside Create, it would use a null pointer.
    c->log = &log;
    scheduler.NextFrame([this] { log.push_back("routine"); });
    loop.Step();
    loop.Step();
    EXPECT_EQ(log, (Log{"start", "routine", "render:0", "render:0"}));
}

TEST(RecordingRendererTest, CountsFramesAndDrawCalls) {
    FakeClock clock;
    Scheduler scheduler;
    ViewTree tree(100, 100);
    FrameLoop loop(clock, scheduler, tree);
    RecordingRenderer renderer;
    loop.SetRenderer(&renderer);
    auto* a = tree.Root().AddChild(std::make_unique<ImageView>("a"));
    tree.Root().AddChild(std::make_unique<ImageView>("b"));
    loop.Step();
    a->Hide();
    loop.Step();
    EXPECT_EQ(renderer.FrameCount(), 2u);
    EXPECT_EQ(renderer.LastDrawCalls(), 1u);
    // Two images in the first frame and one in the second, after the hide, make three.
    EXPECT_EQ(renderer.TotalDrawCalls(), 3u);
    EXPECT_EQ(renderer.DumpLastFrame(), "rect (0,0 100x100) #FFFFFFFF\n");
}

}  // namespace
}  // namespace Quillon::Platform
