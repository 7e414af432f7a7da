#pragma once
// What the story tasks reach when they run: the book runner, the reading screen, the player
// manager, the library, the currency counter and popups, the rate-the-app controller and the
// scheduler their delays run on. Every task of a chapter holds the same context; its owner (the
// book runner) binds the services as they come into being and unbinds a screen-bound one when
// its screen goes away. A task that reaches a service that is not bound fails (TaskFailure),
// which the runner reports like any failing task.
//
// Nothing here is owned: the bound objects outlive their binding.

#include "tasks/i_book_runner.h"
#include "tasks/i_currency_window.h"
#include "tasks/i_dialog_system.h"
#include "tasks/i_library_manager.h"
#include "tasks/i_player_manager.h"
#include "tasks/i_rate_app_controller.h"

#include "platform/scheduler.h"

#include <memory>

namespace Quillon::Game {

class TaskContext {
public:
    TaskContext() = default;
    TaskContext(const TaskContext&) = delete;
    TaskContext& operator=(const TaskContext&) = delete;

    // ---- binding (nullptr unbinds)
    void SetBookRunner(IBookRunner* runner) noexcept { _runner = runner; }
    void SetDialogSystem(IDialogSystem* dialogSystem) noexcept { _dialogSystem = dialogSystem; }
    void SetPlayerManager(IPlayerManager* playerManager) noexcept { _playerManager = playerManager; }
    void SetLibraryManager(ILibraryManager* libraryManager) noexcept { _libraryManager = libraryManager; }
    void SetCurrencyWindow(ICurrencyWindow* currencyWindow) noexcept { _currencyWindow = currencyWindow; }
    void SetCurrencyPopups(ICurrencyPopups* currencyPopups) noexcept { _currencyPopups = currencyPopups; }
    void SetRateAppController(IRateAppController* rateApp) noexcept { _rateApp = rateApp; }
    void SetScheduler(Platform::Scheduler* scheduler) noexcept { _scheduler = scheduler; }

    // ---- use; each throws TaskFailure when the service is not bound
    IBookRunner& Runner() const;
    IDialogSystem& Dialog() const;
    IPlayerManager& Player() const;
    ILibraryManager& Library() const;
    ICurrencyWindow& CurrencyWindow() const;
    ICurrencyPopups& CurrencyPopups() const;
    IRateAppController& RateApp() const;
    Platform::Scheduler& Scheduler() const;

    bool HasBookRunner() const noexcept { return _runner != nullptr; }
    bool HasDialogSystem() const noexcept { return _dialogSystem != nullptr; }

private:
    IBookRunner* _runner = nullptr;
    IDialogSystem* _dialogSystem = nullptr;
    IPlayerManager* _playerManager = nullptr;
    ILibraryManager* _libraryManager = nullptr;
    ICurrencyWindow* _currencyWindow = nullptr;
    ICurrencyPopups* _currencyPopups = nullptr;
    IRateAppController* _rateApp = nullptr;
    Platform::Scheduler* _scheduler = nullptr;
};

using TaskContextPtr = std::shared_ptr<TaskContext>;

}  // namespace Quillon::Game
