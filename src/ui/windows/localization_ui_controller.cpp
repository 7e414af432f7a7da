/*
 * Collects a window's marked labels into a list of text keys and view references, then refills
 * them from that list through the text lookup. The first refill overwrites the "@" marks, so later
 * language changes depend on the list and not on searching the tree again. A separate helper
 * shrinks an oversized box to the canvas.
 */
#include "ui/windows/localization_ui_controller.h"

#include <algorithm>

#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Game {

namespace {

void Collect(Platform::View& view, std::vector<LocalizationUIEntity>& found) {
    if (auto* text = dynamic_cast<Platform::TextView*>(&view)) {
        const std::string& value = text->Text();
        // A lone "@" stays ordinary text; "@settings_title" is kept as the key "settings_title".
        if (value.size() > 1 && value.front() == '@') found.push_back({value.substr(1), Platform::ViewRef(text)});
    }
    for (std::size_t i = 0; i < view.ChildCount(); ++i) Collect(*view.ChildAt(i), found);
}

}  // namespace

std::vector<LocalizationUIEntity> LocalizationUIController::FindEntities(Platform::View& root) {
    std::vector<LocalizationUIEntity> found;
    Collect(root, found);
    return found;
}

std::unique_ptr<LocalizationUIController> LocalizationUIController::FromLayout(Platform::View& root,
                                                                               UiTextLookup text) {
    auto controller = std::make_unique<LocalizationUIController>(std::move(text));
    controller->LocalizationUiEntities = FindEntities(root);
    return controller;
}

void LocalizationUIController::Add(Platform::View& root, std::string_view path, std::string key) {
    LocalizationUiEntities.push_back(LocalizationUIEntity{std::move(key), Platform::ViewRef(root.Find(path))});
}

void LocalizationUIController::SetLocalizationTexts() {
    for (const LocalizationUIEntity& entity : LocalizationUiEntities) {
        auto* label = entity.TextBox.GetAs<Platform::TextView>();
        if (label == nullptr) continue;
        // An unset lookup counts as no answer, and the label then shows its bare key.
        std::optional<std::string> text = _text ? _text(entity.LocalizationKey) : std::nullopt;
        label->SetText(text ? std::move(*text) : entity.LocalizationKey);
    }
}

void FitBoxToCanvas(Platform::View* box, float margin) {
    if (box == nullptr || box->Tree() == nullptr) return;
    const Platform::Rect canvas = box->Tree()->CanvasRect();
    const Platform::Vec2 size = box->Size();
    if (size.y <= 0 || size.x <= 0) return;
    // The cap of 1 prevents enlarging: an 800 x 1250 box on a 1920 x 1080 canvas with margin 40
    // gets min(1, 1000 / 1250, 1840 / 800) = 0.8.
    const float scale = std::min({1.0f, (canvas.height - 2 * margin) / size.y, (canvas.width - 2 * margin) / size.x});
    box->SetScale(Platform::Vec2{scale, scale});
}

}  // namespace Quillon::Game
