// Every layout of the reading views loads under the strict layout reader and holds the views and
// named states its controller drives.

#include <gtest/gtest.h>

#include <vector>

#include "platform/animator.h"
#include "reading_test_support.h"

namespace Quillon::Game {
namespace {

// Checks the reading screens' layout files against tables of what the views rely on, without
// building any controller. Each row names a screen, which is loaded afresh from the resources
// folder and then searched for view paths and animator states. The second test goes one level
// deeper and compares the events stored in single animation states. A view, state or event renamed
// in a layout has to be changed in these tables too.
TEST(ReadingLayoutsTest, LoadAndHoldWhatTheirControllersUse) {
    struct Animated {
        const char* view;
        std::vector<const char*> states;
    };
    // One row per screen: paths that must exist, and animated views with the states that must
    // exist. Views or states the row doesn't name pass unnoticed.
    struct Case {
        const char* screen;
        std::vector<const char*> views;
        std::vector<Animated> animated;
    };
    const std::vector<const char*> dialogStates = {"appear", "idle", "hide", "hidden_idle"};
    // Shared by the hero's and the other characters' screens, since the same HeroUiDialogBehaviour
    // runs on both. A path added here is demanded of both layouts.
    const std::vector<const char*> characterViews = {
        "fullscreen_click", "message", "message/message_text", "message/name_plate/actor_name",
        "message/emotion/top_emotion", "message/emotion/bottom_emotion", "figure/body", "figure/cloth", "figure/head",
        "figure/face_back", "figure/face_top", "options/option_template/free/text",
        "options/option_template/premium/text", "options/option_template/premium/cost"};
    const Case cases[] = {
        {"reading_narrator_dialog",
         {"fullscreen_click", "message", "message/message_text", "message/name_plate/actor_name"},
         {{"", dialogStates}}},
        {"reading_hero_dialog", characterViews,
         {{"", dialogStates}, {"options/option_template", {"appear", "hide"}}}},
        {"reading_other_hero_dialog", characterViews,
         {{"", dialogStates}, {"options/option_template", {"appear", "hide"}}}},
        {"reading_input_dialog", {"inner/prompt", "inner/input", "inner/button"}, {{"", dialogStates}}},
        {"reading_item_dialog", {"inner", "inner/header", "inner/image", "inner/caption", "inner/button"},
         {{"", dialogStates}}},
        {"reading_photo_dialog",
         {"inner", "inner/frame/closed", "inner/frame/mask", "inner/frame/mask/photo", "inner/buy_button/cost",
          "inner/continue_button", "inner/close_button"},
         {{"", {"appear", "idle", "hide", "swap", "hidden_idle"}}}},
        {"reading_background",
         {"main/pan/background", "main/pan/front/foreground", "overlay/fade", "main/flash"},
         {{"main", {"idle", "shake", "flash"}},
          {"main/pan", {"proxy_left", "proxy_left_idle", "proxy_right", "proxy_right_idle"}},
          {"main/pan/front", {"foreground_show"}},
          {"overlay", {"fade_to_black", "fade_from_black", "clear"}}}},
    };
    for (const Case& c : cases) {
        // Adds the screen's name to every failure in this round of the loop, as the paths alone
        // repeat between screens.
        SCOPED_TRACE(c.screen);
        auto result = Platform::LoadScreen(Testing::ResourcesDir(), c.screen);
        // Fatal, because the lines below use the root. It ends the whole test, so the screens
        // after a broken one are not checked in that run.
        ASSERT_TRUE(result.Ok()) << result.error;
        // Not fatal, so one run lists all the missing paths of a screen.
        for (const char* path : c.views) EXPECT_NE(result.root->Find(path), nullptr) << path;
        for (const Animated& a : c.animated) {
            const Platform::View* view = result.root->Find(a.view);
            ASSERT_NE(view, nullptr) << a.view;
            ASSERT_NE(view->GetAnimator(), nullptr) << a.view;
            for (const char* state : a.states) EXPECT_TRUE(view->GetAnimator()->HasState(state)) << a.view << " " << state;
        }
    }
}

TEST(ReadingLayoutsTest, AnimationEventsAreTheOnesTheViewsListenFor) {
    // One row per animation state, with its events in the order the layout stores them.
    struct Case {
        const char* screen;
        const char* view;
        const char* state;
        std::vector<const char*> events;
    };
    // Names differ between screens: the dialogs end "hide" with HideAnimationEnd, the photo screen
    // with OnEndHideAnimation. They are compared as exact strings.
    const Case cases[] = {
        {"reading_hero_dialog", "", "appear", {"AppearAnimationTextStartShowing", "AppearAnimationEnd"}},
        {"reading_hero_dialog", "", "hide", {"HideAnimationEnd"}},
        {"reading_narrator_dialog", "", "appear", {"AppearAnimationTextStartShowing", "AppearAnimationEnd"}},
        {"reading_hero_dialog", "options/option_template", "appear", {"AppearAnimationEnd"}},
        {"reading_hero_dialog", "options/option_template", "hide", {"HideAnimationEnd"}},
        {"reading_photo_dialog", "", "swap", {"SwapAnimationMiddle"}},
        {"reading_photo_dialog", "", "hide", {"OnEndHideAnimation"}},
        {"reading_background", "main/pan/front", "foreground_show", {"ForegroundShowDone_AnimEvent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.view + " " + c.state);
        auto result = Platform::LoadScreen(Testing::ResourcesDir(), c.screen);
        ASSERT_TRUE(result.Ok()) << result.error;
        const Platform::AnimationState* state = result.root->Find(c.view)->GetAnimator()->Set().FindState(c.state);
        ASSERT_NE(state, nullptr);
        std::vector<std::string> names;
        // Only names are collected, so moving an event to another time does not fail this test.
        for (const auto& e : state->events) names.push_back(e.name);
        // Whole lists are compared: a missing, extra or reordered event fails. For the hero's
        // "appear", the text-start event must come before the end event.
        EXPECT_EQ(names, std::vector<std::string>(c.events.begin(), c.events.end()));
    }
}

}  // namespace
}  // namespace Quillon::Game
