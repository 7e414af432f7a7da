/*
 * Answers interface texts from two tables in turn: the interface table, then the built-in start-up
 * texts. Initialize replaces the first and reloads the second when it is absent or was asked for
 * in another language. UiTextOr and UiTextOrKey add a last resort and treat an empty text as
 * missing.
 */
#include "app/library_ui_localization.h"

#include <exception>
#include <set>

#include "core/assets.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"

namespace Quillon::Game {

void LibraryUILocalization::UseStartupTexts(std::string_view language) {
    // Only where the resources bring them (a tool or a test may have none): nothing is said when
    // they are absent.
    const std::string base(STARTUP_TEXTS);
    // For "ru" this tries "localization/startup_texts_ru", then the "_en" one.
    auto asset = Core::ObjectLoader::LoadResource<Core::TextAsset>(base + "_" + std::string(language));
    if (!asset) asset = Core::ObjectLoader::LoadResource<Core::TextAsset>(base + "_en");
    // Records the language asked for, even when English answered, so Initialize does not reload
    // for the same language.
    _startupLanguage = std::string(language);
    if (!asset) return;
    auto startup = std::make_unique<Core::LocalizationManager>();
    try {
        startup->InitData(Core::ParseJsonOrThrow(asset->text));
        // Taken over only after parsing succeeded; an unreadable file leaves the member as it was.
        _startupTexts = std::move(startup);
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("LibraryUILocalization: the built-in start-up texts cannot be read", e);
    }
}

void LibraryUILocalization::Initialize() {
    if (!_startupTexts || _startupLanguage != Core::LanguageHelper::CurrentLanguage())
        UseStartupTexts(Core::LanguageHelper::CurrentLanguage());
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
        // A text that is present but empty is returned too and does not fall through to the
        // start-up texts.
        if (auto text = _uiLocalizationManager->GetLocaledText(key)) return text;
    }
    if (_startupTexts) return _startupTexts->GetLocaledText(key);
    return std::nullopt;
}

std::string UiTextOr(std::string_view key, std::string_view fallback) {
    if (auto text = LibraryUILocalization::Instance().GetUiLocaledText(key); text && !text->empty()) return *text;
    return std::string(fallback);
}

std::string UiTextOrKey(std::string_view key) {
    if (auto text = LibraryUILocalization::Instance().GetUiLocaledText(key); text && !text->empty()) return *text;
    static std::set<std::string, std::less<>> reported;
    // insert reports true only for a new key, so a label redrawn many times warns once.
    if (reported.insert(std::string(key)).second)
        Core::GameLogger::LogWarning("No interface text for the key \"" + std::string(key) + "\"");
    return std::string(key);
}

}  // namespace Quillon::Game
