#pragma once
// The window's input: SDL's events turned into the frame loop's input events. The left mouse
// button (and a touch, which SDL reports as the mouse) presses, moves and releases; typed text
// arrives as text; Backspace, Enter and Escape (or a phone's back key) as keys. Positions are
// canvas pixels: the window renderer's logical size makes SDL map them.
//
// Besides input the pump notices the end of the program (the window closed) and the application
// going to the background and back (minimised and restored), which it reports to a handler.

#include <functional>
#include <vector>

#include "platform/input_event.h"

union SDL_Event;

namespace Quillon::Platform {

class SdlEventPump final : public IInputSource {
public:
    void Poll(std::vector<InputEvent>& events) override;

    // Translates one SDL event; exposed for tests, which push their own events.
    void Translate(const SDL_Event& event, std::vector<InputEvent>& events);

    bool QuitRequested() const noexcept { return _quit; }
    void RequestQuit() noexcept { _quit = true; }
    // Called with true when the application goes to the background, false when it comes back.
    void SetOnPause(std::function<void(bool)> handler) { _onPause = std::move(handler); }

private:
    void Pause(bool paused);

    bool _quit = false;
    bool _paused = false;
    bool _buttonDown = false;
    std::function<void(bool)> _onPause;
};

}  // namespace Quillon::Platform
