// The window base: showing and hiding, texts, and delayed actions on the game's scheduler.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/scene.h"
#include "platform/text_view.h"
#include "ui/windows/base_window.h"
#include "ui/windows/preloader_window.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class BaseWindowTest : public Testing::WindowsTest {};

TEST_F(BaseWindowTest, ShowHideAndIsEnabled) {
    auto& view = AddScreen("preloader_window");
    BaseWindow window(view, world.GetScheduler());
    EXPECT_FALSE(window.IsEnabled()) << "the layout starts it hidden";
    window.Show();
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(view.IsShownInHierarchy());
    window.Hide();
    EXPECT_FALSE(window.IsEnabled());
}

TEST_F(BaseWindowTest, DelayedActionWaitsItsTimeAndSurvivesHiding) {
    BaseWindow window(AddScreen("preloader_window"), world.GetScheduler());
    window.Show();
    std::vector<double> ran;
    window.DelayedAction([&] { ran.push_back(world.GetScheduler().TimeSeconds()); }, 1.0);
    window.Hide();
    // The two runs stop at 0.98 s and 1.02 s, on either side of the one second delay. Hiding the
    // window before them must not cancel the action.
    world.RunFor(0.98);
    EXPECT_TRUE(ran.empty());
    world.RunFor(0.04);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_NEAR(ran[0], 1.0, 1e-9);
}

TEST_F(BaseWindowTest, DelayedActionStopsByItsHandleOrWithItsWindow) {
    int ran = 0;
    auto window = std::make_unique<BaseWindow>(AddScreen("preloader_window"), world.GetScheduler());
    // Two equal actions are started and only the first handle is kept. Stopping it must leave the
    // second alone, so that one is left for the window's destruction to stop, and zero proves both
    // ways.
    auto stopped = window->DelayedAction([&] { ++ran; }, 0.5);
    window->DelayedAction([&] { ++ran; }, 0.5);
    stopped.Stop();
    window.reset();
    world.RunFor(1.0);
    EXPECT_EQ(ran, 0);
}

TEST_F(BaseWindowTest, WindowInTheSceneStopsItsRoutinesWhenTheScreenChanges) {
    int ran = 0;
    auto& view = AddScreen("preloader_window");
    // The scene owns the window and the test holds a plain pointer. After the screen changes that
    // pointer must not be used, so the result is read from the counter alone.
    auto* window = Platform::Scene::Current().Create<PreloaderWindow>("PreloaderWindow", view, world.GetScheduler());
    ASSERT_NE(window, nullptr);
    window->DelayedAction([&] { ++ran; }, 0.5);
    Platform::Scene::Current().ChangeScreen();
    world.RunFor(1.0);
    EXPECT_EQ(ran, 0);
}

// Writes a running number into the label, so the text itself tells how often the controller was
// called. It keeps a reference, so the label must outlive it.
class LabelFiller final : public ILocalizationUiController {
public:
    explicit LabelFiller(Platform::TextView& label) : _label(label) {}
    void SetLocalizationTexts() override { _label.SetText("Loading… " + std::to_string(++_calls)); }

private:
    Platform::TextView& _label;
    int _calls = 0;
};

TEST_F(BaseWindowTest, InitLocalizationsRefillsTheFixedTexts) {
    auto& view = AddScreen("preloader_window");
    auto label = std::make_unique<Platform::TextView>("label");
    // Ownership moves to the view, and the returned pointer is what the test keeps using.
    auto* text = view.AddChild(std::move(label));
    BaseWindow window(view, world.GetScheduler());
    window.InitLocalizations();  // no controller: nothing to do
    EXPECT_EQ(text->Text(), "");
    window.SetLocalizationUiController(std::make_unique<LabelFiller>(*text));
    window.InitLocalizations();
    window.InitLocalizations();
    // The 2 shows one call of the controller for each InitLocalizations after it was set; the
    // earlier call without one is not counted.
    EXPECT_EQ(text->Text(), "Loading… 2");
}

TEST_F(BaseWindowTest, PreloaderCoversEverythingWhileShown) {
    // The button is added before the preloader so that it lies beneath it; its click count tells
    // whether a tap got through.
    AddBackgroundButton();
    auto& view = AddScreen("preloader_window");
    PreloaderWindow preloader(view, world.GetScheduler());
    TapCentre();
    // A hidden preloader must let taps pass. The count then stays at 1 while it is shown and
    // reaches 2 after Hide.
    EXPECT_EQ(backgroundClicks, 1);

    preloader.Show();
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
    auto* spinner = view.Find("spinner")->GetAnimator();
    ASSERT_NE(spinner, nullptr);
    world.RunFor(2.0);
    EXPECT_EQ(spinner->CurrentState(), "spin") << "the spinner loops";
    // The state's time starts again with each turn: after 2.0 s it reads 0.8, which fits one full
    // turn of 1.2 s and part of the next.
    EXPECT_EQ(spinner->StateTime(), Platform::SecondsToMicroseconds(0.8));

    preloader.Hide();
    TapCentre();
    EXPECT_EQ(backgroundClicks, 2);
}

}  // namespace
}  // namespace Quillon::Game
