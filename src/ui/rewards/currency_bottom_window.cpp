/*
 * Draws the crystal and key balances and turns changes of them into timed counter animations. A
 * change asked for through UpdateGemsTask or UpdateKeysTask reaches PlayerManager after a short
 * delay; the manager's events come back to the listeners here, which start the animation and write
 * the new balance when its time is up. The balances themselves live in PlayerManager, and the text
 * views hold only a drawn copy. SubscribeToStoryEvents has to be called before those events reach
 * the window, and delayed work tests _alive before it touches the window.
 */
#include "ui/rewards/currency_bottom_window.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "ui/rewards/reward_controller.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::TextView;
using Platform::View;

// _counter times a crystal change and calls back here for the credit itself. Its VisibilityChanged
// is tied to the whole window, so the counter can bring the window up or take it down. _keysShown
// starts false, so even with keys enabled the keys area stays hidden until KeysCurrencyShow(true).
CurrencyBottomWindow::CurrencyBottomWindow(View& window, Platform::Scheduler& scheduler, bool enabledKeys)
    : BaseWindow(window, scheduler),
      _enabledKeys(enabledKeys),
      _counter(scheduler, [](std::int32_t delta, CurrencyAccrualType type) {
          PlayerManager::Instance().IncrementCrystals(delta, type);
      }) {
    ViewBinding views(window, "CurrencyBottomWindow");
    _crystals = views.Require<Platform::ButtonView>("bar/crystals");
    _crystalsField = views.Require<TextView>("bar/crystals/count");
    _keysView = views.Require<Platform::ButtonView>("bar/keys");
    _keysField = views.Require<TextView>("bar/keys/count");
    _infinityKeysSymbol = views.Require<TextView>("bar/keys/infinity");
    if (auto* button = _crystals.GetAs<Platform::ButtonView>()) button->SetOnClick([this] { CrystalsClick_GUIAction(); });
    if (auto* button = _keysView.GetAs<Platform::ButtonView>()) button->SetOnClick([this] { KeysClick_GUIAction(); });
    _counter.VisibilityChanged.AddListener([this](bool shown) {
        if (shown) Show();
        else Hide();
    });
    ApplyKeysArea();
}

CurrencyBottomWindow::~CurrencyBottomWindow() {
    *_alive = false;
    // The listeners capture this while the events belong to PlayerManager, which may outlive the
    // window, so they have to be removed here.
    UnscribeToStoryEvents();
}

// The window follows show directly as well, so the result does not depend on whether the counter
// raises VisibilityChanged for this call.
void CurrencyBottomWindow::CrystalCurrencyShow(bool show) {
    _counter.CrystalCurrencyShow(show);
    if (show) Show();
    else Hide();
}

void CurrencyBottomWindow::ShowCurrencyPanel(bool show) {
    CrystalCurrencyShow(show);
    KeysCurrencyShow(show);
}

// The wish is remembered even with keys disabled; ApplyKeysArea combines it with _enabledKeys, and
// the area appears only when both are true.
void CurrencyBottomWindow::KeysCurrencyShow(bool show) {
    _keysShown = show;
    ApplyKeysArea();
}

void CurrencyBottomWindow::ApplyKeysArea() {
    if (View* keys = _keysView.Get()) keys->SetVisible(_enabledKeys && _keysShown);
    // Keys are unlimited: the symbol, never a number.
    if (View* symbol = _infinityKeysSymbol.Get()) symbol->Show();
    if (View* number = _keysField.Get()) number->Hide();
}

void CurrencyBottomWindow::UpdateGemsTask(int delta, std::function<void()> actionAfterComplete,
                                          CurrencyAccrualType currencyAccrualType) {
    // A zero delta changes no balance, so the window is not brought up for it; the counter still
    // gets the call, because the action has to run.
    if (delta != 0) Show();
    _counter.UpdateGemsTask(delta, std::move(actionAfterComplete), currencyAccrualType);
}

void CurrencyBottomWindow::UpdateKeysTask(int delta, std::function<void()> actionAfterComplete) {
    // With keys disabled the action is dropped along with the change, so a caller must not wait
    // for it.
    if (!_enabledKeys) return;
    if (delta == 0) {
        if (actionAfterComplete) actionAfterComplete();
        return;
    }
    KeysCurrencyShow(true);
    std::weak_ptr<bool> alive = _alive;
    // Two nested delays: first the credit, then the action. With a delta of 3 the keys are
    // credited at 0.1 s and the action runs at about 1.1 s. Each step tests alive again, since the
    // window may be destroyed during either wait. The outer lambda is mutable because it moves the
    // action on into the inner one.
    DelayedAction(
        [this, alive, delta, after = std::move(actionAfterComplete)]() mutable {
            if (alive.expired()) return;
            PlayerManager::Instance().IncrementKeys(delta);
            DelayedAction(
                [alive, after = std::move(after)] {
                    if (!alive.expired() && after) after();
                },
                CurrencyCounter::kAfterIncrementSeconds);
        },
        CurrencyCounter::kIncrementDelaySeconds);
}

