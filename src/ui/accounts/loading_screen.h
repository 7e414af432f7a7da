#pragma once
// The loading screen start-up shows from launch to the library (resources/ui/loading_screen.json):
// the game's art, its title and the line under the progress bar saying which step runs
// ("loading_step_<step>"). The progress bar itself is the download progress window above it.

#include <string_view>

#include "ui/windows/base_window.h"

namespace Quillon::Game {

class LoadingScreen final : public BaseWindow {
public:
    LoadingScreen(Platform::View& window, Platform::Scheduler& scheduler);

    // Shows the window fitted to the canvas: on a landscape one the art (emblem, title, tagline)
    // shrinks into the space above the loading dots and the night town is the wide one.
    void Show() override;

    // Shows the text of "loading_step_<step>" ("config", "texts", "consent", "sign_in", "player",
    // "photos", "library").
    void SetStep(std::string_view step);
    void InitLocalizations() override;
    const std::string& Step() const noexcept { return _step; }

private:
    std::string _step;
};

}  // namespace Quillon::Game
