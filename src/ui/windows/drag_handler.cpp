/*
 * Turns raw pointer events on a view into drag notices and keeps a process-wide list of which view
 * is handled by whom. A gesture passes through pressed and dragging states, and each notice
 * carries the press point, the current point and a step. The registry is separate: a gesture does
 * not register its handler, and lookups walk up the parent chain.
 */
#include "ui/windows/drag_handler.h"

#include <algorithm>
#include <cmath>

namespace Quillon::Game {

using Platform::Vec2;
using Platform::View;

namespace {

struct Entry {
    Platform::ViewRef view;
    // Kept beside the reference so that a lookup can compare addresses first.
    const View* key;
    IDragHandler* handler;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void DragHandlerRegistry::Register(View& view, IDragHandler& handler) {
    // A handler has at most one entry, so registering it again moves it to the new view.
    Unregister(handler);
    Entries().push_back(Entry{Platform::ViewRef(&view), &view, &handler});
}

void DragHandlerRegistry::Unregister(const IDragHandler& handler) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.handler == &handler; });
}

IDragHandler* DragHandlerRegistry::Find(const View& view) {
    for (const Entry& e : Entries()) {
        // A view destroyed and another made at its address is not the registered one.
        if (e.key == &view && e.view.Get() == &view) return e.handler;
    }
    return nullptr;
}

std::vector<IDragHandler*> DragHandlerRegistry::Ancestors(const View& view) {
    std::vector<IDragHandler*> out;
    for (const View* v = view.Parent(); v != nullptr; v = v->Parent()) {
        if (IDragHandler* handler = Find(*v)) out.push_back(handler);
    }
    return out;
}

DragGesture::DragGesture(View& view, IDragHandler& handler) : _view(&view), _handler(&handler) {
    Platform::PointerHandlers handlers;
    // The callbacks hold this object's address, which is why the destructor has to replace them.
    handlers.onDown = [this](Vec2 p) { Down(p); };
    handlers.onMove = [this](Vec2 p) { Move(p); };
    handlers.onUp = [this](Vec2 p) { Up(p); };
    view.SetPointerHandlers(std::move(handlers));
}

DragGesture::~DragGesture() {
    if (View* view = _view.Get()) view->SetPointerHandlers({});
}

void DragGesture::Down(Vec2 p) {
    _pressed = true;
    _dragging = false;
    _press = p;
    _last = p;
    _handler->OnInitializePotentialDrag(PointerDragData{p, p, Vec2{}});
}

void DragGesture::Move(Vec2 p) {
    if (!_pressed) return;
    if (!_dragging) {
        const Vec2 moved = p - _press;
        // Pressed at (0, 0) and moved to (6, 8), the distance is exactly 10, so the drag begins
        // with delta (6, 8); at (6, 7) it is about 9.2 and nothing is sent.
        if (std::hypot(moved.x, moved.y) < kDragThreshold) return;
        _dragging = true;
        _last = p;
        _handler->OnBeginDrag(PointerDragData{_press, p, moved});
        return;
    }
    const Vec2 delta = p - _last;
    _last = p;
    _handler->OnDrag(PointerDragData{_press, p, delta});
}

void DragGesture::Up(Vec2 p) {
    if (!_pressed) return;
    _pressed = false;
    if (!_dragging) return;
    _dragging = false;
    // A release away from the last move first reports the remaining step, so the deltas add up to
    // the whole path before the end notice.
    if (p != _last) {
        const Vec2 delta = p - _last;
        _last = p;
        _handler->OnDrag(PointerDragData{_press, p, delta});
    }
    _handler->OnEndDrag(PointerDragData{_press, p, Vec2{}});
}

}  // namespace Quillon::Game
