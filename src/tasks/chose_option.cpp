#include "tasks/chose_option.h"

#include "tasks/customization_state.h"
#include "tasks/task_base.h"
#include "tasks/task_failure.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

std::shared_ptr<ChoseOption> ChoseOption::Create(TaskContextPtr context, std::string choseId) {
    // The constructor is private, which rules out make_shared. The option must be owned by a
    // shared pointer before weak_from_this can give the later callbacks a usable reference.
    std::shared_ptr<ChoseOption> option(new ChoseOption(std::move(context), std::move(choseId)));
    std::weak_ptr<ChoseOption> weak = option;
    // Action is a member of the option, so a shared capture would make the option own itself and
    // never be freed.
    option->Action = [weak] {
        if (std::shared_ptr<ChoseOption> self = weak.lock()) {
            Guarded(fmt::format("ChoseOption {}", self->ChoseId), [&] { self->Take(); });
        }
    };
    return option;
}

ChoseOption::ChoseOption(TaskContextPtr context, std::string choseId)
    : ChoseId(std::move(choseId)), _context(std::move(context)) {
    if (_context != nullptr && _context->HasBookRunner()) Text = _context->Runner().LookUpBookText(ChoseId);
}

namespace {

// Runs a step of `option` from a callback: a failure is logged as "ChoseOption <id>: failed" (the
// name made only then, so a tap formats nothing) and goes no further.
template <typename Step>
void GuardedOption(const ChoseOption& option, Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        Core::GameLogger::LogError(fmt::format("ChoseOption {}: failed", option.ChoseId), e);
    } catch (...) {
        Core::GameLogger::LogError(fmt::format("ChoseOption {}: failed", option.ChoseId), "unknown failure");
    }
}

}  // namespace

void ChoseOption::Take() {
    if (_context == nullptr) throw TaskFailure("the option was built without a context and cannot be taken");
    TaskContext& context = *_context;
    CustomizationState& look = context.Runner().Customization();
    if (look.OptionIsAvailable(ChoseId)) {
        ExecuteOption();
        return;
    }
    const std::int32_t cost = look.GetOptionCost(ChoseId);
    if (context.Player().Crystals() < cost) {
        context.CurrencyPopups().PopupNotEnoughGems(true);
        return;
    }
    // The answer's callback holds only a weak pointer (small enough to be stored without an
    // allocation); the cost waits here.
    _unlockCost = cost;
    std::weak_ptr<ChoseOption> weak = weak_from_this();
    context.Player().UnlockOption(ChoseId, [weak](UnlockStatus status) {
        if (std::shared_ptr<ChoseOption> self = weak.lock()) {
            GuardedOption(*self, [&] { self->OnUnlocked(status, self->_unlockCost); });
        }
    });
}

void ChoseOption::OnUnlocked(UnlockStatus status, std::int32_t cost) {
    TaskContext& context = *_context;
    switch (status) {
        case UnlockStatus::NotEnoughCurrency:
            context.CurrencyPopups().PopupNotEnoughGems(true);
            return;
        case UnlockStatus::Success:
            if (cost != 0) {
                std::weak_ptr<ChoseOption> weak = weak_from_this();
                context.CurrencyWindow().UpdateGemsTask(
                    -cost,
                    [weak] {
                        if (std::shared_ptr<ChoseOption> self = weak.lock())
                            GuardedOption(*self, [&] { self->ExecuteOption(); });
                    },
                    CurrencyAccrualType::BuyOption);
                return;
            }
            ExecuteOption();
            return;
        case UnlockStatus::Already:
            ExecuteOption();
            return;
        default:
            // Refused for another reason: the choice stays on screen and can be tapped again.
            return;
    }
}

void ChoseOption::ExecuteOption() {
    if (_context == nullptr) throw TaskFailure("the option was built without a context and cannot be taken");
    TaskContext& context = *_context;
    // The choice is recorded first, so tasks that ask for used options can already find it, and it
    // stays recorded if the inner task fails.
    context.Player().MakeChose(context.Library().CurrentBookId(), ChoseId);
    if (InnerTask == nullptr) throw TaskFailure(fmt::format("option {} has no task to run", ChoseId));
    // The option's task runs outside any run of the book runner, so nobody else would report its
    // failure; like the runner with a failing task, report it and go on with the next task
    // rather than leave the reader before a choice whose buttons are gone.
    try {
        InnerTask->Execute();
    } catch (const std::exception& e) {
        Core::GameLogger::LogError(fmt::format("ChoseOption {}: its task failed", ChoseId), e);
        context.Runner().RunNextTaskAuto();
    }
}

}  // namespace Quillon::Game
