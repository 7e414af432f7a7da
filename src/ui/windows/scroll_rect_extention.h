#pragma once
// A scroll view inside other scroll views that hands them the drags it does not scroll: a drag
// that goes mostly across a direction it cannot scroll (a horizontal drag on a vertical-only
// list, or a vertical one on a horizontal-only row) is passed, from its start through every move
// to its end, to every enclosing view that handles drags (all ancestors, nearest first), and
// this view does not move. Any other drag scrolls this view. The notice that a drag may start
// goes to the ancestors and to this view.

#include <string_view>

#include "ui/windows/scroll_rect.h"

namespace Quillon::Game {

class ScrollRectExtention : public ScrollRect {
public:
    using ScrollRect::ScrollRect;

    void OnInitializePotentialDrag(const PointerDragData& data) override;
    void OnBeginDrag(const PointerDragData& data) override;
    void OnDrag(const PointerDragData& data) override;
    void OnEndDrag(const PointerDragData& data) override;

    // The drag under way is being handed to the enclosing views.
    bool IsRoutingToParent() const noexcept { return _routeToParent; }

private:
    template <class F>
    void ForParents(F&& notify);

    bool _routeToParent = false;
};

}  // namespace Quillon::Game
