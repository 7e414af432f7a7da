/*
 * Feeds presses, moves, text and keys to an input router and checks which view reacts. The router
 * asks the view tree what lies under a point, remembers the control a press began on, and decides
 * at the release whether that was a click. The fixture's buttons write their name into a log, so a
 * test can also see that nothing was clicked. Blockers, disabled groups, swipes and text fields
 * are tested on the same path, including handlers that change or destroy the button being clicked.
 */
#include "platform/input_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/swipe_detector.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {
namespace {

using Log = std::vector<std::string>;

// Anchors and pivot at the corner make the rectangle count from the parent's top left: an icon at
// (0, 0) inside a button at (100, 100) covers the point (110, 110). The parent takes ownership,
// and the returned pointer is good only while the view stays in the tree.
template <class T>
T* Place(View& parent, std::string name, Rect r) {
    auto view = std::make_unique<T>(std::move(name));
    view->SetAnchors({0, 0}, {0, 0});
    view->SetPivot({0, 0});
    view->SetPosition({r.x, r.y});
    view->SetSize({r.width, r.height});
    return parent.AddChild(std::move(view));
}

struct InputFixture : ::testing::Test {
    ViewTree tree{1000, 1000};
    // Built from the tree, so it must be declared after it.
    InputRouter router{tree};
    Log log;

    ButtonView* Button(View& parent, std::string name, Rect r) {
        auto* b = Place<ButtonView>(parent, name, r);
        // The name is captured by value because the handler runs long after this call has
        // returned.
        b->SetOnClick([this, name] { log.push_back("click:" + name); });
        return b;
    }
};

TEST_F(InputFixture, HitTestingPicksTheTopmostViewThatBlocksRaycasts) {
    auto* back = Place<ImageView>(tree.Root(), "back", {0, 0, 1000, 1000});
    auto* panel = Place<ImageView>(*back, "panel", {100, 100, 400, 400});
    auto* under = Place<ImageView>(tree.Root(), "under", {600, 600, 200, 200});
    auto* over = Place<ImageView>(tree.Root(), "over", {650, 650, 100, 100});
    auto* label = Place<View>(*panel, "label", {150, 150, 50, 50});  // a container does not block

    EXPECT_EQ(tree.HitTest({50, 50}), back);
    EXPECT_EQ(tree.HitTest({200, 200}), panel) << "children over their parent";
    EXPECT_EQ(tree.HitTest({160, 160}), panel) << "a view that does not block lets the press through";
    EXPECT_EQ(tree.HitTest({700, 700}), over) << "later siblings over earlier ones";
    EXPECT_EQ(tree.HitTest({610, 610}), under);
    over->Hide();
    EXPECT_EQ(tree.HitTest({700, 700}), under) << "hidden views are not hit";
    // A view from 0 with width 1000 covers 0 up to, but not including, 1000.
    EXPECT_EQ(tree.HitTest({1000, 1000}), nullptr) << "right and bottom edges are outside";
    (void)label;
}

TEST_F(InputFixture, ATapOnAButtonClicksIt) {
    Button(tree.Root(), "ok", {100, 100, 200, 100});
    router.Tap({150, 150});
    EXPECT_EQ(log, (Log{"click:ok"}));
}

TEST_F(InputFixture, APressOnALabelInsideAButtonClicksTheButton) {
    auto* button = Button(tree.Root(), "ok", {100, 100, 200, 100});
    auto* icon = Place<ImageView>(*button, "icon", {0, 0, 50, 50});  // blocks, but takes nothing
    // The icon is what the press hits, yet the click goes to the button that contains it.
    EXPECT_EQ(tree.HitTest({110, 110}), icon);
    router.Tap({110, 110});
    EXPECT_EQ(log, (Log{"click:ok"}));
}

TEST_F(InputFixture, AReleaseOutsideTheSelectedButtonDoesNotClick) {
    Button(tree.Root(), "a", {0, 0, 100, 100});
    Button(tree.Root(), "b", {200, 0, 100, 100});
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        Log expected;
    };
    // The last argument of Down and Up is the finger. In the final case finger 1 presses and
    // releases on "b" during the first finger's press, and only "a" is clicked.
    const Case cases[] = {
        {"release on empty space", {InputEvent::Down({50, 50}), InputEvent::Up({500, 500})}, {}},
        {"release on another button", {InputEvent::Down({50, 50}), InputEvent::Up({250, 50})}, {}},
        {"press on empty space, release on a button", {InputEvent::Down({500, 500}), InputEvent::Up({50, 50})}, {}},
        {"leave and come back before the release",
         {InputEvent::Down({50, 50}), InputEvent::Move({500, 500}), InputEvent::Move({60, 60}), InputEvent::Up({60, 60})},
         {"click:a"}},
        {"a second finger is ignored while one is down",
         {InputEvent::Down({50, 50}), InputEvent::Down({250, 50}, 1), InputEvent::Up({250, 50}, 1), InputEvent::Up({50, 50})},
         {"click:a"}},
    };
    for (const Case& c : cases) {
        log.clear();
        router.HandleAll(c.events);
        EXPECT_EQ(log, c.expected) << c.what;
        // The cases share one router, so a press left open would spill into the next case.
        EXPECT_FALSE(router.IsPressHeld()) << c.what;
    }
}

