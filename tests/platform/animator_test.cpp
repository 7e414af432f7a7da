/*
 * Plays the states of a small popup animation on a view and checks the view's properties, the
 * reported events and the state time after frames of chosen lengths. PopupSet builds the shared
 * states, and the fixture connects one animator to a panel in a view tree and logs event names.
 * Play applies a state's start values, while Advance moves time, applies tracks and reports
 * events, so a test has to call Advance before it can expect an event. The later tests look at the
 * set's validation, at single tracks and at tracks aimed at child views without the fixture.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {
namespace {

using Log = std::vector<std::string>;

// Turns milliseconds into the animator's unit. The product is an int, so ms has to stay below
// about 2.1 million.
Microseconds Ms(int ms) { return Microseconds{ms * 1000}; }

// appear (0.5 s): opacity 0 -> 1, slides up from +100, events at 0, 0.1, 0.2, 0.3, 0.5; then idle.
// idle (1 s, loops): event "IdleTick" at 0.5.
// hide (0.4 s): opacity 1 -> 0, event at the end; then hidden_idle (holds, hides the view).
std::shared_ptr<const AnimationSet> PopupSet() {
    auto set = std::make_shared<AnimationSet>("popup");
    AnimationState appear;
    appear.name = "appear";
    appear.duration = Ms(500);
    appear.next = "idle";
    // The empty target name means the animator's own view. A key is a time and an x, y pair;
    // opacity uses x only.
    appear.tracks.push_back(AnimationTrack{"", TrackProperty::Opacity, {{Ms(0), {0, 0}}, {Ms(500), {1, 0}}}});
    appear.tracks.push_back(AnimationTrack{"", TrackProperty::Position, {{Ms(0), {0, 100}}, {Ms(500), {0, 0}}}});
    // A single key at 0 is enough to show the view from the start of the state, even if it was
    // hidden before.
    appear.tracks.push_back(AnimationTrack{"", TrackProperty::Visible, {{Ms(0), {1, 0}}}});
    appear.events = {{Ms(0), "AppearStart"},
                     {Ms(100), "E1"},
                     {Ms(200), "E2"},
                     {Ms(300), "AppearAnimationTextStartShowing"},
                     {Ms(500), "AppearAnimationEnd"}};
    set->AddState(appear);
    AnimationState idle;
    idle.name = "idle";
    idle.duration = Ms(1000);
    idle.next = "idle";
    idle.events = {{Ms(500), "IdleTick"}};
    set->AddState(idle);
    AnimationState hide;
    hide.name = "hide";
    hide.duration = Ms(400);
    hide.next = "hidden_idle";
    hide.tracks.push_back(AnimationTrack{"", TrackProperty::Opacity, {{Ms(0), {1, 0}}, {Ms(400), {0, 0}}}});
    hide.events = {{Ms(400), "HideAnimationEnd"}};
    set->AddState(hide);
    AnimationState hiddenIdle;
    hiddenIdle.name = "hidden_idle";
    // This state gets no follower, so playback holds here, and its one key hides the view on
    // entry.
    hiddenIdle.tracks.push_back(AnimationTrack{"", TrackProperty::Visible, {{Ms(0), {0, 0}}}});
    set->AddState(hiddenIdle);
    // An empty text means that no problem was found. Checking it here reports a broken set in the
    // tests that use it, before their own results confuse the reader.
    EXPECT_EQ(set->Validate(), "");
    return set;
}

// The members initialise in the order they are declared, and that order matters: the tree owns the
// panel, and the animator takes a reference to the panel. Both the fixture and the panel hold the
// animator.
struct AnimatorFixture : ::testing::Test {
    ViewTree tree{1000, 1000};
    View* panel = tree.Root().AddChild(std::make_unique<View>("panel"));
    std::shared_ptr<Animator> animator = std::make_shared<Animator>(*panel, PopupSet());
    Log events;

    void SetUp() override {
        panel->SetAnimator(animator);
        // The event name arrives as a view of characters, and emplace_back copies it into a string
        // of the log.
        animator->SetEventHandler([this](std::string_view name) { events.emplace_back(name); });
    }
};

TEST_F(AnimatorFixture, PlayAppliesTheStartAtOnceAndReportsTimeZeroEventsOnTheNextAdvance) {
    // Both values differ from what appear starts with, so the checks below can only pass if Play
    // itself wrote to the view.
    panel->SetOpacity(0.7f);
    panel->SetVisible(false);
    ASSERT_TRUE(animator->Play("appear"));
    EXPECT_EQ(animator->CurrentState(), "appear");
    EXPECT_FLOAT_EQ(panel->Opacity(), 0.0f);
    EXPECT_EQ(panel->AnimationOffset(), (Vec2{0, 100}));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(events.empty()) << "Play reports nothing by itself";
    // A frame of length zero is enough to report the event at time 0.
    animator->Advance(Ms(0));
    EXPECT_EQ(events, (Log{"AppearStart"}));
}

TEST_F(AnimatorFixture, TracksInterpolateLinearly) {
    animator->Play("appear");
    animator->Advance(Ms(250));
    // 250 of 500 ms is half way: opacity 0.5, and the offset has gone from 100 to 50. Another 125
    // ms makes 375 of 500, which is 0.75.
    EXPECT_NEAR(panel->Opacity(), 0.5f, 1e-5);
    EXPECT_NEAR(panel->AnimationOffset().y, 50.0f, 1e-4);
    animator->Advance(Ms(125));
    EXPECT_NEAR(panel->Opacity(), 0.75f, 1e-5);
}

TEST_F(AnimatorFixture, AFrameThatSkipsSeveralEventsReportsEachOnceInOrder) {
    animator->Play("appear");
    animator->Advance(Ms(50));
    EXPECT_EQ(events, (Log{"AppearStart"}));
    animator->Advance(Ms(300));  // 0.05 -> 0.35 passes E1, E2 and the text start
    EXPECT_EQ(events, (Log{"AppearStart", "E1", "E2", "AppearAnimationTextStartShowing"}));
    animator->Advance(Ms(100));  // 0.45: nothing new
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(AnimatorFixture, EventAtTheExactFrameTimeFiresOnceAtTheBoundary) {
    animator->Play("appear");
    animator->Advance(Ms(100));
    // The first frame ends exactly on E1 at 100 ms and reports it. This one starts there and must
    // not repeat it, and the empty frame after it must not repeat E2 at 200 ms.
    animator->Advance(Ms(100));
    animator->Advance(Ms(0));
    EXPECT_EQ(events, (Log{"AppearStart", "E1", "E2"}));
}

TEST_F(AnimatorFixture, TheFollowingStateStartsWithTheRestOfTheFrame) {
    animator->Play("appear");
    animator->Advance(Ms(1100));  // 0.5 of appear, then 0.6 into idle (past its event at 0.5)
    EXPECT_EQ(animator->CurrentState(), "idle");
    // 1100 ms less the 500 ms of appear leaves 600 ms for idle.
    EXPECT_EQ(animator->StateTime(), Ms(600));
    EXPECT_EQ(events, (Log{"AppearStart", "E1", "E2", "AppearAnimationTextStartShowing", "AppearAnimationEnd",
                           "IdleTick"}));
    // The idle state has no tracks, so nothing overwrites the opacity.
    EXPECT_FLOAT_EQ(panel->Opacity(), 1.0f) << "appear's end values stay";
}

TEST_F(AnimatorFixture, ALoopingStateReportsItsEventsOnEveryPass) {
    animator->Play("idle");
    animator->Advance(Ms(3200));  // passes at 0.5, 1.5 and 2.5
    EXPECT_EQ(events, (Log{"IdleTick", "IdleTick", "IdleTick"}));
    // Three full passes use 3000 of the 3200 ms; the fourth is at 200 ms and has not reached its
    // event at 500.
    EXPECT_EQ(animator->StateTime(), Ms(200));
}

TEST_F(AnimatorFixture, PlayRestartsTheStateAlreadyPlaying) {
    animator->Play("appear");
    animator->Advance(Ms(400));
    // Cleared so that the log below holds only what the restarted state reports.
    events.clear();
    animator->Play("appear");
    EXPECT_EQ(animator->StateTime(), Ms(0));
    EXPECT_FLOAT_EQ(panel->Opacity(), 0.0f);
    animator->Advance(Ms(150));
    EXPECT_EQ(events, (Log{"AppearStart", "E1"})) << "a restarted state reports its events again";
}

TEST_F(AnimatorFixture, AStateChangeInsideAnEventHandlerIsHonoured) {
    // Takes the place of the fixture's handler, and calls back into the animator while Advance is
    // still running.
    animator->SetEventHandler([this](std::string_view name) {
        events.emplace_back(name);
        if (name == "E1") animator->Play("hide");
    });
    animator->Play("appear");
    animator->Advance(Ms(450));  // E1 at 0.1 switches to hide; E2 and the rest never come
    EXPECT_EQ(events, (Log{"AppearStart", "E1"}));
    EXPECT_EQ(animator->CurrentState(), "hide");
    EXPECT_EQ(animator->StateTime(), Ms(0)) << "the rest of the frame is not applied to the new state";
    EXPECT_FLOAT_EQ(panel->Opacity(), 1.0f) << "hide's start was applied at once";
    // The new state is still at 0, so it needs its full 400 ms. This frame reaches the event at
    // its end and then enters hidden_idle, which hides the view at once.
    animator->Advance(Ms(400));
    EXPECT_EQ(events.back(), "HideAnimationEnd");
    EXPECT_EQ(animator->CurrentState(), "hidden_idle");
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(AnimatorFixture, AHeldEndIsAppliedOnceSoTheControllerMayChangeThePropertyAfterwards) {
    animator->Play("hide");
    animator->Advance(Ms(400));
    animator->Advance(Ms(10));  // into hidden_idle, which holds
    EXPECT_TRUE(animator->IsHoldingAtEnd());
    EXPECT_FALSE(panel->IsVisible());
    panel->SetVisible(true);  // a controller shows the view again by hand
    // While the state holds, Advance does not write its tracks again; otherwise the Visible key
    // would hide the view in this frame.
    animator->Advance(Ms(1000));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(animator->CurrentState(), "hidden_idle");
}

TEST_F(AnimatorFixture, UnknownStateChangesNothing) {
    animator->Play("appear");
    animator->Advance(Ms(100));
    // A refused Play returns false and leaves the running state and its time as they were.
    EXPECT_FALSE(animator->Play("no_such_state"));
    EXPECT_EQ(animator->CurrentState(), "appear");
    EXPECT_EQ(animator->StateTime(), Ms(100));
}

TEST_F(AnimatorFixture, DestroyingTheViewFromAnEventHandlerIsSafe) {
    animator->SetEventHandler([this](std::string_view name) {
        events.emplace_back(name);
        if (name == "E1") {
            // Taking the view out of the tree makes this block its owner, so the view is destroyed
            // at the closing brace, while Advance is still on the stack. The animator's reference
            // to the view is dead from then on.
            std::unique_ptr<View> gone = tree.Root().RemoveChild(panel);
            panel = nullptr;
            animator.reset();  // the last outside owner lets go too
        }
    });
    std::weak_ptr<Animator> weak = animator;
    animator->Play("appear");
    // The temporary from lock() keeps the animator alive until this statement ends. The frame
    // would pass E2 and the text start too, but after E1 the view is gone and nothing more is
    // reported.
    weak.lock()->Advance(Ms(400));
    EXPECT_EQ(events, (Log{"AppearStart", "E1"}));
    EXPECT_TRUE(weak.expired());
}

TEST(AnimationSetSharingTest, OneSetDrivesManyAnimatorsEachWithItsOwnPlayback) {
    const auto set = PopupSet();
    ViewTree tree(100, 100);
    View* a = tree.Root().AddChild(std::make_unique<View>("a"));
    View* b = tree.Root().AddChild(std::make_unique<View>("b"));
    auto animA = std::make_shared<Animator>(*a, set);
    auto animB = std::make_shared<Animator>(*b, set);
    a->SetAnimator(animA);
    b->SetAnimator(animB);
    animA->Play("appear");
    animA->Advance(Ms(250));
    animB->Play("hide");
    animB->Advance(Ms(100));
    // Both animators refer to the same set object, so the state and time checked below must be
    // kept in the animators.
    EXPECT_EQ(&animA->Set(), &animB->Set());
    EXPECT_EQ(animA->CurrentState(), "appear");
    EXPECT_EQ(animB->CurrentState(), "hide");
    EXPECT_NEAR(a->Opacity(), 0.5f, 1e-5);
    // 100 of hide's 400 ms takes a quarter off the opacity: 1 becomes 0.75.
    EXPECT_NEAR(b->Opacity(), 0.75f, 1e-5);
}

TEST(AnimationSetTest, ValidateFindsMissingFollowersAndZeroTimeCycles) {
    AnimationSet set("s");
    // The fields are name, duration, tracks, events and follower. Here a leads to b and b back to
    // a with no time spent, so a frame could follow them forever.
    set.AddState(AnimationState{"a", Microseconds{0}, {}, {}, "b"});
    set.AddState(AnimationState{"b", Microseconds{0}, {}, {}, "a"});
    EXPECT_NE(set.Validate().find("cycle"), std::string::npos);
    AnimationSet missing("m");
    missing.AddState(AnimationState{"a", Ms(100), {}, {}, "nowhere"});
    EXPECT_NE(missing.Validate().find("\"nowhere\""), std::string::npos);
    AnimationSet loop("l");
    // A state may follow itself as long as it takes time: each pass uses up 100 ms of the frame.
    loop.AddState(AnimationState{"idle", Ms(100), {}, {}, "idle"});
    EXPECT_EQ(loop.Validate(), "");
}

TEST(AnimationTrackTest, VisibilitySwitchesAtItsKeysAndOtherTracksHoldOutsideTheirKeys) {
    AnimationTrack visible{"", TrackProperty::Visible, {{Ms(100), {1, 0}}, {Ms(300), {0, 0}}}};
    EXPECT_EQ(visible.Evaluate(Ms(0)).x, 1.0f) << "before the first key: the first value";
    // Visibility does not blend: 1 ms before the second key it is still exactly 1, where a linear
    // track would already be near 0.
    EXPECT_EQ(visible.Evaluate(Ms(299)).x, 1.0f);
    EXPECT_EQ(visible.Evaluate(Ms(300)).x, 0.0f);
    AnimationTrack scale{"", TrackProperty::Scale, {{Ms(100), {1, 1}}, {Ms(200), {2, 3}}}};
    EXPECT_EQ(scale.Evaluate(Ms(50)), (Vec2{1, 1}));
    // 150 is half way between the keys at 100 and 200, and x and y blend separately: 1 to 2 gives
    // 1.5, 1 to 3 gives 2.
    EXPECT_EQ(scale.Evaluate(Ms(150)), (Vec2{1.5f, 2.0f}));
    EXPECT_EQ(scale.Evaluate(Ms(900)), (Vec2{2, 3}));
}

TEST(AnimatorTargetsTest, TracksReachViewsUnderTheContainerAndFollowTreeChanges) {
    auto set = std::make_shared<AnimationSet>("switch");
    // The track names a child of the container instead of the container itself. The empty follower
    // lets the state hold at its end.
    set->AddState(AnimationState{"on",
                                 Ms(100),
                                 {AnimationTrack{"knob", TrackProperty::Position, {{Ms(0), {0, 0}}, {Ms(100), {40, 0}}}}},
                                 {},
                                 ""});
    ViewTree tree(100, 100);
    View* toggle = tree.Root().AddChild(std::make_unique<View>("toggle"));
    View* knob = toggle->AddChild(std::make_unique<View>("knob"));
    auto animator = std::make_shared<Animator>(*toggle, set);
    toggle->SetAnimator(animator);
    animator->Play("on");
    animator->Advance(Ms(50));
    EXPECT_EQ(knob->AnimationOffset(), (Vec2{20, 0}));
    // The knob is replaced by a new one: the animator finds the new one.
    toggle->RemoveChild(knob);
    // The unique_ptr returned by RemoveChild was dropped, so the old view is destroyed and `knob`
    // must not be used again. The new view has the same name, which is all the track goes by.
    View* knob2 = toggle->AddChild(std::make_unique<View>("knob"));
    animator->Advance(Ms(50));
    EXPECT_EQ(knob2->AnimationOffset(), (Vec2{40, 0}));
}

}  // namespace
}  // namespace Quillon::Platform
