/*
 * Drains SDL's event queue and turns each event into at most one input event, or into a change of
 * the quit or pause state kept here. Poll hands the events to Translate in order and appends to
 * the caller's list without clearing it. Pause changes go out at once through the handler, while a
 * quit request stays set for the caller to ask about.
 */
#include "platform/sdl/sdl_event_pump.h"

#include <SDL.h>

namespace Quillon::Platform {

void SdlEventPump::Poll(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Translate(event, events);
}

void SdlEventPump::Pause(bool paused) {
    // Minimising a window and entering the background can both report a pause. The handler hears
    // changes alone, so two trues in a row call it once.
    if (paused == _paused) return;
    _paused = paused;
    if (_onPause) _onPause(paused);
}

void SdlEventPump::Translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    switch (event.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) Pause(true);
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED) Pause(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                _buttonDown = true;
                events.push_back(InputEvent::Down(Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts after a press seen here, so a stray one, such as from a press that
            // began outside the window, adds no Up event.
            if (event.button.button == SDL_BUTTON_LEFT && _buttonDown) {
                _buttonDown = false;
                events.push_back(InputEvent::Up(Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            }
            break;
        case SDL_MOUSEMOTION:
            events.push_back(InputEvent::Move(Vec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            break;
        case SDL_TEXTINPUT:
            events.push_back(InputEvent::Text(event.text.text));
            break;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    events.push_back(InputEvent::Key(InputKey::Backspace));
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    events.push_back(InputEvent::Key(InputKey::Enter));
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    events.push_back(InputEvent::Key(InputKey::Escape));
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace Quillon::Platform
