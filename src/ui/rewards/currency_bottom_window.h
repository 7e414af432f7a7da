#pragma once
// The currency counters over the library and reading screens (`CurrencyBottomWindow`): the
// crystals counter and the keys area. Every other part changes crystals through it, so that the
// change is seen before the caller goes on. Laid out in resources/ui/currency_bottom_window.json:
//   bar/crystals            button: the crystals counter; its animator has "increment",
//                           "decrement" and "idle"
//   bar/crystals/count      text: the balance
//   bar/keys                button: the keys area (`_keysView`), animator as the crystals'
//   bar/keys/count          text: the keys balance (never shown: keys are unlimited)
//   bar/keys/infinity       text: the unlimited symbol (`_infinityKeysSymbol`)
//
// Rules:
// - UpdateGemsTask(delta, after, type): delta 0 runs `after` at once; otherwise shows the window,
//   0.1 s later PlayerManager::IncrementCrystals(delta, type) (whose PlayerCrystalsUpdate plays
//   the counter), 1 s after that runs `after` (CurrencyCounter's routine).
// - UpdateKeysTask(delta, after): nothing with keys disabled; delta 0 runs `after`; otherwise
//   shows the keys area, 0.1 s later IncrementKeys(delta), 1 s later `after`.
// - PlayerCrystalsUpdate(increment): shows the window, plays "increment" / "decrement" and 1 s /
//   0.5 s later writes Player.Crystals; PlayerKeysUpdate likewise for the keys, logging
//   "SilentUpdateCurrency call keys=..." first. Every animation ends by writing the current
//   balance, so the last of several shows the final value.
// - SilentUpdateCurrency(): writes both balances at once and refreshes the rewards window's amounts.
// - With keys enabled (GameManager.EnabledKeys) the keys area shows the unlimited symbol in place
//   of a number; with keys disabled it stays hidden.
// - A tap on a counter refreshes the balances from the server (CheckCurrency) and logs the result.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "books/currency_counter.h"
#include "player/game_event.h"
#include "tasks/i_currency_window.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class RewardController;

class CurrencyBottomWindow final : public BaseWindow, public ICurrencyWindow {
public:
    static constexpr double kIncrementShowSeconds = 1.0;
    static constexpr double kDecrementShowSeconds = 0.5;

    CurrencyBottomWindow(Platform::View& window, Platform::Scheduler& scheduler, bool enabledKeys);
    ~CurrencyBottomWindow() override;

    void CrystalCurrencyShow(bool show) override;
    void ShowCurrencyPanel(bool show);
    void KeysCurrencyShow(bool show);
    void UpdateGemsTask(int delta, std::function<void()> actionAfterComplete,
                        CurrencyAccrualType currencyAccrualType) override;
    void UpdateKeysTask(int delta, std::function<void()> actionAfterComplete);
    void SilentUpdateCurrency();
    void SubscribeToStoryEvents();
    void UnscribeToStoryEvents();
    void UpdateLocalization();
    void CrystalsClick_GUIAction();
    void KeysClick_GUIAction();

    // The rewards window whose amounts SilentUpdateCurrency refreshes (may be nullptr).
    void SetRewardController(RewardController* controller) noexcept { _rewardController = controller; }
    bool EnabledKeys() const noexcept { return _enabledKeys; }
    // The counter texts as drawn (tests and scripts read the views too).
    std::string CrystalsText() const;
    bool IsSubscribed() const noexcept { return _crystalsListener.has_value(); }

private:
    void OnPlayerCrystalsUpdate(bool increment);
    void OnPlayerKeysUpdate(bool increment);
    void ApplyKeysArea();
    void WriteCrystals();
    void WriteKeys();
    void PlayCounter(Platform::View* counter, bool increment);

    bool _enabledKeys;
    bool _keysShown = false;
    CurrencyCounter _counter;
    Platform::ViewRef _crystals, _crystalsField, _keysView, _keysField, _infinityKeysSymbol;
    RewardController* _rewardController = nullptr;
    std::optional<GameEvent<bool>::ListenerId> _crystalsListener, _keysListener;
    std::optional<GameEvent<>::ListenerId> _silentListener;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
