#pragma once
// The crystal counter (`CurrencyBottomWindow`) and the not-enough-crystals popup
// (`CurrencyPopupsWindow.PopupNotEnoughGems`) as the story tasks use them.

// The accrual kinds are the player manager's own (header only, nothing to link).
#include "player/currency_types.h"

#include <functional>

namespace Quillon::Game {

class ICurrencyWindow {
public:
    virtual ~ICurrencyWindow() = default;
    // Shows or hides the crystal counter.
    virtual void CrystalCurrencyShow(bool show) = 0;
    // Animates the balance by `delta`, then runs `actionAfterComplete` (at once when delta is 0).
    virtual void UpdateGemsTask(int delta, std::function<void()> actionAfterComplete,
                                CurrencyAccrualType currencyAccrualType) = 0;
};

class ICurrencyPopups {
public:
    virtual ~ICurrencyPopups() = default;
    // Opens (true) or closes (false) the not-enough-crystals popup with the current balance.
    virtual void PopupNotEnoughGems(bool show) = 0;
};

}  // namespace Quillon::Game
