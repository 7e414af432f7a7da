#pragma once
// The main preloader: a window shown over everything during long operations (start-up, a
// chapter loading, an error message on its way). It is a plain window; its layout
// (resources/ui/preloader_window.json) gives it a full-screen shade that swallows input and a
// looping spinner.

#include "ui/windows/base_window.h"

namespace Quillon::Game {

class PreloaderWindow : public BaseWindow {
public:
    using BaseWindow::BaseWindow;
};

}  // namespace Quillon::Game
