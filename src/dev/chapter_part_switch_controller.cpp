/*
 * Drives a panel that lists a chapter's part ids, narrows them by typed text and jumps to the
 * selected one. InitPartsDropdown fetches the ids and has to run before there is anything to list;
 * each filter change then rebuilds _shownOptions from the full list, and ShowEntries redraws the
 * rows. _selected is an index into _shownOptions, not into the full list, so the two must change
 * together.
 */
#include "dev/chapter_part_switch_controller.h"

#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

#include <fmt/format.h>

namespace Quillon::Dev {

using Game::UiTextOr;

namespace {

constexpr float kEntrySpacing = 10.0f;
constexpr Platform::Color kSelected{107, 79, 158, 255};
constexpr Platform::Color kNotSelected{43, 33, 64, 235};

}  // namespace

ChapterPartSwitchController::ChapterPartSwitchController(Platform::View& view, PartSwitchServices services)
    : _view(&view), _services(std::move(services)) {
    Game::ViewBinding binding(view, "ChapterPartSwitchController");
    _filter = binding.Require<Platform::InputFieldView>("filter");
    _template = binding.Require<Platform::View>("list/entry_template");
    _more = binding.Require<Platform::TextView>("more");
    // The handlers capture this, so they must not fire after the controller is destroyed.
    if (_filter != nullptr) _filter->SetOnValueChanged([this](const std::string& text) { RefreshPartsOptionsList(text); });
    if (auto* go = binding.Require<Platform::ButtonView>("go")) go->SetOnClick([this] { GoToPartTest_GUIAction(); });
    // The template serves only as the source of clones and is not a row itself.
    if (Platform::View* entry = _template.Get()) entry->Hide();
}

void ChapterPartSwitchController::InitPartsDropdown() {
    _parts.clear();
    _dropdownOptions.clear();
    _shownOptions.clear();
    _selected = 0;
    if (_services.getParts) _parts = _services.getParts();
    for (const std::string& id : _parts) {
        _dropdownOptions.push_back(id);
        _shownOptions.push_back(id);
    }
    // Text already in the filter is applied to the newly fetched parts, so a reload keeps the
    // narrowing.
    RefreshPartsOptionsList(_filter != nullptr ? _filter->Text() : std::string());
}

void ChapterPartSwitchController::RefreshPartsOptionsList(const std::string& inputText) {
    _shownOptions.clear();
    // A case-sensitive substring match; empty text matches every id. With a1, b1 and b2, typing
    // "b" leaves b1 and b2, and b1 becomes selected.
    for (const std::string& entry : _dropdownOptions)
        if (entry.find(inputText) != std::string::npos) _shownOptions.push_back(entry);
    _selected = 0;
    ShowEntries();
}

void ChapterPartSwitchController::Select(std::size_t shownIndex) {
    if (shownIndex >= _shownOptions.size()) return;
    _selected = shownIndex;
    ShowEntries();
}

void ChapterPartSwitchController::GoToPartTest_GUIAction() {
    // A non-empty list is enough to make _selected valid, since a refresh resets it to 0 and
    // Select refuses indexes past the end.
    if (_shownOptions.empty() || !_services.changeCurrentPart) return;
    try {
        _services.changeCurrentPart(_shownOptions[_selected]);
    } catch (const std::exception& e) {
        Core::GameLogger::LogWarning(e.what());
    }
}

void ChapterPartSwitchController::ShowEntries() {
    Platform::View* entryTemplate = _template.Get();
    if (entryTemplate == nullptr || entryTemplate->Parent() == nullptr) return;
    const std::size_t shown = std::min(_shownOptions.size(), kShownEntries);
    // Rows are created on demand and reused: a shorter list hides the surplus instead of deleting
    // it. Each row's click handler keeps its creation index, which works because row i shows
    // _shownOptions[i] after every redraw.
    while (_entries.size() < shown) {
        const std::size_t index = _entries.size();
        std::unique_ptr<Platform::View> copy = entryTemplate->Clone();
        copy->SetName(fmt::format("entry_{}", index));
        // With a template 40 high, row 2 is offset by 2 * (40 + 10) = 100.
        copy->SetPosition(entryTemplate->Position() +
                          Platform::Vec2{0.0f, static_cast<float>(index) * (entryTemplate->Size().y + kEntrySpacing)});
        Platform::View* added = entryTemplate->Parent()->AddChild(std::move(copy));
        // A template that is not a button still gives visible rows, but they cannot be clicked.
        if (auto* button = dynamic_cast<Platform::ButtonView*>(added))
            button->SetOnClick([this, index] { Select(index); });
        _entries.emplace_back(added);
    }
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Platform::View* entry = _entries[i].Get();
        if (entry == nullptr) continue;
        entry->SetVisible(i < shown);
        if (i >= shown) continue;
        if (auto* label = entry->FindAs<Platform::TextView>("label")) label->SetText(_shownOptions[i]);
        entry->SetColor(i == _selected ? kSelected : kNotSelected);
    }
    if (_more != nullptr) {
        const std::size_t others = _shownOptions.size() - shown;
        // The empty case has to be tested first, because no matches also makes others 0. With 30
        // matches and 12 rows, others is 18. The pattern is looked up at run time, hence
        // fmt::runtime.
        _more->SetText(_shownOptions.empty()
                           ? UiTextOr("dev_parts_none", "No part matches")
                           : others == 0 ? std::string()
                                         : fmt::format(fmt::runtime(UiTextOr("dev_parts_more", "{0} more: type to narrow the list")), others));
    }
}

}  // namespace Quillon::Dev
