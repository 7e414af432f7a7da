#pragma once
// Keeps a scroll list's content sized to its items: UpdateContentSize() enables the content's
// size fitter only while the content is taller than 20 pixels, then zeroes the content's size
// offset (its rectangle becomes its anchor rectangle) and rebuilds its layout at once, so an
// enabled fitter sets the height to the items' and a disabled one leaves the anchor height.

#include "platform/view.h"
#include "ui/windows/content_size_fitter.h"

namespace Quillon::Game {

class ScrollContentResizeHelper {
public:
    static constexpr float kMinFittedHeight = 20.0f;

    ScrollContentResizeHelper(Platform::View& content, ContentSizeFitter& fitter)
        : _content(&content), _fitter(&fitter) {}

    void UpdateContentSize();

private:
    Platform::ViewRef _content;
    ContentSizeFitter* _fitter;
};

}  // namespace Quillon::Game
