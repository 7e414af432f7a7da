/*
 * Loads the interface texts into a fresh table and swaps it in afterwards, so lookups keep the
 * earlier table until then.
 */
#include "app/library_ui_localization.h"

#include <exception>

#include "core/game_logger.h"

namespace Quillon::Game {

void LibraryUILocalization::Initialize() {
    auto table = std::make_unique<Core::LocalizationManager>();
    try {
        table->Init(UI_LOCALIZATION, false);
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("LibraryUILocalization.Initialize: no interface texts", e);
    }
    // Reached after a failed load too, so IsInitialized() turns true either way.
    _uiLocalizationManager = std::move(table);
}

std::optional<std::string> LibraryUILocalization::GetUiLocaledText(std::string_view key) const {
    if (!_uiLocalizationManager) return std::nullopt;
    return _uiLocalizationManager->GetLocaledText(key);
}

}  // namespace Quillon::Game
