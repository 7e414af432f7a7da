// The background on its real layout: pictures set at once, the cross-dissolve and its end event,
// the fade through a colour with its 1.6 s swap, pans toward the speaker, scene animations.

#include <gtest/gtest.h>

#include <string>

#include "platform/image_view.h"
#include "reading_test_support.h"
#include "ui/reading/background_ui_behaviour.h"

namespace Quillon::Game {
namespace {

using Platform::Color;

// Drives one background view on virtual time: a test calls a view method, advances the clock with
// Tick, then compares pictures, opacities and animation state names at chosen moments. The
// expected numbers fit ticks of 0.02 s, so Tick(25) is half a second. Two picture layers carry the
// result: during a dissolve the back one keeps the old picture while the front one brings in the
// new, and both end on the same picture. SetUp builds a new view for each test, so no test relies
// on another having run.
class BackgroundTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        view = std::make_unique<BackgroundUIBehaviour>(AddScreen("reading_background"), world.GetScheduler());
        // A frame of zero length lets the new screen take its first state without using up any
        // animation time.
        world.Frame(0.0);
        ASSERT_TRUE(view->MissingViews().empty());
    }
    std::string Pan() const { return StateOf(view->PanContainer()); }
    std::unique_ptr<BackgroundUIBehaviour> view;
};

TEST_F(BackgroundTest, StartsEmptyOnTheRightAndSetsPicturesAtOnce) {
    EXPECT_EQ(view->BackgroundPicture(), "");
    EXPECT_FALSE(view->BackgroundImage()->IsVisible()) << "no picture draws nothing";
    EXPECT_FALSE(view->IsLeft());
    EXPECT_EQ(Pan(), "proxy_right_idle");

    view->SetImage("stories/demo/backgrounds/ferry_deck");
    EXPECT_EQ(view->BackgroundPicture(), "stories/demo/backgrounds/ferry_deck");
    EXPECT_EQ(view->ForegroundPicture(), "stories/demo/backgrounds/ferry_deck");
    EXPECT_TRUE(view->BackgroundImage()->IsVisible());

    // An empty name clears both layers, not only the back one, so no old picture stays behind in
    // front.
    view->SetImage("");
    EXPECT_EQ(view->BackgroundPicture(), "");
    EXPECT_EQ(view->ForegroundPicture(), "");
    EXPECT_FALSE(view->ForegroundImage()->IsVisible());
}

TEST_F(BackgroundTest, ADissolveFadesTheNewPictureInOverTheOld) {
    view->SetImage("bg/harbour");
    view->ChangeImageDisolve("bg/office");
    EXPECT_EQ(view->BackgroundPicture(), "bg/harbour");
    EXPECT_EQ(view->ForegroundPicture(), "bg/office");
    EXPECT_EQ(StateOf(view->FrontContainer()), "foreground_show");
    // Checked before any tick: the first frame of the state must apply inside the call, or the new
    // picture would show at full strength until the next tick.
    EXPECT_EQ(view->FrontContainer()->Opacity(), 0.0f);
    Tick(25);
    EXPECT_NEAR(view->FrontContainer()->Opacity(), 0.5f, 1e-4);
    EXPECT_EQ(view->BackgroundPicture(), "bg/harbour");
    Tick(25);
    // ForegroundShowDone_AnimEvent at the end: both hold the new picture.
    EXPECT_EQ(view->BackgroundPicture(), "bg/office");
    EXPECT_EQ(view->ForegroundPicture(), "bg/office");
    EXPECT_EQ(view->FrontContainer()->Opacity(), 1.0f);
}

TEST_F(BackgroundTest, ADissolveDuringADissolveStartsFromTheCurrentFrontPicture) {
    view->SetImage("bg/a");
    view->ChangeImageDisolve("bg/b");
    Tick(10);
    view->ChangeImageDisolve("bg/c");
    // The half-shown bg/b becomes the picture behind, although its own fade was only 0.2 s in, and
    // bg/a is dropped at once.
    EXPECT_EQ(view->BackgroundPicture(), "bg/b");
    EXPECT_EQ(view->ForegroundPicture(), "bg/c");
    Tick(50);
    EXPECT_EQ(view->BackgroundPicture(), "bg/c");
}

