#pragma once
// What an input source reports: pointer presses, moves and releases in canvas pixels (the
// backend maps window pixels to the canvas), typed text, and the few keys the game reacts to.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace Quillon::Platform {

enum class InputEventType : std::uint8_t { PointerDown, PointerMove, PointerUp, TextInput, KeyDown };

// Keys the client handles; everything else arrives as Other and is ignored.
enum class InputKey : std::uint8_t { Other, Backspace, Enter, Escape };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vec2 position;            // pointer events
    int pointerId = 0;        // pointer events; 0 is the mouse or the first finger
    std::string text;         // TextInput: UTF-8
    InputKey key = InputKey::Other;  // KeyDown

    static InputEvent Down(Vec2 p, int id = 0) { return {InputEventType::PointerDown, p, id, {}, InputKey::Other}; }
    static InputEvent Move(Vec2 p, int id = 0) { return {InputEventType::PointerMove, p, id, {}, InputKey::Other}; }
    static InputEvent Up(Vec2 p, int id = 0) { return {InputEventType::PointerUp, p, id, {}, InputKey::Other}; }
    static InputEvent Text(std::string utf8) { return {InputEventType::TextInput, {}, 0, std::move(utf8), InputKey::Other}; }
    static InputEvent Key(InputKey k) { return {InputEventType::KeyDown, {}, 0, {}, k}; }
};

class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Appends the events that arrived since the last call, oldest first.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace Quillon::Platform
