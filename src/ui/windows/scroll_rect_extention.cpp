/*
 * Decides at the start of a drag who receives it, this scroll or its ancestors, and holds to that
 * choice until the drag ends. The choice lives in _routeToParent, which OnDrag and OnEndDrag read,
 * so one drag is not split between receivers.
 */
#include "ui/windows/scroll_rect_extention.h"

#include <cmath>

namespace Quillon::Game {

template <class F>
void ScrollRectExtention::ForParents(F&& notify) {
    const Platform::View* scroll = ScrollView();
    if (scroll == nullptr) return;
    for (IDragHandler* parent : DragHandlerRegistry::Ancestors(*scroll)) notify(*parent);
}

void ScrollRectExtention::OnInitializePotentialDrag(const PointerDragData& data) {
    ForParents([&](IDragHandler& parent) { parent.OnInitializePotentialDrag(data); });
    ScrollRect::OnInitializePotentialDrag(data);
}

void ScrollRectExtention::OnBeginDrag(const PointerDragData& data) {
    const float across = std::fabs(data.delta.x);
    const float along = std::fabs(data.delta.y);
    // On a vertical-only list a delta of (12, 5) goes to the ancestors and (5, 12) scrolls here.
    // The comparisons are strict, so an exact diagonal stays with this view.
    _routeToParent = (!Horizontal() && across > along) || (!Vertical() && along > across);
    if (_routeToParent) {
        ForParents([&](IDragHandler& parent) { parent.OnBeginDrag(data); });
    } else {
        ScrollRect::OnBeginDrag(data);
    }
}

void ScrollRectExtention::OnDrag(const PointerDragData& data) {
    if (_routeToParent) {
        ForParents([&](IDragHandler& parent) { parent.OnDrag(data); });
    } else {
        ScrollRect::OnDrag(data);
    }
}

void ScrollRectExtention::OnEndDrag(const PointerDragData& data) {
    if (_routeToParent) {
        ForParents([&](IDragHandler& parent) { parent.OnEndDrag(data); });
    } else {
        ScrollRect::OnEndDrag(data);
    }
    // Cleared only after the branch above has used it, so the ancestors still get their end
    // notice.
    _routeToParent = false;
}

}  // namespace Quillon::Game
