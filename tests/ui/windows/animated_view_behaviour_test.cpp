// Opening and closing a panel with its named states and the fixed 0.5 s close, on the fake clock.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "ui/windows/animated_view_behaviour.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

// Records the moments the panel's states report and when its close step ran.
class RecordingPanel final : public AnimatedViewBehaviour {
public:
    using AnimatedViewBehaviour::AnimatedViewBehaviour;
    // Names in the order they were reported, so a test can check the sequence as well as the
    // number.
    std::vector<std::string> events;
    // Scheduler time in seconds, one entry for each run of the close step, whether it came from a
    // delay or at once.
    std::vector<double> closeTimes;

    int Count(std::string_view name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

protected:
    // Notes the time, then hands over to the base step. Without that call the panel would record
    // its close but leave the content showing.
    void CloseActions() override {
        closeTimes.push_back(GetScheduler().TimeSeconds());
        AnimatedViewBehaviour::CloseActions();
    }
    void OnAnimationEvent(std::string_view name) override { events.emplace_back(name); }
};

class AnimatedViewBehaviourTest : public Testing::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        screen = &AddTestLayout("animated_panel.json");
        container = screen->Find("panel");
        // The panel is built on a view inside the screen, not on the screen itself, so a test can
        // hide the parent and leave the panel's own state alone.
        panel = std::make_unique<RecordingPanel>(*container, world.GetScheduler());
    }
    Platform::Animator& Animator() { return *container->GetAnimator(); }
    Platform::View& Inner() { return *panel->Inner(); }

    Platform::View* screen = nullptr;
    Platform::View* container = nullptr;
    std::unique_ptr<RecordingPanel> panel;
};

TEST_F(AnimatedViewBehaviourTest, OpenShowsTheContentAndPlaysAppear) {
    panel->Open();
    EXPECT_TRUE(Inner().IsVisible());
    EXPECT_EQ(Animator().CurrentState(), "appear");
    world.RunFor(0.3);
    EXPECT_EQ(Animator().CurrentState(), "idle");
    EXPECT_EQ(panel->events, (std::vector<std::string>{"AppearAnimationStart", "AppearAnimationEnd"}));
    EXPECT_FLOAT_EQ(Inner().Opacity(), 1.0f);
}

TEST_F(AnimatedViewBehaviourTest, ClosingTwiceWithinTheDelayPlaysHideOnceAndHidesAfterEachCall) {
    panel->Open();
    world.RunFor(0.3);
    // Later times are compared with this one, since the 0.3 s of opening have already passed on
    // the clock.
    const double start = world.GetScheduler().TimeSeconds();

    panel->Close();
    EXPECT_EQ(Animator().CurrentState(), "hide");
    EXPECT_TRUE(panel->IsClosingActive());
    world.Frame(0.2);
    panel->Close();
    // A restarted state would read 0 here; 0.2 s shows that the second call left the running
    // animation alone.
    EXPECT_EQ(Animator().StateTime(), Platform::SecondsToMicroseconds(0.2)) << "hide was not restarted";

    world.Frame(0.3);  // 0.5 s after the first close
    EXPECT_FALSE(Inner().IsVisible());
    // The flag drops with the first close step, although the second call's step is still waiting.
    EXPECT_FALSE(panel->IsClosingActive());
    world.Frame(0.2);  // 0.5 s after the second
    world.RunFor(1.0);

    // Each call keeps its own 0.5 s delay: called at 0 and 0.2, the steps run at 0.5 and 0.7. The
    // second finds the content hidden already and must do no harm.
    ASSERT_EQ(panel->closeTimes.size(), 2u);
    EXPECT_DOUBLE_EQ(panel->closeTimes[0] - start, 0.5);
    EXPECT_DOUBLE_EQ(panel->closeTimes[1] - start, 0.7);
    EXPECT_EQ(panel->Count("HideAnimationStart"), 1);
    EXPECT_EQ(panel->Count("HideAnimationEnd"), 1);
    EXPECT_EQ(Animator().CurrentState(), "hidden_idle");
}

