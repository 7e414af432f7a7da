/*
 * Measures the content, switches the fitter by that height, then resets the size and rebuilds.
 */
#include "ui/windows/scroll_content_resize_helper.h"

namespace Quillon::Game {

void ScrollContentResizeHelper::UpdateContentSize() {
    Platform::View* content = _content.Get();
    if (content == nullptr) return;
    // Measured before the reset below, which changes this rectangle.
    _fitter->SetEnabled(content->ComputePlacement().localRect.height > kMinFittedHeight);
    content->SetSize(Platform::Vec2{0.0f, 0.0f});
    _fitter->Rebuild();
}

}  // namespace Quillon::Game
