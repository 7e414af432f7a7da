// Fitting a window laid out for the phone's upright canvas to the canvas it is shown on: its
// content shrinks and moves onto the canvas, its shade or background keeps covering the canvas
// exactly, and where the content already fits nothing moves.

#include "ui/accounts/account_window_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/view_loader.h"
#include "platform/view_tree.h"

namespace Quillon::Game {
namespace {

using Platform::Rect;

// A popup: a shade over the canvas and a panel of `size` at the vertical anchor `y`, placed
// `dy` below it.
std::string Popup(float width, float height, float y, float dy) {
    return R"({"root": {"name": "popup", "anchor": "stretch", "size": [0, 0], "children": [
      {"type": "image", "name": "shade", "anchor": "stretch", "size": [0, 0], "color": "#00000080"},
      {"type": "image", "name": "panel", "anchor": [0.5, )" +
           std::to_string(y) + R"(], "position": [0, )" + std::to_string(dy) + R"(], "size": [)" +
           std::to_string(width) + ", " + std::to_string(height) + R"(],
       "children": [{"type": "button", "name": "ok", "anchor": [0.5, 1], "pivot": [0.5, 1], "size": [300, 100]}]}]}})";
}

bool Inside(const Rect& r, const Rect& region, float tolerance = 0.5f) {
    return r.x >= region.x - tolerance && r.y >= region.y - tolerance && r.Right() <= region.Right() + tolerance &&
           r.Bottom() <= region.Bottom() + tolerance;
}

bool Same(const Rect& a, const Rect& b, float tolerance = 0.5f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

std::string Describe(const Rect& r) {
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + "]";
}

TEST(FitContentToCanvasTest, PopupsShrinkOrMoveOntoTheCanvasAndTheirShadeStillCoversIt) {
    const struct {
        const char* name;
        float canvasWidth, canvasHeight;
        float panelWidth, panelHeight, anchorY, dy;
        float scale;  // the popup's scale afterwards
    } cases[] = {
        {"fits upright: untouched", 1080, 1920, 900, 980, 0.42f, 0, 1.0f},
        {"fits landscape once moved down", 1920, 1080, 900, 980, 0.42f, 0, 1.0f},
        {"taller than a landscape canvas", 1920, 1080, 920, 1560, 0.5f, 0, 1000.0f / 1560.0f},
        {"taller and placed low", 1920, 1080, 920, 1360, 0.5f, 50, 1000.0f / 1360.0f},
        {"wider than the canvas", 800, 1280, 900, 600, 0.5f, 0, 720.0f / 900.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ViewTree tree(c.canvasWidth, c.canvasHeight);
        Platform::ViewLoadResult loaded =
            Platform::ParseViewLayout(Popup(c.panelWidth, c.panelHeight, c.anchorY, c.dy), "popup.json", "popup");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        Platform::View* popup = tree.Root().AddChild(std::move(loaded.root));
        const Rect before = popup->Find("panel")->ScreenRect();

        FitContentToCanvas(popup, {"panel"}, {"shade"});
        const Rect canvas = tree.CanvasRect();
        const Rect region{kCanvasMargin, kCanvasMargin, canvas.width - 2 * kCanvasMargin, canvas.height - 2 * kCanvasMargin};
        const Rect panel = popup->Find("panel")->ScreenRect();
        EXPECT_NEAR(popup->Scale().y, c.scale, 1e-4);
        EXPECT_TRUE(Inside(panel, region)) << Describe(panel);
        EXPECT_TRUE(Inside(popup->Find("panel/ok")->ScreenRect(), region));
        EXPECT_TRUE(Same(popup->Find("shade")->ScreenRect(), canvas)) << Describe(popup->Find("shade")->ScreenRect());
        if (Inside(before, region)) {
            EXPECT_TRUE(Same(panel, before)) << "a panel that fits stays where it was";
        }

        // Fitting again (the window shown once more) starts over and lands in the same place.
        FitContentToCanvas(popup, {"panel"}, {"shade"});
        EXPECT_TRUE(Same(popup->Find("panel")->ScreenRect(), panel));
        EXPECT_TRUE(Same(popup->Find("shade")->ScreenRect(), canvas));
    }
}

TEST(FitContentToCanvasTest, ContentGoesIntoTheRegionGivenAndWithoutContentNothingMoves) {
    Platform::ViewTree tree(1920, 1080);
    Platform::ViewLoadResult loaded = Platform::ParseViewLayout(Popup(600, 700, 0.5f, 0), "popup.json", "popup");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    Platform::View* popup = tree.Root().AddChild(std::move(loaded.root));
    const Rect top{40, 40, 1840, 450};
    FitContentToRegion(popup, {"panel"}, {"shade"}, top);
    EXPECT_NEAR(popup->Scale().y, 450.0f / 700.0f, 1e-4);
    EXPECT_TRUE(Inside(popup->Find("panel")->ScreenRect(), top)) << Describe(popup->Find("panel")->ScreenRect());

    FitContentToCanvas(popup, {"no_such_view"}, {"shade"});
    EXPECT_FLOAT_EQ(popup->Scale().y, 1.0f);
    EXPECT_TRUE(Same(popup->ScreenRect(), tree.CanvasRect()));
    FitContentToCanvas(nullptr, {"panel"}, {"shade"});  // nothing to fit: no crash
}

}  // namespace
}  // namespace Quillon::Game
