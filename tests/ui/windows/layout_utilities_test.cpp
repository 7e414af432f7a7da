// The scroll views and the layout helpers, over the project's own minimal scroll model, with
// drags fed as pointer events through the input router.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input_event.h"
#include "platform/text_view.h"
#include "ui/windows/content_size_fitter.h"
#include "ui/windows/rect_transform_resizer.h"
#include "ui/windows/scroll_content_resize_helper.h"
#include "ui/windows/scroll_rect.h"
#include "ui/windows/scroll_rect_ext.h"
#include "ui/windows/scroll_rect_extention.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

using Platform::InputEvent;
using Platform::Vec2;
using Platform::View;

// The row sits 100 px into the list, which starts 200 px down the canvas: its middle is y = 450.
constexpr Vec2 kOnRow{540, 450};
// Just past the drag threshold.
constexpr float kFirstMove = DragGesture::kDragThreshold + 1.0f;
// The expected offsets below subtract a literal 11, so a changed drag threshold stops the build
// here instead of failing the scroll tests with puzzling numbers.
static_assert(kFirstMove == 11.0f);

// Logs the callbacks by name in the order they arrive, so a test can compare a whole drag with a
// list of words.
class RecordingDragHandler final : public IDragHandler {
public:
    void OnInitializePotentialDrag(const PointerDragData&) override { calls.push_back("init"); }
    void OnBeginDrag(const PointerDragData&) override { calls.push_back("begin"); }
    void OnDrag(const PointerDragData&) override { calls.push_back("drag"); }
    void OnEndDrag(const PointerDragData&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class ScrollTest : public Testing::WindowsTest {
protected:
    // The row lies inside the list's content, so a press on it can concern both scroll views. The
    // list is left free vertically and the row horizontally; the hand-over tests depend on these
    // crossed axes.
    void SetUp() override {
        WindowsTest::SetUp();
        screen = &AddTestLayout("scroll_screen.json");
        View& listView = *screen->Find("list");
        list = std::make_unique<ScrollRect>(listView, listView, *listView.Find("content"));
        list->SetHorizontal(false);
        View& rowView = *screen->Find("list/content/row");
        row = std::make_unique<ScrollRectExtention>(rowView, rowView, *rowView.Find("row_content"));
        row->SetVertical(false);
        world.Frame(0.0);
    }
    // Both scroll views stand on views of the test's tree, so they go before the base class tears
    // down; as fixture members they would otherwise live until after TearDown.
    void TearDown() override {
        row.reset();
        list.reset();
        WindowsTest::TearDown();
    }

    // A press at `from`; a first move of kFirstMove pixels towards `to`, past the drag threshold
    // (the drag begins there); `steps` even moves on to `to`; a release there. What the content
    // follows is the way from the first move to `to`.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        // The points must lie at least 11 px apart: equal points would divide by zero below, and a
        // shorter way would put the first move beyond `to`. From y = 1100 to y = 600 the first
        // move lands on 1089, and four steps of 122.25 end on 600.
        const Vec2 way = to - from;
        const float length = std::hypot(way.x, way.y);
        const Vec2 start = from + way * (kFirstMove / length);
        world.Input().Push(InputEvent::Down(from));
        world.Input().Push(InputEvent::Move(start));
        for (int i = 1; i <= steps; ++i) {
            // Without the casts this would be an integer division, giving 0 until the last step.
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            world.Input().Push(InputEvent::Move(start + (to - start) * k));
        }
        world.Input().Push(InputEvent::Up(to));
        world.Frame(0.02);
    }

    View* screen = nullptr;
    std::unique_ptr<ScrollRect> list;
    std::unique_ptr<ScrollRectExtention> row;
};

TEST_F(ScrollTest, DragMovesTheContentWithinItsBounds) {
    EXPECT_EQ(list->MaxOffset(), (Vec2{0, 2000}));
    std::vector<Vec2> reported;
    list->AddOnValueChanged([&](Vec2 value) { reported.push_back(value); });

    Drag(Vec2{540, 1100}, Vec2{540, 600});  // on the list below the row, upwards
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 500.0f - 11.0f) << "the drag starts after the threshold";
    EXPECT_FLOAT_EQ(screen->Find("list/content")->ScreenRect().y, 200.0f - 489.0f);
    ASSERT_FALSE(reported.empty());
    // The normalized position runs from 1 at the top to 0 at the maximum offset of 2000, so 489 px
    // gives 0.7555.
    EXPECT_FLOAT_EQ(reported.back().y, 1.0f - 489.0f / 2000.0f);

