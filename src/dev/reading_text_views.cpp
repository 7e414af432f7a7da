/*
 * Loads the reading screen's layouts into a temporary view tree, stretches the hero's line panel
 * to its largest height and copies each text view's font and placed box into plain settings. The
 * panel has to be resized before any view is measured, because the boxes come from the placement
 * at that moment. The results are copies, so they stay usable after the tree is destroyed on
 * return.
 */
#include "dev/reading_text_views.h"

#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"
#include "ui/reading/reading_screen_layout.h"
#include "ui/reading/ui_dialog_behaviour.h"

#include <fmt/format.h>

namespace Quillon::Dev {

namespace {

// A path leading to a view of another type counts as missing, just like one leading nowhere.
// Failed paths pile up in the caller's string, so one error can name them together.
std::optional<TextViewSettings> SettingsOf(const Platform::View* root, std::string_view path, std::string& missing) {
    const auto* text = root != nullptr ? dynamic_cast<const Platform::TextView*>(root->Find(path)) : nullptr;
    if (text == nullptr) {
        missing += (missing.empty() ? "" : ", ") + std::string(path);
        return std::nullopt;
    }
    const Platform::TextProperties& props = text->Properties();
    const Platform::Rect rect = text->ComputePlacement().localRect;
    TextViewSettings settings;
    settings.font = props.font;
    settings.fontSize = props.fontSize;
    // Zero tells the checker not to wrap, so the box width is passed on only for a view that
    // wraps; the height is kept either way.
    settings.width = props.wrap ? rect.width : 0.0f;
    settings.height = rect.height;
    settings.richText = props.richText;
    settings.lineSpacing = props.lineSpacing;
    return settings;
}

}  // namespace

std::optional<ReadingTextViews> ReadReadingTextViews(const std::filesystem::path& resources, float width, float height,
                                                     std::string* error) {
    Platform::ViewTree tree(width, height);
    std::string loadError;
    auto views = Game::ReadingScreenLayout::Load(resources, tree.Root(), &loadError);
    if (!views) {
        if (error) *error = loadError;
        return std::nullopt;
    }
    // The line's panel grows with its text up to its largest height.
    if (Platform::View* panel = views->heroDialog->Find("message"))
        panel->SetSize(Platform::Vec2{panel->Size().x, Game::UiDialogBehaviour::MAX_MESSAGE_HEIGHT});

    std::string missing;
    auto heroText = SettingsOf(views->heroDialog, "message/message_text", missing);
    auto heroName = SettingsOf(views->heroDialog, "message/name_plate/actor_name", missing);
    auto option = SettingsOf(views->heroDialog, "options/option_template/free/text", missing);
    auto priced = SettingsOf(views->heroDialog, "options/option_template/premium/text", missing);
    if (!missing.empty()) {
        if (error) *error = fmt::format("the reading screen's hero dialog has no text view {}", missing);
        return std::nullopt;
    }
    // Each failed lookup adds its path to `missing`, so the check above guarantees that these four
    // hold values.
    ReadingTextViews out{*heroText, *heroName, *option, *priced, 0};
    if (const auto* input = dynamic_cast<const Platform::InputFieldView*>(views->inputDialog->Find("inner/panel/input")))
        out.longestHeroName = input->MaxLength();
    return out;
}

}  // namespace Quillon::Dev
