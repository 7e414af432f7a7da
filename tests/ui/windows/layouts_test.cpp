// Every layout file of the windows loads under the strict layout reader, and holds the views
// and states its controller drives.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

TEST(WindowLayoutsTest, LoadAndHoldWhatTheirControllersUse) {
    struct Case {
        const char* screen;
        std::vector<const char*> views;
        // With nullptr the loop skips the animator checks, so the states of such a row would not
        // be looked at.
        const char* animated;  // a view with an animator, or nullptr
        std::vector<const char*> states;
    };
    const Case cases[] = {
        {"messages_window",
         {"raycast_locker", "info_message/inner", "info_message/inner/panel/title", "info_message/inner/panel/icon",
          "info_message/inner/panel/text", "info_message/inner/panel/button/label", "info_message/inner/panel/back_button",
          "user_consent_message"},
         nullptr,
         {}},
        {"preloader_window", {"shade", "spinner"}, "spinner", {"spin"}},
        {"sound_toggle", {"knob", "track_on"}, "", {"sound_on_idle", "sound_off", "sound_off_idle", "sound_on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The result owns the loaded tree, so the views found in it are good for this pass of the
        // loop alone.
        auto result = Platform::LoadScreen(Testing::ResourcesDir(), c.screen);
        // A failed load ends the whole test, because the lines below need a root. Missing views
        // and states are merely expected, so one run can name several of them, each with its path
        // or state.
        ASSERT_TRUE(result.Ok()) << result.error;
        for (const char* path : c.views) EXPECT_NE(result.root->Find(path), nullptr) << path;
        if (c.animated == nullptr) continue;
        Platform::View* animated = result.root->Find(c.animated);
        ASSERT_NE(animated, nullptr);
        ASSERT_NE(animated->GetAnimator(), nullptr);
        for (const char* state : c.states) EXPECT_TRUE(animated->GetAnimator()->HasState(state)) << state;
    }
}

TEST(WindowLayoutsTest, WindowsStartHidden) {
    // Covers the two windows, which must not show before something opens them; the sound toggle is
    // not held to this rule.
    for (const char* screen : {"messages_window", "preloader_window"}) {
        auto result = Platform::LoadScreen(Testing::ResourcesDir(), screen);
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_FALSE(result.root->IsVisible()) << screen;
    }
}

}  // namespace
}  // namespace Quillon::Game
