/*
 * Lets the player pick a language from a column of cells and switches to it on confirmation. Show
 * builds the missing cells, marks the current language and opens the window. A tap travels from
 * the cell through onClickCell to Select, which only moves the mark and remembers the code. The
 * switch itself waits for the apply button and the end of the hide delay, and goes through the
 * callbacks in LanguageWindowServices.
 */
#include "ui/settings/language_window.h"

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "services/analytics_helper.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Core::GameLogger;

// ---------------------------------------------------------------- LanguageCell

LanguageCell::LanguageCell(Platform::View& cell, UiTextLookup text) : _cell(&cell), _text(std::move(text)) {
    ViewBinding views(cell, "LanguageCell");
    _languageIcon = Platform::ViewRef(views.Require<Platform::ImageView>("icon"));
    _languageTitle = Platform::ViewRef(views.Require<Platform::TextView>("title"));
    // The mark is optional: without it the cell still reports clicks, but IsSelected returns
    // false.
    _selectedImage = Platform::ViewRef(views.Optional<Platform::View>("selected"));
    // The handler keeps a raw pointer to this cell, so the object must stay at one address for as
    // long as its view can be clicked.
    if (auto* button = dynamic_cast<Platform::ButtonView*>(&cell)) button->SetOnClick([this] { OnClickCell_GUIAction(); });
}

void LanguageCell::Init(const std::string& language) {
    _language = language;
    if (auto* icon = _languageIcon.GetAs<Platform::ImageView>()) icon->SetPicture("localization/language_icon_" + language);
    RefreshTitle();
    if (Platform::View* mark = _selectedImage.Get()) mark->Hide();
}

// Without a lookup or a translation the key itself is shown, for example "language_name_en" for
// "en".
void LanguageCell::RefreshTitle() {
    auto* title = _languageTitle.GetAs<Platform::TextView>();
    if (title == nullptr) return;
    const std::string key = "language_name_" + _language;
    std::optional<std::string> text = _text ? _text(key) : std::nullopt;
    title->SetText(text ? std::move(*text) : key);
}

void LanguageCell::SetSelected(bool isSelected) {
    if (Platform::View* mark = _selectedImage.Get()) mark->SetVisible(isSelected);
}

bool LanguageCell::IsSelected() const noexcept {
    const Platform::View* mark = _selectedImage.Get();
    return mark != nullptr && mark->IsVisible();
}

void LanguageCell::OnClickCell_GUIAction() {
    if (onClickCell) onClickCell(_language);
}

// ---------------------------------------------------------------- LanguageWindow

LanguageWindow::LanguageWindow(Platform::View& window, Platform::Scheduler& scheduler, LanguageWindowServices services)
    : BaseWindow(window, scheduler), _services(std::move(services)) {
    ViewBinding views(window, "LanguageWindow");
    _panel = Platform::ViewRef(views.Require<Platform::View>("panel"));
    _template = Platform::ViewRef(views.Require<Platform::View>("panel/box/cells/cell_template"));
    if (auto* apply = views.Require<Platform::ButtonView>("panel/box/apply")) apply->SetOnClick([this] { ApplyClick_GUIAction(); });
    SetLocalizationUiController(LocalizationUIController::FromLayout(window, _services.text));
}

void LanguageWindow::BuildCells() {
    Platform::View* templateView = _template.Get();
    if (templateView == nullptr || templateView->Parent() == nullptr) return;
    const std::vector<std::string> languages =
        _services.availableLanguages ? _services.availableLanguages() : std::vector<std::string>{};
    for (const std::string& language : languages) {
        // Skips languages that already have a cell, which covers both repeated openings and
        // duplicates in the offered list.
        if (_cells.contains(language)) continue;
        Platform::View* view = templateView->Parent()->AddChild(templateView->Clone());
        view->SetName("cell_" + language);
        // The size is read before this language is added, so the first cell sits at 0, the second
        // at 140 and the third at 280.
        view->SetPosition(Platform::Vec2{0, kCellSpacing * static_cast<float>(_order.size())});
        // Held by pointer because the click handler captures the cell's address; moving the
        // pointer into the map does not move the cell.
        auto cell = std::make_unique<LanguageCell>(*view, _services.text);
        cell->Init(language);
        cell->onClickCell = [this](const std::string& code) { Select(code); };
        // After the first build the template is hidden, so a copy made on a later opening has to
        // be shown explicitly.
        view->Show();
        _order.push_back(language);
        _cells.emplace(language, std::move(cell));
    }
    templateView->Hide();
    _isInit = true;
}

void LanguageWindow::Select(const std::string& language) {
    // The old mark is cleared before the new one is set, so tapping the selected cell again leaves
    // it selected.
    if (LanguageCell* previous = Cell(_selectedLanguage)) previous->SetSelected(false);
    _selectedLanguage = language;
    if (LanguageCell* cell = Cell(language)) cell->SetSelected(true);
}

void LanguageWindow::Show() {
    // Cells must exist before the lookup below, which otherwise would find none on the first
    // opening and refuse to show the window.
    BuildCells();
    const std::string current = _services.currentLanguage ? _services.currentLanguage() : std::string("en");
    if (Cell(current) == nullptr) {
        GameLogger::LogError("LanguageWindow.Show: the current language \"" + current + "\" has no cell");
        return;
    }
    Select(current);
    // Refills the texts on each opening, since cells built earlier may hold titles from a previous
    // language.
    InitLocalizations();
    if (Platform::View* panel = _panel.Get()) FitBoxToCanvas(panel->Find("box"));
    BaseWindow::Show();
    Play("appear");
}

void LanguageWindow::InitLocalizations() {
    BaseWindow::InitLocalizations();
    for (auto& [language, cell] : _cells) cell->RefreshTitle();
}

void LanguageWindow::ApplyClick_GUIAction() {
    Play("hide");
    DelayedAction(
        [this] {
            // Both codes are read when the delay ends, not at the click, so a cell tapped during
            // the hide animation still counts. With no currentLanguage callback, any non-empty
            // choice is treated as a change.
            const std::string current = _services.currentLanguage ? _services.currentLanguage() : std::string();
            const std::string chosen = _selectedLanguage;
            if (!chosen.empty() && chosen != current) {
                AnalyticsHelper::LanguageChange(chosen);
                if (_services.loadLocalization) _services.loadLocalization(chosen);
            }
            // Runs whether or not the language changed, so applying the current language simply
            // closes the window.
            Hide();
        },
        kHideSeconds);
}

LanguageCell* LanguageWindow::Cell(const std::string& language) const {
    const auto found = _cells.find(language);
    return found != _cells.end() ? found->second.get() : nullptr;
}

// Does nothing when the panel or its animator is missing, so the window can still open and close
// without animation.
void LanguageWindow::Play(std::string_view state) {
    if (Platform::View* panel = _panel.Get(); panel != nullptr && panel->GetAnimator() != nullptr) {
        panel->GetAnimator()->Play(state);
    }
}

}  // namespace Quillon::Game
