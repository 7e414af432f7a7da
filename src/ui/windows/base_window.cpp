/*
 * Forwards showing and hiding to a view held by reference, and keeps delayed actions in a routine
 * group that ends with the window.
 */
#include "ui/windows/base_window.h"

namespace Quillon::Game {

BaseWindow::BaseWindow(Platform::View& window, Platform::Scheduler& scheduler)
    : _window(&window), _scheduler(&scheduler) {}

BaseWindow::~BaseWindow() { _routines.StopAll(); }

void BaseWindow::Show() {
    if (Platform::View* window = _window.Get()) window->Show();
}

void BaseWindow::Hide() {
    if (Platform::View* window = _window.Get()) window->Hide();
}

bool BaseWindow::IsEnabled() const noexcept {
    const Platform::View* window = _window.Get();
    return window != nullptr && window->IsVisible();
}

void BaseWindow::InitLocalizations() {
    // The controller is optional; without one the fixed texts stay as they are.
    if (_localizationUiController) _localizationUiController->SetLocalizationTexts();
}

Platform::RoutineHandle BaseWindow::DelayedAction(std::function<void()> action, double delay) {
    // The group keeps the routine too, so it is stopped with the window even if the caller drops
    // the handle.
    return _routines.Add(_scheduler->Delay(delay, std::move(action)));
}

void BaseWindow::OnDestroy() { _routines.StopAll(); }

}  // namespace Quillon::Game
