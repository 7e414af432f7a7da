#pragma once
// The modal overlay shown while a game-server call is in flight: a full-screen backdrop that
// takes every tap, and a spinner. Laid out in resources/ui/web_request_loader.json:
//   backdrop   full-screen picture; keeps its colour, alpha 0.4 with the spinner, 0 without
//   spinner    the looping dots
//
// Show(false) is the invisible blocker: nothing to see, but input is still held. Shows and hides
// are not counted: one Hide() closes the overlay whatever number of Show() calls came before.

#include "platform/view.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class WebRequestLoader : public BaseWindow {
public:
    static constexpr float kBackdropAlphaWithLoader = 0.4F;

    WebRequestLoader(Platform::View& window, Platform::Scheduler& scheduler);

    void Show() override { Show(true); }
    void Show(bool withLoader);
    void Hide() override;

    Platform::View* Spinner() const noexcept { return _spinner.Get(); }
    Platform::View* Backdrop() const noexcept { return _backdrop.Get(); }

private:
    Platform::ViewRef _spinner;
    Platform::ViewRef _backdrop;
};

}  // namespace Quillon::Game