void CurrencyBottomWindow::WriteCrystals() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    // Without a player or the text view the last drawn text stays as it is.
    if (auto* field = _crystalsField.GetAs<TextView>(); field != nullptr && player != nullptr)
        field->SetText(fmt::format("{0}", player->Crystals));
}

void CurrencyBottomWindow::WriteKeys() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    if (auto* field = _keysField.GetAs<TextView>(); field != nullptr && player != nullptr)
        field->SetText(fmt::format("{0}", player->Keys));
    ApplyKeysArea();
}

std::string CurrencyBottomWindow::CrystalsText() const {
    const auto* field = _crystalsField.GetAs<TextView>();
    return field != nullptr ? field->Text() : std::string();
}

void CurrencyBottomWindow::PlayCounter(View* counter, bool increment) {
    if (counter == nullptr) return;
    if (Platform::Animator* animator = counter->GetAnimator()) animator->Play(increment ? "increment" : "decrement");
}

void CurrencyBottomWindow::OnPlayerCrystalsUpdate(bool increment) {
    Show();
    PlayCounter(_crystals.Get(), increment);
    std::weak_ptr<bool> alive = _alive;
    // The balance is read when the delay ends, not captured now. If a gain of 5 takes 10 to 15 and
    // a spend of 3 follows 0.2 s later, the decrement's write at 0.7 s and the increment's at 1 s
    // both show 12.
    DelayedAction(
        [this, alive] {
            if (!alive.expired()) WriteCrystals();
        },
        increment ? kIncrementShowSeconds : kDecrementShowSeconds);
}

// Unlike the crystals handler, this one leaves the window's visibility alone.
void CurrencyBottomWindow::OnPlayerKeysUpdate(bool increment) {
    if (const Core::PlayerEntity* player = PlayerManager::Instance().Player()) {
        GameLogger::Log(fmt::format("SilentUpdateCurrency call keys={0} time {1}", player->Keys,
                                    player->NextKeysUpdate.ToIso8601()));
    }
    PlayCounter(_keysView.Get(), increment);
    std::weak_ptr<bool> alive = _alive;
    DelayedAction(
        [this, alive] {
            if (!alive.expired()) WriteKeys();
        },
        increment ? kIncrementShowSeconds : kDecrementShowSeconds);
}

// No animation and no delay here. _rewardController is a plain pointer that this window does not
// own, so it has to be set back to nullptr before the controller is destroyed.
void CurrencyBottomWindow::SilentUpdateCurrency() {
    if (_enabledKeys) WriteKeys();
    WriteCrystals();
    if (_rewardController != nullptr) _rewardController->SetupCounts();
}

void CurrencyBottomWindow::SubscribeToStoryEvents() {
    // Removing first keeps one listener per event when this is called twice; two would each start
    // the animation and queue a write.
    UnscribeToStoryEvents();
    PlayerManager& player = PlayerManager::Instance();
    _crystalsListener = player.PlayerCrystalsUpdate.AddListener([this](bool increment) { OnPlayerCrystalsUpdate(increment); });
    if (_enabledKeys)
        _keysListener = player.PlayerKeysUpdate.AddListener([this](bool increment) { OnPlayerKeysUpdate(increment); });
    _silentListener = player.PlayerCurrencyDataSilentUpdate.AddListener([this] { SilentUpdateCurrency(); });
    ApplyKeysArea();
}

void CurrencyBottomWindow::UnscribeToStoryEvents() {
    // When the manager is gone there is nothing to remove from, so the ids are just forgotten
    // without asking for Instance().
    if (!PlayerManager::InstanceExist()) {
        _crystalsListener.reset();
        _keysListener.reset();
        _silentListener.reset();
        return;
    }
    PlayerManager& player = PlayerManager::Instance();
    if (_crystalsListener) player.PlayerCrystalsUpdate.RemoveListener(*_crystalsListener);
    if (_keysListener) player.PlayerKeysUpdate.RemoveListener(*_keysListener);
    if (_silentListener) player.PlayerCurrencyDataSilentUpdate.RemoveListener(*_silentListener);
    // Empty ids make a second call harmless, as when the destructor follows an explicit
    // unsubscribe. IsSubscribed also reads the crystals id.
    _crystalsListener.reset();
    _keysListener.reset();
    _silentListener.reset();
}

void CurrencyBottomWindow::UpdateLocalization() {
    InitLocalizations();
    SilentUpdateCurrency();
}

// The callbacks capture nothing, so an answer that arrives late does not need the window to exist.
void CurrencyBottomWindow::CrystalsClick_GUIAction() {
    PlayerManager::Instance().CheckCurrency([] { GameLogger::Log("CurrencyBottomWindow: CrystalsClick CheckCurrency ok"); },
                                            [] { GameLogger::Log("CurrencyBottomWindow: CrystalsClick CheckCurrency failed"); });
}

void CurrencyBottomWindow::KeysClick_GUIAction() {
    PlayerManager::Instance().CheckCurrency([] { GameLogger::Log("CurrencyBottomWindow: KeysClick CheckCurrency ok"); },
                                            [] { GameLogger::Log("CurrencyBottomWindow: KeysClick CheckCurrency failed"); });
}

}  // namespace Quillon::Game
