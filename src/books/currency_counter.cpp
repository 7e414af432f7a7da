/*
 * Runs a crystal change as two chained delays, so that the counter is visible before the balance
 * moves and the caller goes on only afterwards. A change shows the counter but does not hide it
 * again; that is left to CrystalCurrencyShow(false).
 */
#include "books/currency_counter.h"

#include <exception>
#include <fmt/format.h>

#include "core/game_logger.h"
#include "player/player_manager.h"

namespace Quillon::Game {

CurrencyCounter::CurrencyCounter(Platform::Scheduler& scheduler, CrystalIncrement increment)
    : _scheduler(scheduler), _increment(std::move(increment)) {
    if (!_increment) {
        _increment = [](std::int32_t delta, CurrencyAccrualType type) {
            PlayerManager::Instance().IncrementCrystals(delta, type);
        };
    }
}

CurrencyCounter::~CurrencyCounter() { *_alive = false; }

void CurrencyCounter::CrystalCurrencyShow(bool show) {
    if (_shown == show) return;
    // Set before the event, so a handler that reads IsShown() sees the new value.
    _shown = show;
    VisibilityChanged.Invoke(show);
}

void CurrencyCounter::UpdateGemsTask(int delta, std::function<void()> actionAfterComplete,
                                     CurrencyAccrualType currencyAccrualType) {
    if (delta == 0) {
        if (actionAfterComplete) actionAfterComplete();
        return;
    }
    Core::GameLogger::Log(fmt::format("UpdateGemsTask delta={0} type={1}", delta, ToString(currencyAccrualType)));
    CrystalCurrencyShow(true);
    ++_pending;
    // Weak, so that a waiting routine does not keep the flag alive: once the counter is gone it
    // has expired, and the routine returns before touching this.
    std::weak_ptr<bool> alive = _alive;
    _scheduler.Delay(kIncrementDelaySeconds, [this, alive, delta, currencyAccrualType,
                                              after = std::move(actionAfterComplete)]() mutable {
        if (alive.expired()) return;
        try {
            _increment(delta, currencyAccrualType);
        } catch (const std::exception& e) {
            Core::GameLogger::LogError("UpdateGemsTask: the balance could not be changed", e);
        }
        // Starts even when the change failed, so the caller's action still runs. A change started
        // at 10.0 s alters the balance at about 10.1 s and runs the action at about 11.1 s.
        _scheduler.Delay(kAfterIncrementSeconds, [this, alive, after = std::move(after)] {
            if (alive.expired()) return;
            // Lowered before the action, which then no longer counts its own change as pending and
            // may start another.
            --_pending;
            try {
                if (after) after();
            } catch (const std::exception& e) {
                Core::GameLogger::LogError("UpdateGemsTask: the action after the change failed", e);
            }
        });
    });
}

}  // namespace Quillon::Game
