#pragma once
// The interface text table: titles, buttons and messages of the game's windows, in the current
// interface language ("localization/ui_localization_<language>", English when that language has
// no table). A process-wide singleton made on first use.
//
// Before the texts are downloaded (a first launch, the content server out of reach) the loading
// screen and its failure messages still need words: the built-in start-up texts
// ("localization/startup_texts_<language>" of the resources, English when that language has none)
// answer the keys the table lacks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/localization_manager.h"
#include "platform/singleton.h"

namespace Quillon::Game {

class LibraryUILocalization : public Platform::SimpleSingletone<LibraryUILocalization> {
public:
    static constexpr std::string_view UI_LOCALIZATION = "localization/ui_localization";
    static constexpr std::string_view STARTUP_TEXTS = "localization/startup_texts";

    // Makes a new table and loads it for the current language, without English fallback (the
    // table of that language, or the English table when it is missing). A failure to load even
    // the English table is logged and leaves an empty table, so every text reads as absent.
    void Initialize();

    // The built-in start-up texts of `language` (English when the resources have none of it); a
    // language asked for at launch speaks from the loading screen's first frame, before it is the
    // interface language. Initialize() takes them again for the interface language when it differs.
    void UseStartupTexts(std::string_view language);

    // The interface text of `key` (else the built-in start-up text of it); nothing when neither has it.
    std::optional<std::string> GetUiLocaledText(std::string_view key) const;

    bool IsInitialized() const noexcept { return _uiLocalizationManager != nullptr; }

private:
    friend class Platform::SimpleSingletone<LibraryUILocalization>;
    LibraryUILocalization() = default;

    std::unique_ptr<Core::LocalizationManager> _uiLocalizationManager;
    std::unique_ptr<Core::LocalizationManager> _startupTexts;
    std::string _startupLanguage;  // the language _startupTexts were asked for
};

// The interface text of `key`; the key itself (logged once per key) when the table lacks it, so a
// missing text is visible on screen instead of an empty label.
std::string UiTextOrKey(std::string_view key);
// The interface text of `key`, or `fallback` when the table lacks it or is not loaded yet (the
// English words a screen shows before any texts are downloaded).
std::string UiTextOr(std::string_view key, std::string_view fallback);

}  // namespace Quillon::Game