TEST_F(InputFixture, SelectedControlIsTheButtonThePressStartedOnAndShowsPressed) {
    auto* a = Button(tree.Root(), "a", {0, 0, 100, 100});
    router.Handle(InputEvent::Down({10, 10}));
    // Selection lasts from press to release, while the pressed look follows the pointer. They part
    // when the pointer leaves the button.
    EXPECT_EQ(router.SelectedControl(), a);
    EXPECT_TRUE(a->IsPressed());
    router.Handle(InputEvent::Move({500, 500}));
    EXPECT_FALSE(a->IsPressed()) << "pressed only while the pointer is over it";
    EXPECT_EQ(router.SelectedControl(), a) << "but still selected";
    router.Handle(InputEvent::Up({500, 500}));
    EXPECT_EQ(router.SelectedControl(), nullptr);
}

TEST_F(InputFixture, AFullScreenBlockerSwallowsEveryPress) {
    Button(tree.Root(), "ok", {100, 100, 200, 100});
    // Added after the button, so it lies on top of it.
    auto* blocker = Place<ImageView>(tree.Root(), "blocker", {0, 0, 1000, 1000});
    blocker->SetColor(Color::Transparent());  // invisible, but it still blocks
    router.Tap({150, 150});
    EXPECT_TRUE(log.empty());
    blocker->Hide();
    router.Tap({150, 150});
    EXPECT_EQ(log, (Log{"click:ok"}));
}

TEST_F(InputFixture, ABlockerRaisedDuringAPressStopsTheClick) {
    Button(tree.Root(), "ok", {100, 100, 200, 100});
    auto* blocker = Place<ImageView>(tree.Root(), "blocker", {0, 0, 1000, 1000});
    blocker->Hide();
    router.Handle(InputEvent::Down({150, 150}));
    // The release looks again at what is under the pointer and now finds the blocker, so it no
    // longer ends on the button where the press began.
    blocker->Show();
    router.Handle(InputEvent::Up({150, 150}));
    EXPECT_TRUE(log.empty());
}

TEST_F(InputFixture, NonInteractableButtonsAndSubtreesDoNotClickButStillBlock) {
    auto* group = Place<View>(tree.Root(), "group", {0, 0, 1000, 1000});
    Button(*group, "ok", {100, 100, 200, 100});
    auto* behind = Button(tree.Root(), "behind", {0, 0, 1000, 1000});
    behind->BringToFront();
    // The last view brought to front is on top, so the group covers "behind". If the disabled
    // button let the press through, "click:behind" would show up in the log.
    group->BringToFront();
    // Set on the group, but it holds for the button inside it as well.
    group->SetInteractable(false);
    router.Tap({150, 150});
    EXPECT_TRUE(log.empty()) << "the disabled button swallowed the press";
    group->SetInteractable(true);
    router.Tap({150, 150});
    EXPECT_EQ(log, (Log{"click:ok"}));
}

TEST_F(InputFixture, SetOnClickReplacesEveryHandlerFromTheNextClickOn) {
    auto* button = Button(tree.Root(), "ok", {0, 0, 100, 100});
    button->AddOnClick([this, button] {
        log.push_back("second");
        // Replaces the handler list while that list is being run, so the click in progress must
        // not depend on the list staying the same.
        button->SetOnClick([this] { log.push_back("replacement"); });
    });
    router.Tap({10, 10});
    EXPECT_EQ(log, (Log{"click:ok", "second"})) << "this click runs the handlers it started with";
    log.clear();
    router.Tap({10, 10});
    // A second tap shows that the replacement stays and that the old handlers don't return.
    router.Tap({10, 10});
    EXPECT_EQ(log, (Log{"replacement", "replacement"}));
}

TEST_F(InputFixture, AButtonThatDestroysItselfOnClickIsSafe) {
    auto* button = Button(tree.Root(), "close", {0, 0, 100, 100});
    button->SetOnClick([this, button] {
        log.push_back("closing");
        // Removes the button while its own click is being handled. The pointer must not be used
        // after this line, which is why the log entry is written first.
        tree.Root().RemoveChild(button);
    });
    router.Tap({10, 10});
    EXPECT_EQ(log, (Log{"closing"}));
    EXPECT_EQ(tree.Find("close"), nullptr);
}

