/*
 * Checks how JSON layouts become view trees with animators, reading some layouts from a data
 * folder and others from strings in the test. A load gives back a result that holds an owned root
 * view or an error text, so the tests assert Ok() before they touch the root. Rectangles are
 * checked after the root has moved into a ViewTree, since the canvas size decides them; animators
 * are driven on the root as loaded. Failures are matched by searching the error text for a file
 * name, a JSON path or a reason.
 */
#include "platform/view_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {
namespace {

// The build has to define this folder. The panel tests expect the exact numbers and names of a
// layout stored there, so a change to that layout has to be made here as well.
const std::filesystem::path kResources = QUILLON_TEST_DATA_DIR;

TEST(ViewLoaderTest, ReadsEveryKindOfViewWithItsProperties) {
    ViewLoadResult result = LoadScreen(kResources, "panel");
    ASSERT_TRUE(result.Ok()) << result.error;
    ViewTree tree(1000, 2000);
    // The tree takes ownership, which leaves result.root empty; from here on the views are reached
    // through screen or through the tree.
    View* screen = tree.Root().AddChild(std::move(result.root));
    EXPECT_EQ(screen->Name(), "panel") << "named after its file";
    EXPECT_EQ(screen->ScreenRect(), (Rect{0, 0, 1000, 2000})) << "a screen covers the canvas";

    auto* background = tree.FindAs<ImageView>("panel/background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Picture(), "sprites/bg");
    EXPECT_EQ(background->GetColor(), (Color{0x20, 0x20, 0x20, 0xFF}));
    EXPECT_TRUE(background->BlocksRaycasts());

    auto* box = tree.FindAs<ImageView>("panel/box");
    ASSERT_NE(box, nullptr);
    // The box is centred on the canvas: 200 + 600 / 2 = 500 of 1000 across and 800 + 400 / 2 =
    // 1000 of 2000 down.
    EXPECT_EQ(box->ScreenRect(), (Rect{200, 800, 600, 400}));
    EXPECT_EQ(box->Slice(), (Insets{10, 10, 10, 10}));

    auto* title = tree.FindAs<TextView>("panel/box/title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "<b>Hello</b>");
    EXPECT_TRUE(title->Properties().richText);
    EXPECT_EQ(title->Properties().fontSize, 40.0f);
    EXPECT_EQ(title->Properties().align, TextAlign::Center);
    EXPECT_EQ(title->Properties().verticalAlign, TextVerticalAlign::Middle);
    EXPECT_FALSE(title->BlocksRaycasts());

    auto* ok = tree.FindAs<ButtonView>("panel/box/ok");
    ASSERT_NE(ok, nullptr);
    // Centred like the box (400 + 200 / 2 = 500), with its bottom at 1180, 20 above the box's
    // bottom edge at 1200.
    EXPECT_EQ(ok->ScreenRect(), (Rect{400, 1100, 200, 80}));
    EXPECT_EQ(ok->PressedColor(), (Color{0xC0, 0xC0, 0xC0, 0xFF}));
    EXPECT_NE(tree.FindAs<TextView>("panel/box/ok/label"), nullptr);

    auto* name = tree.FindAs<InputFieldView>("panel/box/name");
    ASSERT_NE(name, nullptr);
    // Set in by 20 from both sides of the box (220 to 780 inside 200 to 800) and ending at 1080,
    // 20 above the button.
    EXPECT_EQ(name->ScreenRect(), (Rect{220, 900, 560, 180}));
    EXPECT_EQ(name->Placeholder(), "Your name");
    EXPECT_EQ(name->MaxLength(), 12u);
    EXPECT_EQ(name->Padding(), 8.0f);

    View* second = tree.Find("panel/second_box");
    ASSERT_NE(second, nullptr);
    // Find still returns a view that is hidden, so code can look it up and show it later.
    EXPECT_FALSE(second->IsVisible());
    EXPECT_FALSE(second->IsInteractable());
}

TEST(ViewLoaderTest, AnimatedContainersShareOneSetAndStartInTheirInitialState) {
    ViewLoadResult result = LoadScreen(kResources, "panel");
    ASSERT_TRUE(result.Ok()) << result.error;
    View* box = result.root->Find("box");
    View* second = result.root->Find("second_box");
    ASSERT_NE(box->GetAnimator(), nullptr);
    ASSERT_NE(second->GetAnimator(), nullptr);
    // Comparing addresses shows that both animators use one set object; two equal copies would not
    // pass.
    EXPECT_EQ(&box->GetAnimator()->Set(), &second->GetAnimator()->Set());
    EXPECT_EQ(box->GetAnimator()->CurrentState(), "appear");
    EXPECT_EQ(box->Opacity(), 0.0f) << "the initial state's start is applied on load";
    EXPECT_EQ(box->Find("title")->Scale(), (Vec2{0.5f, 0.5f})) << "a single number scales both ways";
    // An animator with no state running answers with an empty name, so having an animator does not
    // mean that something plays.
    EXPECT_EQ(second->GetAnimator()->CurrentState(), "");
    std::vector<std::string> events;
    // Events fire inside Advance, so the handler has to be in place first. The 0.3 seconds below
    // carry "appear" to its end: in one call its event is sent and the animator goes on to "idle".
    box->GetAnimator()->SetEventHandler([&](std::string_view e) { events.emplace_back(e); });
    box->GetAnimator()->Advance(SecondsToMicroseconds(0.3));
    EXPECT_EQ(events, (std::vector<std::string>{"AppearAnimationEnd"}));
    EXPECT_EQ(box->GetAnimator()->CurrentState(), "idle");
}

TEST(ViewLoaderTest, SetsFromALibraryServeEveryFileAndAFileSetOfTheSameNameWins) {
    AnimationLibrary library;
    // Load returns an error text, so an empty string means success. A state written as {} is
    // accepted.
    ASSERT_EQ(library.Load(R"({"animations": {"fade": {"in": {"duration": 1}}, "popup": {"x": {}}}})", "common.json"), "");
    EXPECT_EQ(library.Size(), 2u);
    // Neither layout defines "fade", so both take it from the library, and the address check below
    // proves that they share one set. Only the first names a state, which is optional.
    ViewLoadResult a = ParseViewLayout(R"({"root": {"animation": "fade", "state": "in"}})", "a.json", "a", &library);
    ASSERT_TRUE(a.Ok()) << a.error;
    ViewLoadResult b = ParseViewLayout(R"({"root": {"animation": "fade"}})", "b.json", "b", &library);
    ASSERT_TRUE(b.Ok()) << b.error;
    EXPECT_EQ(&a.root->GetAnimator()->Set(), &b.root->GetAnimator()->Set());
    // The layout's own "popup" replaces the library's as a whole. Nothing is merged: "y" exists
    // and the library's "x" does not.
    ViewLoadResult own = ParseViewLayout(R"({"animations": {"popup": {"y": {}}}, "root": {"animation": "popup", "state": "y"}})",
                                         "own.json", "own", &library);
    ASSERT_TRUE(own.Ok()) << own.error;
    EXPECT_TRUE(own.root->GetAnimator()->HasState("y"));
    EXPECT_FALSE(own.root->GetAnimator()->HasState("x"));
    // The state "s" is followed by "none", which the set lacks, so the document is refused.
    EXPECT_NE(library.Load(R"({"animations": {"bad": {"s": {"next": "none"}}}})", "bad.json"), "");
    EXPECT_EQ(library.Size(), 2u) << "a failed load adds nothing";
}

TEST(ViewLoaderTest, BadLayoutsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Array positions in the paths count from zero, and "t" is the root view, named by the last
    // argument given to the parser. Some rows check keys that exclude each other, such as "size"
    // with "offset_min", others limits, such as an event at 2 in a state that lasts 1. The cycle
    // of "a" and "b" is refused because neither has a duration, so following them would never use
    // up any time.
    const Case cases[] = {
        {R"({"root": {)", "t.json: "},
        {R"({})", "t.json: a layout needs a \"root\" view"},
        {R"({"root": {}, "extra": 1})", "t.json: extra: unknown key"},
        {R"([1, 2])", "t.json: expected a layout document"},
        {R"({"root": {"children": {}}})", "t.json: root.children: expected a list of views (an array), found an object"},
        {R"({"root": {"children": [{"type": "image"}]}})", "t.json: root.children[0]: a view needs a \"name\""},
        {R"({"root": {"children": [{"name": "a/b"}]}})", "t.json: root.children[0].name: \"a/b\" cannot name a view"},
        {R"({"root": {"children": [{"name": "a", "anchor_min": [0.5]}]}})",
         "t.json: root.children[0].anchor_min: expected [x, y] with numbers from 0 to 1, found an array of 1"},
        {R"({"root": {"children": [{"name": "a", "anchor_min": [2, 0]}]}})",
         "t.json: root.children[0].anchor_min[0]: 2 is out of range (0 to 1)"},
        {R"({"root": {"children": [{"name": "a", "anchor_min": [0.6, 0], "anchor_max": [0.4, 1]}]}})",
         "root.children[0].anchor_max: anchor_max must not be left of or above anchor_min"},
        {R"({"root": {"children": [{"name": "a", "anchor": [0, 0], "anchor_min": [0, 0]}]}})",
         "root.children[0].anchor: give either"},
        {R"({"root": {"children": [{"name": "a", "size": [1, 1], "offset_min": [0, 0]}]}})",
         "root.children[0].offset_min: give either"},
        {R"({"root": {"children": [{"name": "a", "type": "slider"}]}})",
         "root.children[0].type: unknown view type \"slider\""},
        {R"({"root": {"children": [{"name": "a", "type": "text", "picture": "x"}]}})",
         "root.children[0].picture: \"picture\" does not apply to a text view"},
        {R"({"root": {"children": [{"name": "a", "colour": "#FFFFFF"}]}})", "root.children[0].colour: unknown key"},
        {R"({"root": {"children": [{"name": "a", "color": "#12345"}]}})",
         "root.children[0].color: \"#12345\" is not a colour"},
        {R"({"root": {"children": [{"name": "a", "visible": "yes"}]}})",
         "root.children[0].visible: expected true or false, found a string"},
        {R"({"root": {"children": [{"name": "a", "type": "text", "font_size": 0}]}})",
         "root.children[0].font_size: a font size must be above 0"},
        {R"({"root": {"children": [{"name": "a", "opacity": 1.5}]}})", "root.children[0].opacity: 1.5 is out of range"},
        {R"({"root": {"children": [{"name": "a"}, {"name": "b"}, {"name": "a"}]}})",
         "root.children[2].name: two children of \"t\" are named \"a\""},
        {R"({"root": {"children": [{"name": "a", "animation": "pop"}]}})",
         "root.children[0].animation: no animation set named \"pop\""},
        {R"({"root": {"children": [{"name": "a", "state": "open"}]}})", "root.children[0].state: \"state\" needs an \"animation\""},
        {R"({"animations": {"pop": {"appear": {}}}, "root": {"children": [{"name": "a", "animation": "pop", "state": "open"}]}})",
         "root.children[0].state: \"open\" is not a state of \"pop\""},
        {R"({"animations": {"pop": {"on": {"duration": 1, "tracks": [{"target": "knob", "property": "position", "keys": [[0, [0, 0]]]}]}}},
             "root": {"children": [{"name": "toggle", "animation": "pop"}]}})",
         "root.children[0].animation: state \"on\" of \"pop\" moves \"knob\", which is not a view under \"toggle\""},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "events": [{"time": 2, "name": "End"}]}}}, "root": {}})",
         "animations.pop.appear.events[0].time: event time 2 is after the end of the state (1)"},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "events": [{"time": 0.5}]}}}, "root": {}})",
         "animations.pop.appear.events[0].name: expected a string, found nothing"},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "tracks": [{"property": "opacity", "keys": [[0.5, 1], [0.2, 0]]}]}}}, "root": {}})",
         "animations.pop.appear.tracks[0].keys[1][0]: key times must not decrease"},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "tracks": [{"property": "opacity", "keys": [[0, 2]]}]}}}, "root": {}})",
         "animations.pop.appear.tracks[0].keys[0][1]: 2 is out of range (0 to 1)"},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "tracks": [{"property": "rotation", "keys": [[0, 1]]}]}}}, "root": {}})",
         "animations.pop.appear.tracks[0].property: unknown property \"rotation\""},
        {R"({"animations": {"pop": {"appear": {"duration": 1, "tracks": [{"property": "opacity", "keys": []}]}}}, "root": {}})",
         "animations.pop.appear.tracks[0].keys: a track needs at least one keyframe"},
        {R"({"animations": {"pop": {"appear": {"next": "idle"}}}, "root": {}})",
         "animations.pop: state \"appear\" is followed by \"idle\", which is not a state of this set"},
        {R"({"animations": {"pop": {"a": {"next": "b"}, "b": {"next": "a"}}}, "root": {}})",
         "animations.pop: states from \"a\" follow each other in a cycle that takes no time"},
        {R"({"animations": {"pop": {"a": {"speed": 2}}}, "root": {}})", "animations.pop.a.speed: unknown key"},
    };
    for (const Case& c : cases) {
        // Without a library, only sets in the document itself can be found; that is why the row
        // that names "pop" without defining it fails.
        const ViewLoadResult result = ParseViewLayout(c.json, "t.json", "t");
        EXPECT_FALSE(result.Ok()) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << "error: " << result.error << "\nexpected: " << c.expected;
    }
}

