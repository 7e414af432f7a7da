#pragma once
// Finishes a background's cross-dissolve: the front picture has faded in over the back one, and
// at the end of "foreground_show" the back picture takes the front one, so both hold the new
// picture and the next dissolve starts from it.

#include "platform/view.h"

namespace Quillon::Game {

class ForeGroundController {
public:
    // `background` and `foreground` are the background view's two pictures.
    ForeGroundController(Platform::View* background, Platform::View* foreground)
        : _background(background), _foreground(foreground) {}

    // The event at the end of "foreground_show".
    void ForegroundShowDone_AnimEvent();

private:
    Platform::ViewRef _background;
    Platform::ViewRef _foreground;
};

}  // namespace Quillon::Game