TEST_F(BackgroundTest, AFadeThroughAColourSwapsThePictureAfterOnePointSixSeconds) {
    view->SetImage("bg/stairs");
    const Color red{200, 20, 10, 255};
    view->ChangeImageAnimated("bg/lamp_room", red);
    EXPECT_EQ(view->FadeImage()->GetColor(), red);
    EXPECT_EQ(StateOf(view->OverlayContainer()), "fade_to_black");
    Tick(40);
    EXPECT_TRUE(view->FadeImage()->IsVisible());
    // 40 ticks are 0.8 s of a 1.5 s ramp, so the opacity is about 0.533. The ramp is full at 1.5
    // s, which leaves 0.1 s of solid colour before the picture changes.
    EXPECT_NEAR(view->FadeImage()->Opacity(), 0.8f / 1.5f, 1e-3);
    EXPECT_EQ(view->BackgroundPicture(), "bg/stairs");
    Tick(39);
    EXPECT_EQ(view->BackgroundPicture(), "bg/stairs") << "1.58 s";
    Tick(1);
    EXPECT_EQ(view->BackgroundPicture(), "bg/lamp_room") << "1.6 s, under the covering overlay";
    EXPECT_EQ(view->FadeImage()->Opacity(), 1.0f);
    EXPECT_EQ(view->ForegroundPicture(), "bg/lamp_room");
    Tick(25);
    EXPECT_EQ(StateOf(view->OverlayContainer()), "clear");
    EXPECT_FALSE(view->FadeImage()->IsVisible());
}

TEST_F(BackgroundTest, ANamedFadeTakesItsColour) {
    view->PlayFadeAnimation("fade_from_black", Color::Black());
    EXPECT_EQ(view->FadeImage()->GetColor(), Color::Black());
    EXPECT_EQ(StateOf(view->OverlayContainer()), "fade_from_black");
    EXPECT_EQ(view->FadeImage()->Opacity(), 1.0f);
    Tick(51);
    EXPECT_FALSE(view->FadeImage()->IsVisible());
    // Channels go from the 0 to 1 range to 0 to 255 with rounding: 0.5 gives 127.5, which becomes
    // 128, where cutting off would give 127.
    EXPECT_EQ(ToViewColor(ColorRgba{1.0f, 0.5f, 0.0f, 1.0f}), (Color{255, 128, 0, 255}));
}

TEST_F(BackgroundTest, PansTowardTheSpeaker) {
    // The first line of another character leaves it where it is.
    view->Move(false);
    EXPECT_EQ(Pan(), "proxy_right_idle");
    EXPECT_FALSE(view->IsLeft());
    // Two hero lines pan once.
    view->Move(true);
    EXPECT_EQ(Pan(), "proxy_left");
    EXPECT_TRUE(view->IsLeft());
    Tick(10);
    view->Move(true);
    EXPECT_EQ(Pan(), "proxy_left") << "the second hero line does not restart the pan";
    // With the 10 ticks before the repeated call this makes 35, or 0.7 s, the same time the pan
    // back to the right is given below.
    Tick(25);
    EXPECT_EQ(Pan(), "proxy_left_idle");
    EXPECT_EQ(view->PanContainer()->AnimationOffset().x, 100.0f);
    // Then another character: back to the right.
    view->Move(false);
    EXPECT_EQ(Pan(), "proxy_right");
    EXPECT_FALSE(view->IsLeft());
    Tick(35);
    EXPECT_EQ(Pan(), "proxy_right_idle");
    EXPECT_EQ(view->PanContainer()->AnimationOffset().x, -100.0f);
}

TEST_F(BackgroundTest, ScenesPlayTheirNamedAnimations) {
    view->PlayAnimation("shake");
    EXPECT_EQ(StateOf(view->MainContainer()), "shake");
    Tick(3);
    // Three ticks in, the shake must have moved the container; after the 30 further ticks it has
    // to be back at exactly zero, or the scene would stay displaced.
    EXPECT_NE(view->MainContainer()->AnimationOffset().x, 0.0f);
    Tick(30);
    EXPECT_EQ(StateOf(view->MainContainer()), "idle");
    EXPECT_EQ(view->MainContainer()->AnimationOffset().x, 0.0f);

    view->PlayAnimation("flash");
    Tick(3);
    EXPECT_TRUE(world.Tree().Find("reading_background/main/flash")->IsVisible());
    Tick(50);
    EXPECT_FALSE(world.Tree().Find("reading_background/main/flash")->IsVisible());

    // A name without a state leaves the container in idle and only logs an error, so a bad scene
    // name does not stop the reading.
    view->PlayAnimation("no_such_scene");
    EXPECT_EQ(StateOf(view->MainContainer()), "idle");
    EXPECT_FALSE(errors.empty()) << "an unknown scene animation is reported";
}

}  // namespace
}  // namespace Quillon::Game