TEST_F(InputFixture, SwipesComeFromTheAreaButNeverFromAPressOnAButtonOrThroughABlocker) {
    auto* area = Place<ImageView>(tree.Root(), "area", {0, 0, 1000, 1000});
    Button(*area, "ok", {400, 400, 200, 200});
    // A press has to travel at least about 100 px to count; the 50 px one below is ignored.
    SwipeDetector swipes(100.0f);
    swipes.Attach(*area);
    std::vector<SwipeDirection> seen;
    swipes.SetOnSwipe([&](SwipeDirection d) { seen.push_back(d); });

    // From (800, 100) to (300, 130) is 500 px left and 30 px down, so the larger part decides:
    // Left. The move on the way is already 300 px long, but one press reports one swipe.
    router.HandleAll({InputEvent::Down({800, 100}), InputEvent::Move({500, 120}), InputEvent::Up({300, 130})});
    // y grows downwards, so going from 800 to 500 is Up.
    router.HandleAll({InputEvent::Down({100, 800}), InputEvent::Up({120, 500})});
    router.HandleAll({InputEvent::Down({100, 100}), InputEvent::Up({150, 120})});  // too short
    EXPECT_EQ(seen, (std::vector<SwipeDirection>{SwipeDirection::Left, SwipeDirection::Up}));

    seen.clear();
    // 400 px to the right would be a swipe if the area received it, but the button took the press.
    router.HandleAll({InputEvent::Down({500, 500}), InputEvent::Up({900, 500})});  // starts on the button
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.empty()) << "and released off the button: no click either";

    auto* blocker = Place<ImageView>(tree.Root(), "blocker", {0, 0, 1000, 1000});
    router.HandleAll({InputEvent::Down({800, 100}), InputEvent::Up({100, 100})});
    EXPECT_TRUE(seen.empty());
    blocker->Hide();
    router.HandleAll({InputEvent::Down({100, 100}), InputEvent::Up({800, 100})});
    EXPECT_EQ(seen, (std::vector<SwipeDirection>{SwipeDirection::Right}));
}

TEST_F(InputFixture, InputFieldsTakeFocusTypingAndEndTheirEdit) {
    auto* field = Place<InputFieldView>(tree.Root(), "name", {0, 0, 400, 80});
    field->SetMaxLength(6);
    Log changes;
    field->SetOnValueChanged([&](const std::string& text) { changes.push_back(text); });
    field->SetOnEndEdit([&](const std::string& text) { log.push_back("end:" + text); });

    router.Handle(InputEvent::Text("ignored"));  // nothing focused yet
    EXPECT_EQ(field->Text(), "");
    router.Tap({10, 10});
    EXPECT_EQ(router.FocusedField(), field);
    router.Handle(InputEvent::Text("Аня"));
    router.Handle(InputEvent::Text("\nBob!!"));  // a line break becomes a space; cut at 6 code points
    // "Аня" has 3 code points, so a space, "B" and "o" fill the 6 and the rest is dropped.
    EXPECT_EQ(field->Text(), "Аня Bo");
    router.Handle(InputEvent::Key(InputKey::Backspace));
    router.Handle(InputEvent::Key(InputKey::Backspace));
    router.Handle(InputEvent::Key(InputKey::Backspace));
    EXPECT_EQ(field->Text(), "Аня") << "backspace removes whole code points";
    router.Handle(InputEvent::Key(InputKey::Backspace));
    // The letter removed takes two bytes in UTF-8. Removing one byte would leave broken text.
    EXPECT_EQ(field->Text(), "Ан");
    EXPECT_EQ(changes.back(), "Ан");

    router.Tap({900, 900});  // a press elsewhere ends the edit
    EXPECT_EQ(log, (Log{"end:Ан"}));
    EXPECT_EQ(router.FocusedField(), nullptr);
    // The edit has ended, so typed text has nowhere to go and is dropped.
    router.Handle(InputEvent::Text("x"));
    EXPECT_EQ(field->Text(), "Ан");

    router.Tap({10, 10});
    router.Handle(InputEvent::Key(InputKey::Enter));
    // Enter ends the edit and reports it even though the text hasn't changed since the last time.
    EXPECT_EQ(log, (Log{"end:Ан", "end:Ан"}));
}

TEST_F(InputFixture, EscapeCallsTheBackHandler) {
    int back = 0;
    router.SetOnBack([&] { ++back; });
    router.Handle(InputEvent::Key(InputKey::Escape));
    // A key other than Escape must not count as back.
    router.Handle(InputEvent::Key(InputKey::Other));
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace Quillon::Platform
