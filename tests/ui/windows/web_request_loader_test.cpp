// The web request loader on its real layout: the spinner and the backdrop's alpha for both
// forms of Show, taps held while it is up, and one Hide closing it whatever came before.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "ui/windows/web_request_loader.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

// Each test drives one loader laid over a full-screen button, so backgroundClicks tells whether a
// tap got past it and lines holds what was logged. Taps and state changes are followed by a
// hand-run frame before the result is checked.
class WebRequestLoaderTest : public Testing::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // This replaces the sink set by the base SetUp, so it has to fill errors as well, or the
        // errors.empty() check would pass whatever was logged. It is in place before the loader is
        // built, to catch errors from its construction.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
            lines.emplace_back(line);
        });
        // Must come before AddScreen: later children lie on top, and the button has to be beneath
        // the loader.
        AddBackgroundButton();
        loader = std::make_unique<WebRequestLoader>(AddScreen("web_request_loader"), world.GetScheduler());
        world.Frame(0.0);
    }

    // Destroyed after TearDown has run but before world, which belongs to the base class.
    std::unique_ptr<WebRequestLoader> loader;
    std::vector<std::string> lines;
};

TEST_F(WebRequestLoaderTest, StartsHiddenAndLetsTapsThrough) {
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(loader->IsEnabled());
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
}

TEST_F(WebRequestLoaderTest, BothFormsOfShowHoldEveryTap) {
    const Platform::Color colour = loader->Backdrop()->GetColor();
    struct Case {
        const char* name;
        std::function<void()> show;
        bool spinner;
        std::uint8_t alpha;
    };
    // Alpha is stored as a byte: 0.4 * 255 = 102.
    const Case cases[] = {
        {"Show()", [&] { loader->Show(); }, true, 102},
        {"Show(true)", [&] { loader->Show(true); }, true, 102},
        {"Show(false): an invisible blocker", [&] { loader->Show(false); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        backgroundClicks = 0;
        c.show();
        world.Frame(0.0);
        EXPECT_TRUE(loader->IsEnabled());
        EXPECT_EQ(loader->Spinner()->IsShownInHierarchy(), c.spinner);
        const Platform::Color now = loader->Backdrop()->GetColor();
        EXPECT_EQ(now.a, c.alpha) << "alpha 0.4 with the spinner, 0 without";
        EXPECT_EQ(now.r, colour.r) << "the backdrop keeps its colour";
        EXPECT_EQ(now.g, colour.g);
        EXPECT_EQ(now.b, colour.b);
        TapCentre();
        EXPECT_EQ(backgroundClicks, 0) << "nothing beneath gets the tap";
        EXPECT_EQ(lines, std::vector<std::string>{"WebRequestLoader: SHOW"});
        // The next case starts hidden again; the line this logs is dropped by lines.clear().
        loader->Hide();
    }
}

TEST_F(WebRequestLoaderTest, OneHideClosesItWhateverNumberOfShowsCameBefore) {
    // Three shows against one Hide: a loader that counted them would still be up.
    loader->Show(false);
    loader->Show(true);
    loader->Show();
    lines.clear();
    loader->Hide();
    world.Frame(0.0);
    EXPECT_FALSE(loader->IsEnabled());
    EXPECT_EQ(lines, std::vector<std::string>{"WebRequestLoader: HIDE"});
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
}

TEST_F(WebRequestLoaderTest, ItsSpinnerTurns) {
    loader->Show();
    auto* animator = loader->Spinner()->GetAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "spin");
    world.RunFor(2.0);
    EXPECT_EQ(animator->CurrentState(), "spin") << "it loops";
}

}  // namespace
}  // namespace Quillon::Game
