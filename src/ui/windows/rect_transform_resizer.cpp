/*
 * Settles the panel's size once, at construction: both constructors end in Apply, which zeroes the
 * size offset or leaves the panel untouched.
 */
#include "ui/windows/rect_transform_resizer.h"

#include "platform/view_tree.h"

namespace Quillon::Game {

RectTransformResizer::RectTransformResizer(Platform::View& panel) {
    if (const Platform::ViewTree* tree = panel.Tree()) Apply(panel, tree->CanvasWidth(), tree->CanvasHeight());
}

RectTransformResizer::RectTransformResizer(Platform::View& panel, float screenWidth, float screenHeight) {
    Apply(panel, screenWidth, screenHeight);
}

void RectTransformResizer::Apply(Platform::View& panel, float screenWidth, float screenHeight) {
    // The negated tests also reject a NaN or a zero height; 1080 by 1920 gives 0.5625 and is left
    // alone, 1536 by 2048 gives 0.75 and is resized.
    if (!(screenHeight > 0.0f) || !(screenWidth / screenHeight > kWideAspect)) return;
    panel.SetSize(Platform::Vec2{0.0f, 0.0f});
    _resized = true;
}

}  // namespace Quillon::Game
