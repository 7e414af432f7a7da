/*
 * Runs input events through a press state machine: a press picks a receiver, moves update it, and
 * the release with the same pointer id decides whether it was a click. A held press has either a
 * selected control or a captured view with pointer handlers, not both. The focused field outlives
 * the press, so that later text and key events find it. Views are kept as ViewRef and looked up
 * again at each use, because a handler may remove them between events.
 */
#include "platform/input_router.h"

#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

namespace {
bool IsControl(const View& view) { return view.Kind() == ViewKind::Button || view.Kind() == ViewKind::InputField; }
}  // namespace

View* InputRouter::ReceiverFrom(View* hit) {
    for (View* v = hit; v != nullptr; v = v->Parent()) {
        if (IsControl(*v) || v->GetPointerHandlers().Any()) return v;
    }
    return nullptr;
}

View* InputRouter::ReceiverAt(Vec2 point) const { return ReceiverFrom(_tree.HitTest(point)); }

// The field's own flag is asked too: EndEdit may have been called on it directly, while _focused
// still refers to it.
InputFieldView* InputRouter::FocusedField() const noexcept {
    auto* field = _focused.GetAs<InputFieldView>();
    return field != nullptr && field->IsFocused() ? field : nullptr;
}

void InputRouter::Handle(const InputEvent& event) {
    switch (event.type) {
        case InputEventType::PointerDown:
            Down(event);
            break;
        case InputEventType::PointerMove:
            Move(event);
            break;
        case InputEventType::PointerUp:
            Up(event);
            break;
        case InputEventType::TextInput:
            if (auto* field = FocusedField()) field->InsertText(event.text);
            break;
        case InputEventType::KeyDown:
            if (event.key == InputKey::Escape) {
                if (_onBack) {
                    // Runs a copy, so the handler may call SetOnBack without destroying the
                    // function being executed.
                    auto handler = _onBack;
                    handler();
                }
            } else if (auto* field = FocusedField()) {
                if (event.key == InputKey::Backspace) field->Backspace();
                else if (event.key == InputKey::Enter) {
                    if (field->IsMultiline()) field->InsertText("\n");
                    else field->EndEdit();
                }
            }
            break;
    }
}

void InputRouter::Down(const InputEvent& event) {
    if (_pressed) return;  // another pointer while one is held
    _pressed = true;
    _pointerId = event.pointerId;
    _selected.Reset();
    _captured.Reset();

    View* receiver = ReceiverAt(event.position);
    if (receiver != nullptr && IsControl(*receiver)) {
        // A control that fails this leaves both references empty, so the later release finds
        // nothing to act on.
        if (receiver->IsInteractableInHierarchy()) {
            _selected = ViewRef(receiver);
            if (auto* button = dynamic_cast<ButtonView*>(receiver)) button->SetPressed(true);
        }
    }
    // A press anywhere but on the focused field ends its edit.
    if (InputFieldView* field = FocusedField(); field != nullptr && field != _selected.Get()) {
        // Cleared before EndEdit, so a handler it runs already sees no focused field.
        _focused.Reset();
        field->EndEdit();
    }
    if (receiver != nullptr && !IsControl(*receiver)) {
        _captured = ViewRef(receiver);
        if (auto onDown = receiver->GetPointerHandlers().onDown) onDown(event.position);
    }
}

void InputRouter::Move(const InputEvent& event) {
    if (!_pressed || event.pointerId != _pointerId) return;
    if (auto* button = _selected.GetAs<ButtonView>()) {
        // Sliding off the button shows it released; sliding back shows it pressed again.
        button->SetPressed(ReceiverAt(event.position) == button);
    }
    if (View* captured = _captured.Get()) {
        if (auto onMove = captured->GetPointerHandlers().onMove) onMove(event.position);
    }
}

void InputRouter::Up(const InputEvent& event) {
    if (!_pressed || event.pointerId != _pointerId) return;
    _pressed = false;
    // The press is fully cleared before any callback runs, so a click handler that feeds in new
    // events starts from an idle router.
    ViewRef selected = _selected;
    ViewRef captured = _captured;
    _selected.Reset();
    _captured.Reset();

    if (View* control = selected.Get()) {
        auto* button = dynamic_cast<ButtonView*>(control);
        if (button != nullptr) button->SetPressed(false);
        // Asked before Click, which may change the tree; interactability is asked again because it
        // may have changed since the press.
        const bool releasedOnIt = ReceiverAt(event.position) == control && control->IsInteractableInHierarchy();
        if (releasedOnIt) {
            if (button != nullptr) {
                button->Click();
            } else if (auto* field = dynamic_cast<InputFieldView*>(control)) {
                field->Focus();
                _focused = ViewRef(field);
            }
        }
    }
    // No hit test here: the captured view gets the release wherever the pointer ended.
    if (View* view = captured.Get()) {
        if (auto onUp = view->GetPointerHandlers().onUp) onUp(event.position);
    }
}

void InputRouter::Tap(Vec2 point) {
    Handle(InputEvent::Down(point));
    Handle(InputEvent::Up(point));
}

}  // namespace Quillon::Platform
