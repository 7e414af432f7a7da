/*
 * Checks where views end up on the canvas, how they are found, copied and tracked, and what they
 * draw. Layout tests place a view in a tree and compare its screen rectangle, with y growing
 * downwards. Drawing tests share a fixture that plugs a text layout with fixed character widths
 * and a texture source with set picture sizes into the tree, so the draw list can be compared as
 * exact text. Parents own their children, so the raw pointers kept by the tests are valid only
 * while the view lives.
 */
#include "platform/view.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/headless/headless_texture_source.h"
#include "platform/headless/recording_renderer.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {
namespace {

// The caller owns the view until AddChild takes it. Anchors are fractions of the parent and the
// pivot a fraction of the view itself, while position and size are in canvas units.
std::unique_ptr<View> MakeView(std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto v = std::make_unique<View>(std::move(name));
    v->SetAnchors(anchorMin, anchorMax);
    v->SetPivot(pivot);
    v->SetPosition(position);
    v->SetSize(size);
    return v;
}

// Size is added to the stretch between the anchors: from 0 to 1 with -80 gives 1000 - 80 = 920
// across, which a centred pivot puts at 40. Position moves the pivot away from the anchor: in the
// bottom-right row the pivot lands at (990, 1980), and as it is the view's own far corner, the top
// left is (790, 1880).
TEST(ViewLayoutTest, AnchorsPivotPositionAndSizePlaceAView) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    // Parent: the 1000 x 2000 canvas.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
        {"bottom-right, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {790, 1880, 200, 100}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 2000}},
        {"stretch inset by 40 each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}, {40, 40, 920, 1920}},
        {"top bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {0, 0, 1000, 150}},
    };
    for (const Case& c : cases) {
        ViewTree tree(1000, 2000);
        View* v = tree.Root().AddChild(MakeView("v", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size));
        EXPECT_EQ(v->ScreenRect(), c.expected) << c.what;
    }
}

TEST(ViewLayoutTest, OffsetsAreAnotherFormOfPositionAndSize) {
    ViewTree tree(1000, 1000);
    View* v = tree.Root().AddChild(MakeView("v", {0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0}));
    // Offsets are the distances of the view's corners from its two anchors: left 0 + 10, right
    // 1000 - 30 = 970, so 960 wide, and top 20, bottom 960, so 940 high. The uneven pivot shows
    // that the result does not depend on it.
    v->SetOffsets(Vec2{10, 20}, Vec2{-30, -40});
    EXPECT_EQ(v->ScreenRect(), (Rect{10, 20, 960, 940}));
    EXPECT_EQ(v->OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(v->OffsetMax(), (Vec2{-30, -40}));
}

TEST(ViewLayoutTest, ScaleAppliesAboutThePivotToTheWholeSubtree) {
    ViewTree tree(1000, 1000);
    View* panel = tree.Root().AddChild(MakeView("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}));
    View* child = panel->AddChild(MakeView("child", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}));
    panel->SetScale(Vec2{0.5f, 0.5f});
    // Unscaled, the panel spans (300, 400) to (700, 600) around its pivot (500, 500). Halving it
    // keeps that pivot, so the left edge goes from 300 to 400 and the top from 400 to 450.
    EXPECT_EQ(panel->ScreenRect(), (Rect{400, 450, 200, 100}));
    EXPECT_EQ(child->ScreenRect(), (Rect{400, 450, 50, 25})) << "the child shrinks with its parent, towards its pivot";
    // The animation offset moves the view (and its children) without touching its position.
    panel->SetScale(Vec2{1, 1});
    panel->SetAnimationOffset(Vec2{0, 100});
    EXPECT_EQ(panel->Position(), (Vec2{0, 0}));
    EXPECT_EQ(child->ScreenRect(), (Rect{300, 500, 100, 50}));
}

TEST(ViewTreeTest, PathsFindViewsAndNameTheirPlace) {
    ViewTree tree(100, 100);
    View* screen = tree.Root().AddChild(std::make_unique<View>("messages"));
    View* box = screen->AddChild(std::make_unique<View>("box"));
    View* title = box->AddChild(std::make_unique<View>("title"));
    EXPECT_EQ(tree.Find("messages/box/title"), title);
    EXPECT_EQ(screen->Find("box/title"), title);
    // An empty path means the view itself, and the next check shows that doubled or trailing
    // slashes are skipped.
    EXPECT_EQ(screen->Find(""), screen);
    EXPECT_EQ(screen->Find("box//title/"), title);
    EXPECT_EQ(screen->Find("box/nothing"), nullptr);
    EXPECT_EQ(title->Path(), "messages/box/title");
    EXPECT_EQ(title->Tree(), &tree);
    // The returned pointer keeps the box and its title alive, so title may still be used. The box
    // is now the top of its own small tree, which is where the path starts.
    std::unique_ptr<View> detached = screen->RemoveChild(box);
    EXPECT_EQ(title->Tree(), nullptr);
    EXPECT_EQ(title->Path(), "box/title");
    EXPECT_FALSE(title->IsShownInHierarchy()) << "a detached view is not on screen";
}

TEST(ViewTreeTest, CloneCopiesTheSubtreeAndItsAnimatorButNoHandlers) {
    auto set = std::make_shared<AnimationSet>("s");
    set->AddState(AnimationState{"idle", Microseconds{1000}, {}, {}, ""});
    auto button = std::make_unique<ButtonView>("option");
    button->SetPicture("sprites/option");
    button->SetOnClick([] {});
    auto* label = button->AddChild(std::make_unique<TextView>("label"));
    label->SetText("Go");
    // An animator is bound to one view, so a copy of the button needs its own; the set is held by
    // shared pointer and can serve both.
    auto animator = std::make_shared<Animator>(*button, set);
    animator->SetInitialState("idle");
    button->SetAnimator(animator);

    std::unique_ptr<View> copy = button->Clone();
    auto* copied = dynamic_cast<ButtonView*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Picture(), "sprites/option");
    EXPECT_EQ(copied->HandlerCount(), 0u);
    ASSERT_NE(copied->FindAs<TextView>("label"), nullptr);
    EXPECT_EQ(copied->FindAs<TextView>("label")->Text(), "Go");
    ASSERT_NE(copied->GetAnimator(), nullptr);
    EXPECT_NE(copied->GetAnimator(), button->GetAnimator());
    EXPECT_EQ(&copied->GetAnimator()->Set(), &button->GetAnimator()->Set()) << "the states are shared";
    EXPECT_EQ(copied->GetAnimator()->CurrentState(), "idle");
}

TEST(ViewRefTest, KnowsWhenTheViewIsGone) {
    ViewTree tree(100, 100);
    View* v = tree.Root().AddChild(std::make_unique<View>("v"));
    ViewRef ref(v);
    EXPECT_EQ(ref.Get(), v);
    // The returned owner is not kept, so the view is destroyed in this statement and v dangles.
    // From here only the ref may be asked.
    tree.Root().RemoveChild(v);  // dropped at once
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
}

struct DrawFixture : ::testing::Test {
    ViewTree tree{1000, 1000};
    FixedMetricTextLayout text;
    HeadlessTextureSource textures;
    DrawList list;
    void SetUp() override {
        tree.SetTextLayout(&text);
        tree.SetTextureSource(&textures);
        textures.SetPictureSize("sprites/icon", PictureSize{64, 32});
    }
    // Each build replaces the contents of the list, so a test can dump several times and see just
    // the latest state.
    std::string Dump() {
        tree.BuildDrawList(list);
        return DumpDrawList(list);
    }
};

TEST_F(DrawFixture, OpacityMultipliesDownTheTreeAndHiddenOrTransparentSubtreesDrawNothing) {
    auto* panel = tree.Root().AddChild(std::make_unique<ImageView>("panel"));
    panel->SetAnchors({0, 0}, {0, 0});
    panel->SetPivot({0, 0});
    panel->SetSize({100, 100});
    panel->SetColor(Color{255, 0, 0, 255});
    panel->SetOpacity(0.5f);
    auto* icon = panel->AddChild(std::make_unique<ImageView>("icon"));
    icon->SetPicture("sprites/icon");
    icon->SetAnchors({0, 0}, {0, 0});
    icon->SetPivot({0, 0});
    icon->SetSize({64, 32});
    icon->SetOpacity(0.5f);
    // Opacity multiplies into alpha: 255 x 0.5 is rounded to 128 (80 in hex) for the panel, and
    // 255 x 0.25 to 64 (40) for the icon inside it. An image without a picture is drawn as a
    // filled rectangle.
    EXPECT_EQ(Dump(),
              "rect (0,0 100x100) #FF000080\n"
              "picture \"sprites/icon\" (0,0 64x32) tint #FFFFFF40\n");
    icon->Hide();
    EXPECT_EQ(Dump(), "rect (0,0 100x100) #FF000080\n");
    icon->Show();
    panel->SetOpacity(0.0f);
    EXPECT_EQ(Dump(), "");
}

TEST_F(DrawFixture, ClippingContainerLimitsItsChildren) {
    auto clipper = MakeView("scroll", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    clipper->SetClipsChildren(true);
    View* scroll = tree.Root().AddChild(std::move(clipper));
    auto* item = scroll->AddChild(std::make_unique<ImageView>("item"));
    item->SetAnchors({0, 0}, {0, 0});
    item->SetPivot({0, 0});
    item->SetSize({50, 50});
    // The container itself draws nothing. Its rectangle travels as the clip on the child's
    // command, even though the child fits inside it.
    EXPECT_EQ(Dump(), "rect (100,100 50x50) #FFFFFFFF clip (100,100 200x200)\n");
}

TEST_F(DrawFixture, TextIsLaidOutInItsRectangleAlignedAndStyledAndNotRelaidEveryFrame) {
    auto* label = tree.Root().AddChild(std::make_unique<TextView>("label"));
    label->SetAnchors({0, 0}, {0, 0});
    label->SetPivot({0, 0});
    label->SetSize({100, 100});
    label->SetFontSize(10);  // 5 px a character, 12 px a line: 20 characters a line
    label->SetRichText(true);
    label->SetAlign(TextAlign::Center);
    label->SetColor(Color{0, 0, 0, 255});
    label->SetText("Hello <b>brave</b> new world, <color=#FF0000>red</color>");
    // The first line holds "Hello brave new", 15 characters or 75 px, so centring starts it at
    // (100 - 75) / 2 = 12.5; with " world," it would be 22 characters and too long. The second has
    // 10 characters, 50 px, and starts at 25. Tags take no width, and a change of style starts a
    // new command.
    EXPECT_EQ(Dump(),
              "text \"Hello \" default 10 (12.5,0 30x12) #000000FF\n"
              "text \"brave\" default 10 b (42.5,0 25x12) #000000FF\n"
              "text \" new\" default 10 (67.5,0 20x12) #000000FF\n"
              "text \"world, \" default 10 (25,12 35x12) #000000FF\n"
              "text \"red\" default 10 (60,12 15x12) #FF0000FF\n");
    EXPECT_EQ(label->LineCount(), 2u);
    const std::size_t layouts = text.LayoutCount();
    for (int frame = 0; frame < 5; ++frame) tree.BuildDrawList(list);
    EXPECT_EQ(text.LayoutCount(), layouts) << "a still text keeps its layout";
    label->SetText("Changed");
    tree.BuildDrawList(list);
    EXPECT_EQ(text.LayoutCount(), layouts + 1);
}

TEST_F(DrawFixture, NativeSizeTakesThePictureSizeAndKeepsThePivotInPlace) {
    auto* icon = tree.Root().AddChild(std::make_unique<ImageView>("icon"));
    icon->SetPicture("sprites/icon");
    icon->SetSize({10, 10});
    ASSERT_TRUE(icon->SetNativeSize());
    // The view is centred by default, so its middle stays at (500, 500): 500 - 64 / 2 = 468 and
    // 500 - 32 / 2 = 484.
    EXPECT_EQ(icon->ScreenRect(), (Rect{468, 484, 64, 32}));
    icon->SetPicture("sprites/missing");
    EXPECT_FALSE(icon->SetNativeSize());
    EXPECT_EQ(icon->Size(), (Vec2{64, 32}));
}

}  // namespace
}  // namespace Quillon::Platform