TEST_F(AnimatedViewBehaviourTest, ContentStaysUntilTheDelayHasPassed) {
    panel->Open();
    panel->Close();
    world.Frame(0.49);
    EXPECT_TRUE(Inner().IsVisible());
    // 0.49 and 0.01 add up to the delay itself, so the step has to run on reaching 0.5 s, not a
    // frame later.
    world.Frame(0.01);
    EXPECT_FALSE(Inner().IsVisible());
}

TEST_F(AnimatedViewBehaviourTest, OpenDuringACloseCancelsItAndLaterClosesAnimateAgain) {
    panel->Open();
    panel->Close();
    world.Frame(0.2);
    panel->Open();
    EXPECT_FALSE(panel->IsClosingActive());
    // The stopped close was due 0.3 s into this second, so running well past that point proves it
    // is gone.
    world.RunFor(1.0);
    EXPECT_TRUE(Inner().IsVisible()) << "the close that was under way was stopped";
    EXPECT_TRUE(panel->closeTimes.empty());

    panel->Close();
    EXPECT_EQ(Animator().CurrentState(), "hide");
    world.RunFor(1.0);
    // One start belongs to the cancelled close and one to this close. A closing flag left set by
    // the first would have kept the count at 1.
    EXPECT_EQ(panel->Count("HideAnimationStart"), 2);
    EXPECT_FALSE(Inner().IsVisible());
}

TEST_F(AnimatedViewBehaviourTest, CloseOffScreenSkipsTheAnimationButStillHidesTheContent) {
    panel->Open();
    world.RunFor(0.3);
    // Hiding the parent takes the panel off the screen while its inner view stays marked visible,
    // which is what the check after the delay relies on.
    screen->Hide();
    panel->Close();
    EXPECT_EQ(Animator().CurrentState(), "idle");
    EXPECT_FALSE(panel->IsClosingActive());
    // Only the animation and the closing flag are skipped; the delayed step is still scheduled and
    // needs its full 0.5 s.
    world.RunFor(0.5);
    EXPECT_FALSE(Inner().IsVisible());
    EXPECT_EQ(panel->Count("HideAnimationStart"), 0);
}

TEST_F(AnimatedViewBehaviourTest, ForcedCloseHidesAtOnce) {
    panel->Open();
    panel->ForcedClose();
    // No time passes between the call and this check, so the close step cannot have gone through
    // the scheduler.
    EXPECT_FALSE(Inner().IsVisible());
    EXPECT_EQ(Animator().CurrentState(), "appear") << "no state is played";
}

TEST_F(AnimatedViewBehaviourTest, UnknownStateChangesNothing) {
    panel->Open();
    panel->PlayAnimation("wobble");
    EXPECT_EQ(Animator().CurrentState(), "appear");
}

TEST_F(AnimatedViewBehaviourTest, DestroyedPanelLeavesNoRoutineBehind) {
    panel->Open();
    panel->Close();
    panel.reset();
    world.RunFor(1.0);  // the close step would reach a panel that is gone
    // The inner view is reached through the container, which outlives the panel. Still visible
    // means the pending step never ran.
    EXPECT_TRUE(container->FindChild("inner")->IsVisible());
    EXPECT_EQ(world.GetScheduler().PendingCount(), 0u);
}

TEST_F(AnimatedViewBehaviourTest, ContainerWithoutInnerOrAnimationIsReported) {
    Platform::View bare("bare");
    // Cleared so that the count covers just this constructor: one report for the absent inner view
    // and one for the absent animation.
    errors.clear();
    AnimatedViewBehaviour plain(bare, world.GetScheduler());
    EXPECT_EQ(errors.size(), 2u);
    // None of these calls may rely on the two absent parts, and the run after them lets any
    // delayed step happen as well.
    plain.Open();
    plain.Close();
    plain.ForcedClose();
    world.RunFor(1.0);
    EXPECT_FALSE(plain.IsClosingActive());
}

}  // namespace
}  // namespace Quillon::Game
