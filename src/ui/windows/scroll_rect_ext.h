#pragma once
// Fades three groups of a screen's header as its list scrolls: bound to the scroll view's value
// change, ChangeValue takes y, the content's vertical position (how far it has scrolled up) plus
// 0.0001; the first group's opacity becomes 1 - y / maxY (held within 0..1), the second's and the
// third's 0 when y is above maxY2 and 1 otherwise.

#include <cstdint>

#include "platform/view.h"
#include "ui/windows/scroll_rect.h"

namespace Quillon::Game {

class ScrollRectExt {
public:
    // The groups may be absent (nullptr). `maxY` and `maxY2` in pixels.
    ScrollRectExt(ScrollRect& scroll, Platform::View* firstGroup, Platform::View* secondGroup,
                  Platform::View* thirdGroup, float maxY, float maxY2);
    ~ScrollRectExt();
    ScrollRectExt(const ScrollRectExt&) = delete;
    ScrollRectExt& operator=(const ScrollRectExt&) = delete;

    // `position` is the scroll's normalized value; the fade follows the content itself.
    void ChangeValue(Platform::Vec2 position);

private:
    ScrollRect* _scroll;
    std::uint64_t _listener = 0;
    Platform::ViewRef _groups[3];
    float _maxY;
    float _maxY2;
};

}  // namespace Quillon::Game