    list->SetContentOffset(Vec2{0, 5000});
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 2000.0f);
    EXPECT_FLOAT_EQ(list->NormalizedPosition().y, 0.0f);
    Drag(Vec2{540, 300}, Vec2{540, 1190}, 8);  // far down: back to the top, no further
    // The finger moves 890 px down, 11 of them spent on the threshold, so the offset falls from
    // 2000 to 1121.
    EXPECT_FLOAT_EQ(list->ContentOffset().y, 2000.0f - 879.0f);
    list->SetContentOffset(Vec2{-50, -50});
    EXPECT_EQ(list->ContentOffset(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(list->NormalizedPosition().y, 1.0f);
}

TEST_F(ScrollTest, ShortPressIsNoDrag) {
    // The two moves end 5 px and about 9.2 px from the press, both under the threshold of 10.
    world.Input().Push(InputEvent::Down(kOnRow));
    world.Input().Push(InputEvent::Move(Vec2{kOnRow.x + 3, kOnRow.y - 4}));
    world.Input().Push(InputEvent::Move(Vec2{kOnRow.x + 6, kOnRow.y - 7}));
    world.Input().Push(InputEvent::Up(Vec2{kOnRow.x + 6, kOnRow.y - 7}));
    world.Frame(0.02);
    EXPECT_EQ(list->ContentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(row->ContentOffset(), (Vec2{0, 0}));
}

TEST_F(ScrollTest, VerticalDragOnAHorizontalRowScrollsTheEnclosingList) {
    RecordingDragHandler screenHandler;
    // The handler sits on the screen, above the list, so its log shows whether the hand-over goes
    // on past the nearest enclosing scroll view.
    DragHandlerRegistry::Register(*screen, screenHandler);

    Drag(kOnRow, Vec2{kOnRow.x + 20, kOnRow.y - 210});
    EXPECT_EQ(row->ContentOffset(), (Vec2{0, 0})) << "the row does not move";
    // The way (20, -210) is about 210.95 px long, so the threshold uses up 10.95 px of its
    // vertical part and the list scrolls about 199.05.
    EXPECT_NEAR(list->ContentOffset().y, 210.0f - 210.0f * 11.0f / std::hypot(20.0f, 210.0f), 1e-3);
    EXPECT_FALSE(row->IsRoutingToParent()) << "the hand-over ends with the drag";
    // Every enclosing handler gets the whole drag, from the notice on.
    ASSERT_GE(screenHandler.calls.size(), 4u);
    EXPECT_EQ(screenHandler.calls.front(), "init");
    EXPECT_EQ(screenHandler.calls[1], "begin");
    EXPECT_EQ(screenHandler.calls.back(), "end");
    DragHandlerRegistry::Unregister(screenHandler);
}

TEST_F(ScrollTest, HorizontalDragOnTheRowScrollsOnlyTheRow) {
    RecordingDragHandler screenHandler;
    DragHandlerRegistry::Register(*screen, screenHandler);

    Drag(kOnRow, Vec2{kOnRow.x - 400, kOnRow.y + 30});
    // Sideways movement outweighs the 30 px down, so the row keeps the drag: 400 px less 10.97 for
    // the threshold gives about 389.03. Moving left raises the offset.
    EXPECT_NEAR(row->ContentOffset().x, 400.0f - 400.0f * 11.0f / std::hypot(400.0f, 30.0f), 1e-3);
    EXPECT_EQ(row->ContentOffset().y, 0.0f);
    EXPECT_EQ(list->ContentOffset(), (Vec2{0, 0}));
    EXPECT_EQ(screenHandler.calls, (std::vector<std::string>{"init"})) << "ancestors only hear that a drag may start";
    // The handler is a local of this test, so it has to leave the registry before it goes out of
    // scope.
    DragHandlerRegistry::Unregister(screenHandler);
}

TEST_F(ScrollTest, HeaderFadesWithTheListsPosition) {
    ScrollRectExt fade(*list, screen->Find("header_title"), screen->Find("header_left"), screen->Find("header_right"),
                       200.0f, 50.0f);
    struct Case {
        float offset;
        float first;
        float others;
    };
    // The title fades evenly over the first 200 px and stays at 0 beyond: 40 px gives 1 - 40 / 200
    // = 0.8. The side views switch at once, shown below 50 px and gone from 50 on. The last row
    // goes back to 0, so the views must also return.
    const Case cases[] = {{100, 0.5f, 0}, {40, 0.8f, 1}, {50, 0.75f, 0}, {400, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        list->SetContentOffset(Vec2{0, c.offset});
        EXPECT_NEAR(screen->Find("header_title")->Opacity(), c.first, 1e-4);
        EXPECT_EQ(screen->Find("header_left")->Opacity(), c.others);
        EXPECT_EQ(screen->Find("header_right")->Opacity(), c.others);
    }
}

TEST_F(ScrollTest, FadeFollowsADragThroughTheValueChange) {
    ScrollRectExt fade(*list, screen->Find("header_title"), nullptr, nullptr, 1000.0f, 50.0f);
    // Of the 511 px travelled, 500 scroll the list, which is half of the 1000 px fade. The side
    // views may be null.
    Drag(Vec2{540, 1100}, Vec2{540, 589});
    EXPECT_NEAR(screen->Find("header_title")->Opacity(), 0.5f, 1e-4);
}

class LayoutHelpersTest : public Testing::WindowsTest {
protected:
    // A list content hanging from the top of a 1000 px viewport, holding two items and a text.
    View& MakeContent(float height) {
        auto viewport = std::make_unique<View>("viewport");
        viewport->SetSize(Vec2{1080, 1000});
        View* vp = world.Tree().Root().AddChild(std::move(viewport));
        auto content = std::make_unique<View>("content");
        // These anchors span the viewport's width but have no height, so a size of (0, height)
        // means full width and exactly that height.
        content->SetAnchors(Vec2{0, 0}, Vec2{1, 0});
        content->SetPivot(Vec2{0.5f, 0});
        content->SetSize(Vec2{0, height});
        View* c = vp->AddChild(std::move(content));
        auto item = [&](const char* name, float y, float h) {
            auto v = std::make_unique<View>(name);
            v->SetAnchors(Vec2{0.5f, 0}, Vec2{0.5f, 0});
            v->SetPivot(Vec2{0.5f, 0});
            v->SetPosition(Vec2{0, y});
            v->SetSize(Vec2{1000, h});
            return c->AddChild(std::move(v));
        };
        item("first", 0, 200);
        // The lower edge of this item, 250 + 300 = 550, is the height the fitted content must
        // reach.
        item("second", 250, 300);
        return *c;
    }
    // Reads the height after layout, because Size() is an offset from the anchor rectangle and
    // need not equal it.
    static float Height(const View& v) { return v.ComputePlacement().localRect.height; }
};

TEST_F(LayoutHelpersTest, TallContentIsFittedToItsItems) {
    View& content = MakeContent(300);
    ContentSizeFitter fitter(content);
    // Switched off first, so that finding it enabled afterwards proves the helper did it.
    fitter.SetEnabled(false);
    ScrollContentResizeHelper helper(content, fitter);
    helper.UpdateContentSize();
    EXPECT_TRUE(fitter.IsEnabled());
    EXPECT_EQ(content.Size().x, 0.0f) << "the size offset was zeroed";
    EXPECT_FLOAT_EQ(Height(content), 550.0f);

    // A text that needs more lines than its box makes the content taller.
    auto text = std::make_unique<Platform::TextView>("note");
    text->SetAnchors(Vec2{0.5f, 0}, Vec2{0.5f, 0});
    text->SetPivot(Vec2{0.5f, 0});
    text->SetPosition(Vec2{0, 600});
    text->SetSize(Vec2{100, 20});
    text->SetFontSize(10);  // 20 characters a line, 12 px a line
    text->SetText(std::string(100, 'x'));
    content.AddChild(std::move(text));
    helper.UpdateContentSize();
    // 100 characters at 20 a line make 5 lines of 12 px, so the text ends at 660 although its box
    // is 20 px high.
    EXPECT_FLOAT_EQ(Height(content), 600.0f + 5 * 12.0f);

    // Hidden items take no room.
    content.Find("note")->Hide();
    helper.UpdateContentSize();
    EXPECT_FLOAT_EQ(Height(content), 550.0f);
}

TEST_F(LayoutHelpersTest, ContentOfTwentyPixelsOrLessIsNotFitted) {
    // 20 itself belongs to the range that is not fitted; 5 lies well inside it.
    for (float height : {20.0f, 5.0f}) {
        SCOPED_TRACE(height);
        View& content = MakeContent(height);
        ContentSizeFitter fitter(content);
        ScrollContentResizeHelper helper(content, fitter);
        helper.UpdateContentSize();
        EXPECT_FALSE(fitter.IsEnabled());
        EXPECT_EQ(content.Size(), (Vec2{0, 0}));
        EXPECT_FLOAT_EQ(Height(content), 0.0f) << "the anchor rectangle's height";
        // Empties the root so that the next height starts without the previous viewport.
        world.Tree().Root().RemoveAllChildren();
    }
}

TEST_F(LayoutHelpersTest, PanelFillsItsParentOnlyOnWideScreens) {
    struct Case {
        float width;
        float height;
        bool resized;
    };
    // What decides is width divided by height: 1200 / 2000 = 0.6 is still left alone, while 1201 /
    // 2000 = 0.6005 is resized. A height of 0 has no ratio and must leave the panel as it was.
    const Case cases[] = {{1080, 1920, false}, {1200, 2000, false}, {1201, 2000, true}, {1536, 2048, true},
                          {1920, 1080, true},  {1080, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        View panel("panel");
        panel.SetAnchors(Vec2{0, 0}, Vec2{1, 1});
        panel.SetSize(Vec2{-120, -200});
        RectTransformResizer resizer(panel, c.width, c.height);
        EXPECT_EQ(resizer.Resized(), c.resized);
        EXPECT_EQ(panel.Size(), c.resized ? (Vec2{0, 0}) : (Vec2{-120, -200}));
    }
}

TEST_F(LayoutHelpersTest, ResizerReadsTheCanvasOfItsTree) {
    auto panel = std::make_unique<View>("panel");
    panel->SetSize(Vec2{-50, -50});
    View* p = world.Tree().Root().AddChild(std::move(panel));
    EXPECT_FALSE(RectTransformResizer(*p).Resized()) << "1080 x 1920 is a phone held upright";
    world.Tree().SetCanvasSize(1536, 2048);
    // The resizer does its work while being constructed, so a changed canvas needs a new one. The
    // ratio is now 0.75, up from 0.5625.
    EXPECT_TRUE(RectTransformResizer(*p).Resized());
    EXPECT_EQ(p->Size(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace Quillon::Game
