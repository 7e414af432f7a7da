#pragma once
// Turns pointer and key events into clicks, focus and pointer callbacks on the view tree.
//
// - A press goes to the topmost shown view that blocks raycasts under the point (see
//   ViewTree::HitTest), then up from it to the first view that takes the pointer: a control
//   (button or input field) or a view with pointer handlers. A view that blocks raycasts and
//   takes nothing (a full-screen blocker, a plain picture) swallows the press.
// - A press on a control selects it; the control is not interactable (itself or an ancestor):
//   the press is swallowed. A release clicks the selected button only when the release point
//   hits that same button; releasing elsewhere clicks nothing. A press on a control is never
//   passed to pointer handlers above it, so it is never a swipe.
// - A press that selects nothing other than the focused input field ends its edit; a click on
//   an input field focuses it; typed text and Backspace go to the focused field, Enter ends its
//   edit. Escape calls the back handler.
// - One pointer at a time: while a press is held, other pointers are ignored.

#include <functional>
#include <vector>

#include "platform/input_event.h"
#include "platform/view.h"

namespace Quillon::Platform {

class ViewTree;
class InputFieldView;

class InputRouter {
public:
    explicit InputRouter(ViewTree& tree) : _tree(tree) {}

    void Handle(const InputEvent& event);
    void HandleAll(const std::vector<InputEvent>& events) {
        for (const auto& e : events) Handle(e);
    }

    // The control the held press started on; nullptr when there is none (or it is gone).
    View* SelectedControl() const noexcept { return _selected.Get(); }
    // The view whose pointer handlers took the held press.
    View* PointerTarget() const noexcept { return _captured.Get(); }
    InputFieldView* FocusedField() const noexcept;
    bool IsPressHeld() const noexcept { return _pressed; }

    // The view that would take a press at `point` (a control or a pointer-handling view), or
    // nullptr when the point is swallowed or hits nothing.
    View* ReceiverAt(Vec2 point) const;

    void SetOnBack(std::function<void()> handler) { _onBack = std::move(handler); }

    // A press and a release at one point (what a tap on a phone sends).
    void Tap(Vec2 point);

private:
    void Down(const InputEvent& event);
    void Move(const InputEvent& event);
    void Up(const InputEvent& event);
    static View* ReceiverFrom(View* hit);

    ViewTree& _tree;
    bool _pressed = false;
    int _pointerId = 0;
    ViewRef _selected;
    ViewRef _captured;
    ViewRef _focused;
    std::function<void()> _onBack;
};

}  // namespace Quillon::Platform