TEST(ViewLoaderTest, FileErrorsSayWhichFileAndWhere) {
    const ViewLoadResult broken = LoadScreen(kResources, "broken");
    EXPECT_FALSE(broken.Ok());
    EXPECT_NE(broken.error.find("broken.json"), std::string::npos) << broken.error;
    // The syntax error in the broken data file has to stay on its fourth line for this to hold.
    EXPECT_NE(broken.error.find("line 4"), std::string::npos) << broken.error;

    const ViewLoadResult missing = LoadScreen(kResources, "nothing_here");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("nothing_here.json: no such file"), std::string::npos) << missing.error;

    // A screen name is a bare name, not a path: separators, spaces and an empty name are refused
    // for the name itself, with a message other than the one for a missing file.
    for (const char* unsafe : {"../panel", "ui/panel", "", "pa nel", "/etc/passwd"}) {
        const ViewLoadResult refused = LoadScreen(kResources, unsafe);
        EXPECT_FALSE(refused.Ok()) << unsafe;
        EXPECT_NE(refused.error.find("is not a screen name"), std::string::npos) << refused.error;
    }
    // LoadViewFile takes a path as it is, so it has to tell a folder from a file on its own.
    const ViewLoadResult folder = LoadViewFile(kResources / "ui");
    EXPECT_NE(folder.error.find("not a file"), std::string::npos) << folder.error;
}

}  // namespace
}  // namespace Quillon::Platform
