#include "app/library_ui_localization.h"

#include <exception>

#include "core/game_logger.h"

namespace Quillon::Game {

void LibraryUILocalization::Initialize() {
    if (!_startupTexts) {
        auto startup = std::make_unique<Core::LocalizationManager>();
        try {
            startup->Init(STARTUP_TEXTS, true);
            _startupTexts = std::move(startup);
        } catch (const std::exception& e) {
            Core::GameLogger::LogWarning(std::string("LibraryUILocalization: no built-in start-up texts: ") + e.what());
        }
    }
    auto table = std::make_unique<Core::LocalizationManager>();
    try {
        table->Init(UI_LOCALIZATION, false);
    } catch (const std::exception& e) {
        // Before the first download only the built-in start-up texts exist: that is no fault.
        if (_startupTexts) Core::GameLogger::Log(std::string("LibraryUILocalization.Initialize: no interface texts yet: ") + e.what());
        else Core::GameLogger::LogError("LibraryUILocalization.Initialize: no interface texts", e);
    }
    _uiLocalizationManager = std::move(table);
}

std::optional<std::string> LibraryUILocalization::GetUiLocaledText(std::string_view key) const {
    if (_uiLocalizationManager) {
        if (auto text = _uiLocalizationManager->GetLocaledText(key)) return text;
    }
    if (_startupTexts) return _startupTexts->GetLocaledText(key);
    return std::nullopt;
}

}  // namespace Quillon::Game
