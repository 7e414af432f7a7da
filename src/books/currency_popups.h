#pragma once
// The not-enough popups (`CurrencyPopupsWindow.PopupNotEnoughGems` / `PopupNotEnoughKeys` with
// their `NotEnoughPopup`s) as the story uses them: which popup is open, the balance it was opened
// with, and the close that runs the popup's close action 0.5 s later (when its hide animation
// ends). Every opening and closing is logged. The views (the rewards library's NotEnoughPopup,
// owned by its CurrencyPopupsWindow) follow through INotEnoughPopupView: shown with the balance on
// opening, their hide states played on closing, hidden at the end. Without views (tests of the
// story alone) only the state changes.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/scheduler.h"
#include "tasks/i_currency_window.h"

namespace Quillon::Game {

// What a popup's view does as the popup opens and closes.
class INotEnoughPopupView {
public:
    virtual ~INotEnoughPopupView() = default;
    virtual void ShowPopup(std::int32_t count) = 0;
    virtual void PlayClose() = 0;
    virtual void HidePopup() = 0;
};

class CurrencyPopups final : public ICurrencyPopups {
public:
    // Seconds of game time from a close to the popup's end.
    static constexpr double kCloseSeconds = 0.5;

    using Balance = std::function<std::int32_t()>;

    // The balances default to the player record's crystals and keys (0 without a record).
    explicit CurrencyPopups(Platform::Scheduler& scheduler, Balance crystals = {}, Balance keys = {});
    ~CurrencyPopups() override;
    CurrencyPopups(const CurrencyPopups&) = delete;
    CurrencyPopups& operator=(const CurrencyPopups&) = delete;

    // Opens the crystals popup with the current balance (true) or closes it (false).
    void PopupNotEnoughGems(bool show) override;
    // The same; `onClose` runs once when the opened popup has closed.
    void PopupNotEnoughGems(bool show, std::function<void()> onClose);
    void PopupNotEnoughKeys(bool show);

    struct PopupState {
        bool Open = false;       // shown, not yet fully closed
        bool Closing = false;    // its hide animation is playing
        std::int32_t Count = 0;  // the balance written into it when it opened
        int TimesOpened = 0;
    };
    const PopupState& Gems() const noexcept { return _gems.state; }
    // The views of the two popups (either may be nullptr); they must outlive this object or be
    // unset first.
    void SetViews(INotEnoughPopupView* gems, INotEnoughPopupView* keys) noexcept {
        _gems.view = gems;
        _keys.view = keys;
    }
    const PopupState& Keys() const noexcept { return _keys.state; }

private:
    struct Popup {
        PopupState state;
        std::function<void()> onClose;
        INotEnoughPopupView* view = nullptr;
    };
    void Open(Popup& popup, const char* name, std::int32_t count, std::function<void()> onClose);
    void Close(Popup& popup, const char* name);

    Platform::Scheduler& _scheduler;
    Balance _crystals;
    Balance _keysBalance;
    Popup _gems;
    Popup _keys;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
