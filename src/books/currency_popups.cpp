#include "books/currency_popups.h"

#include <exception>
#include <fmt/format.h>

#include "core/game_logger.h"
#include "player/player_manager.h"

namespace Quillon::Game {

CurrencyPopups::CurrencyPopups(Platform::Scheduler& scheduler, Balance crystals, Balance keys)
    : _scheduler(scheduler), _crystals(std::move(crystals)), _keysBalance(std::move(keys)) {
    if (!_crystals) {
        _crystals = [] {
            const Core::PlayerEntity* player = PlayerManager::Instance().Player();
            return player != nullptr ? player->Crystals : 0;
        };
    }
    if (!_keysBalance) {
        _keysBalance = [] {
            const Core::PlayerEntity* player = PlayerManager::Instance().Player();
            return player != nullptr ? player->Keys : 0;
        };
    }
}

CurrencyPopups::~CurrencyPopups() { *_alive = false; }

void CurrencyPopups::PopupNotEnoughGems(bool show) { PopupNotEnoughGems(show, nullptr); }

// The close action belongs to an opening: with show false, onClose is ignored and the one stored
// earlier runs.
void CurrencyPopups::PopupNotEnoughGems(bool show, std::function<void()> onClose) {
    if (show) Open(_gems, "PopupNotEnoughGems", _crystals(), std::move(onClose));
    else Close(_gems, "PopupNotEnoughGems");
}

void CurrencyPopups::PopupNotEnoughKeys(bool show) {
    if (show) Open(_keys, "PopupNotEnoughKeys", _keysBalance(), nullptr);
    else Close(_keys, "PopupNotEnoughKeys");
}

void CurrencyPopups::Open(Popup& popup, const char* name, std::int32_t count, std::function<void()> onClose) {
    popup.state.Open = true;
    popup.state.Closing = false;
    popup.state.Count = count;
    ++popup.state.TimesOpened;
    popup.onClose = std::move(onClose);
    Core::GameLogger::Log(fmt::format("{0}: open, balance {1}", name, count));
    if (popup.view != nullptr) popup.view->ShowPopup(count);
}

void CurrencyPopups::Close(Popup& popup, const char* name) {
    if (!popup.state.Open || popup.state.Closing) return;
    popup.state.Closing = true;
    Core::GameLogger::Log(fmt::format("{0}: close", name));
    if (popup.view != nullptr) popup.view->PlayClose();
    std::weak_ptr<bool> alive = _alive;
    const int opening = popup.state.TimesOpened;
    _scheduler.Delay(kCloseSeconds, [alive, &popup, opening, name = std::string(name)] {
        // A popup opened again while it was closing stays open.
        if (alive.expired() || popup.state.TimesOpened != opening || !popup.state.Closing) return;
        popup.state.Open = false;
        popup.state.Closing = false;
        if (popup.view != nullptr) popup.view->HidePopup();
        std::function<void()> onClose = std::move(popup.onClose);
        popup.onClose = nullptr;
        try {
            if (onClose) onClose();
        } catch (const std::exception& e) {
            Core::GameLogger::LogError(name + ": the close action failed", e);
        }
    });
}

}  // namespace Quillon::Game
