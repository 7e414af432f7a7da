/*
 * Hands the story tasks their services by turning each bound pointer into a reference at the
 * moment of use. All the accessors go through one checking helper, so a missing service ends as a
 * TaskFailure and not as a null dereference.
 */
#include "tasks/task_context.h"

#include "tasks/task_failure.h"

#include <string>

namespace Quillon::Game {

namespace {

template <class T>
T& Bound(T* service, const char* what) {
    // The text completes the accessor's label: an unbound scheduler reports "no scheduler is bound
    // to the story tasks".
    if (service == nullptr) throw TaskFailure(std::string("no ") + what + " is bound to the story tasks");
    return *service;
}

}  // namespace

IBookRunner& TaskContext::Runner() const { return Bound(_runner, "book runner"); }
IDialogSystem& TaskContext::Dialog() const { return Bound(_dialogSystem, "reading screen"); }
IPlayerManager& TaskContext::Player() const { return Bound(_playerManager, "player manager"); }
ILibraryManager& TaskContext::Library() const { return Bound(_libraryManager, "library manager"); }
ICurrencyWindow& TaskContext::CurrencyWindow() const { return Bound(_currencyWindow, "currency window"); }
ICurrencyPopups& TaskContext::CurrencyPopups() const { return Bound(_currencyPopups, "currency popups window"); }
IRateAppController& TaskContext::RateApp() const { return Bound(_rateApp, "rate-the-app controller"); }
Platform::Scheduler& TaskContext::Scheduler() const { return Bound(_scheduler, "scheduler"); }

}  // namespace Quillon::Game
