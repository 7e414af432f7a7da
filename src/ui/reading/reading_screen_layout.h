#pragma once
// The reading screen as views: resources/ui/reading_screen.json with the element views of
// reading_*_dialog.json and reading_background.json placed in its slots. Bottom to top:
//   background_slot/reading_background   the background (BackgroundUIBehaviour)
//   tap_area                             a full-screen tap under the dialogs: it reaches
//                                        DialogSystem::Click() when no text view is open
//   dialogs/reading_other_hero_dialog, dialogs/reading_hero_dialog, dialogs/reading_narrator_dialog
//   elements/reading_item_dialog, elements/reading_photo_dialog, elements/reading_input_dialog
//   top_click_panel, bottom_click_panel  the tap strips that bring the hidden control groups back
//   top_group                            back_button, title, photo_button_normal,
//                                        photo_button_active, settings_button
//   bottom_group                         wardrobe_button
//   tap_on_screen                        the tap hint
//   wardrobe_slot                        where the wardrobe's screen goes (under the counter)
//   currency                             the crystal counter's place (crystal, count)
// Both control groups play "appear", "idle", "hide" and "hidden_idle" and start hidden.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/view.h"
#include "platform/view_loader.h"

namespace Quillon::Platform {
class ButtonView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

// The views of a loaded reading screen. Every pointer is set when loading succeeded.
struct ReadingScreenViews {
    Platform::View* screen = nullptr;
    Platform::View* background = nullptr;
    Platform::View* heroDialog = nullptr;
    Platform::View* otherHeroDialog = nullptr;
    Platform::View* narratorDialog = nullptr;
    Platform::View* inputDialog = nullptr;
    Platform::View* itemDialog = nullptr;
    Platform::View* photoDialog = nullptr;
    Platform::ButtonView* tapArea = nullptr;
    Platform::View* topGroup = nullptr;
    Platform::View* bottomGroup = nullptr;
    Platform::ButtonView* topClickPanel = nullptr;
    Platform::ButtonView* bottomClickPanel = nullptr;
    Platform::TextView* title = nullptr;
    Platform::View* tapOnScreen = nullptr;
    Platform::ButtonView* photoButtonActive = nullptr;
    Platform::ButtonView* photoButtonNormal = nullptr;
    Platform::ButtonView* wardrobeButton = nullptr;
    Platform::ButtonView* backButton = nullptr;
    Platform::ButtonView* settingsButton = nullptr;
};

class ReadingScreenLayout {
public:
    static constexpr const char* kScreenName = "reading_screen";

    // Reads the screen and its element views from <resources>/ui/ and adds the whole to `parent`
    // (drawn over what it holds already). Nothing, with *error naming the file or the missing
    // view, when a layout cannot be read or lacks a view the controller drives; `parent` is then
    // unchanged.
    static std::optional<ReadingScreenViews> Load(const std::filesystem::path& resources, Platform::View& parent,
                                                  std::string* error = nullptr,
                                                  const Platform::AnimationLibrary* library = nullptr);

    // Takes a loaded screen off its parent (and destroys its views).
    static void Unload(ReadingScreenViews& views);
};

}  // namespace Quillon::Game
