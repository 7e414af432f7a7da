#pragma once
// A screen-level window: a view (its `Window`, loaded from resources/ui/<window>.json) that is
// shown or hidden as a whole, the controller that fills its fixed texts, and delayed actions on
// the game's scheduler.
//
// - Show() and Hide() enable and disable the window's view; windows may replace both (a window
//   that animates in, or hides a blocker with itself).
// - A window starts the way its layout has it (our layouts start hidden).
// - DelayedAction runs an action after seconds of game time. Hiding the window does not cancel
//   it; destroying the window does (the action would reach a window that is gone).
// - The window's view belongs to the view tree; if the tree destroys it first, every operation
//   quietly does nothing.

#include <functional>
#include <memory>

#include "platform/routine_handle.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/windows/i_localization_ui_controller.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Game {

class BaseWindow : public Platform::SceneObject {
public:
    BaseWindow(Platform::View& window, Platform::Scheduler& scheduler);
    ~BaseWindow() override;

    virtual void Show();
    virtual void Hide();
    // Whether the window itself is enabled (shown), whatever its parents are.
    bool IsEnabled() const noexcept;

    // Refills the window's fixed texts in the current language.
    virtual void InitLocalizations();

    // Runs `action` once `delay` seconds of game time have passed. The handle stops it early.
    Platform::RoutineHandle DelayedAction(std::function<void()> action, double delay);

    // The window's drawing surface; nullptr once the view tree has destroyed it.
    Platform::View* Window() const noexcept { return _window.Get(); }
    Platform::Scheduler& GetScheduler() const noexcept { return *_scheduler; }

    void SetLocalizationUiController(std::unique_ptr<ILocalizationUiController> controller) noexcept {
        _localizationUiController = std::move(controller);
    }
    ILocalizationUiController* LocalizationUiController() const noexcept { return _localizationUiController.get(); }

protected:
    void OnDestroy() override;

private:
    Platform::ViewRef _window;
    Platform::Scheduler* _scheduler;
    std::unique_ptr<ILocalizationUiController> _localizationUiController;
    RoutineGroup _routines;
};

}  // namespace Quillon::Game
