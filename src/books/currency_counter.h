#pragma once
// The crystal counter shown over the reading and library screens (`CurrencyBottomWindow`) as the
// story uses it, without its views: whether it is shown, and the animated crystal change every
// other part goes through so that the change is seen before the caller goes on. The counter's
// views (its texts and their "increment" / "decrement" states) follow the player manager's
// balance events and this object's visibility; they come with the rewards screens.
//
// A crystal change (UpdateGemsTask) with a delta other than 0 is a routine on the scheduler:
// show the counter; 0.1 s later change the balance (PlayerManager.IncrementCrystals, which raises
// the balance event the counter's text animates on); 1 s after that run the caller's action.
// Two changes started together each wait their own 0.1 s and 1 s. A delta of 0 runs the action at
// once and changes nothing.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/scheduler.h"
#include "player/game_event.h"
#include "tasks/i_currency_window.h"

namespace Quillon::Game {

class CurrencyCounter final : public ICurrencyWindow {
public:
    // Seconds of game time, counted from the start of a change.
    static constexpr double kIncrementDelaySeconds = 0.1;
    static constexpr double kAfterIncrementSeconds = 1.0;

    // Changes the player's crystal balance by a delta, for a reason.
    using CrystalIncrement = std::function<void(std::int32_t delta, CurrencyAccrualType accrualType)>;

    // `increment` defaults to PlayerManager::Instance().IncrementCrystals. The scheduler must
    // outlive the counter; routines still waiting when the counter goes do nothing.
    explicit CurrencyCounter(Platform::Scheduler& scheduler, CrystalIncrement increment = {});
    ~CurrencyCounter() override;
    CurrencyCounter(const CurrencyCounter&) = delete;
    CurrencyCounter& operator=(const CurrencyCounter&) = delete;

    void CrystalCurrencyShow(bool show) override;
    void UpdateGemsTask(int delta, std::function<void()> actionAfterComplete,
                        CurrencyAccrualType currencyAccrualType) override;

    bool IsShown() const noexcept { return _shown; }
    // Changes started and not yet finished.
    int PendingChanges() const noexcept { return _pending; }
    // Raised with the new visibility whenever it changes.
    GameEvent<bool> VisibilityChanged;

private:
    Platform::Scheduler& _scheduler;
    CrystalIncrement _increment;
    bool _shown = false;
    int _pending = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
