/*
 * Drives the opacity of three views from a scroll's value changes. The constructor subscribes and
 * the destructor unsubscribes, so the scroll must outlive this object; opacities stay as they were
 * until the first change arrives.
 */
#include "ui/windows/scroll_rect_ext.h"

#include <algorithm>

namespace Quillon::Game {

ScrollRectExt::ScrollRectExt(ScrollRect& scroll, Platform::View* firstGroup, Platform::View* secondGroup,
                             Platform::View* thirdGroup, float maxY, float maxY2)
    : _scroll(&scroll), _groups{firstGroup, secondGroup, thirdGroup}, _maxY(maxY), _maxY2(maxY2) {
    _listener = scroll.AddOnValueChanged([this](Platform::Vec2 position) { ChangeValue(position); });
}

ScrollRectExt::~ScrollRectExt() { _scroll->RemoveOnValueChanged(_listener); }

void ScrollRectExt::ChangeValue(Platform::Vec2) {
    // With maxY 200 and a scroll of 50, the first group gets about 0.75. The small addition makes
    // a maxY2 of 0 count as passed even at rest.
    const float y = _scroll->VerticalContentPosition() + 0.0001f;
    // maxY of zero or less: the first group is gone as soon as the content moves at all.
    const float first = _maxY > 0.0f ? std::clamp(1.0f - y / _maxY, 0.0f, 1.0f) : 0.0f;
    if (Platform::View* group = _groups[0].Get()) group->SetOpacity(first);
    const float rest = y > _maxY2 ? 0.0f : 1.0f;
    if (Platform::View* group = _groups[1].Get()) group->SetOpacity(rest);
    if (Platform::View* group = _groups[2].Get()) group->SetOpacity(rest);
}

}  // namespace Quillon::Game
