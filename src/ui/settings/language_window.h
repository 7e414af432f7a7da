#pragma once
// The language picker (`LanguageWindow`, resources/ui/language_window.json): one cell for each
// language the game configuration offers, each showing the language's badge
// ("localization/language_icon_" + code) and its own name (the interface text
// "language_name_" + code), the current language marked.
//
// - Show(): on the first call builds the cells (a copy of the template each, in the offered
//   order; later openings add cells for languages offered since), selects the current language,
//   shows the window and plays "appear". A current language without a cell is logged and the
//   window does not open.
// - Tapping a cell selects it (the previous one is unselected).
// - ApplyClick_GUIAction(): plays "hide"; 0.5 s later, when the selected language differs from
//   the current one, reports LanguageChange(code) and asks for the switch; then hides the window.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/view.h"
#include "ui/windows/localization_ui_controller.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class LanguageCell {
public:
    LanguageCell(Platform::View& cell, UiTextLookup text);

    void Init(const std::string& language);
    void SetSelected(bool isSelected);
    void OnClickCell_GUIAction();
    // Refills the title in the current language.
    void RefreshTitle();

    const std::string& Language() const noexcept { return _language; }
    bool IsSelected() const noexcept;
    Platform::View* View() const noexcept { return _cell.Get(); }

    std::function<void(const std::string& language)> onClickCell;

private:
    Platform::ViewRef _cell;
    Platform::ViewRef _languageIcon;
    Platform::ViewRef _languageTitle;
    Platform::ViewRef _selectedImage;
    UiTextLookup _text;
    std::string _language;
};

struct LanguageWindowServices {
    std::function<std::vector<std::string>()> availableLanguages;  // GameManager.AvailableLanguages
    std::function<std::string()> currentLanguage;                  // LanguageHelper.CurrentLanguage
    std::function<void(const std::string& language)> loadLocalization;  // GameManager.LoadLocalization
    UiTextLookup text;
};

class LanguageWindow : public BaseWindow {
public:
    static constexpr double kHideSeconds = 0.5;
    static constexpr float kCellSpacing = 140.0f;

    LanguageWindow(Platform::View& window, Platform::Scheduler& scheduler, LanguageWindowServices services);

    void Show() override;
    void ApplyClick_GUIAction();
    void InitLocalizations() override;

    // The cell of a language; nullptr when there is none.
    LanguageCell* Cell(const std::string& language) const;
    const std::string& SelectedLanguage() const noexcept { return _selectedLanguage; }

private:
    void BuildCells();
    void Select(const std::string& language);
    void Play(std::string_view state);

    LanguageWindowServices _services;
    Platform::ViewRef _panel;
    Platform::ViewRef _template;
    std::map<std::string, std::unique_ptr<LanguageCell>> _cells;
    std::vector<std::string> _order;
    bool _isInit = false;
    std::string _selectedLanguage;
};

}  // namespace Quillon::Game
