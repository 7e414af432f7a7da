#pragma once
// What the start-up and account windows share: the interface texts of the current language, the
// component that fills a window's fixed labels from them (LocalizationUIController), and playing
// a named state of a view's animated container.

#include <string>
#include <string_view>
#include <vector>

#include "app/library_ui_localization.h"
#include "platform/view.h"
#include "ui/windows/localization_ui_controller.h"

namespace Quillon::Game {

// UiTextOrKey(key) (app/library_ui_localization.h) with "{0}" replaced by `argument`.
std::string UiFormat(std::string_view key, std::string_view argument);

// The interface texts of the current language for a LocalizationUIController (a missing key shows
// as the key itself, as UiTextOrKey does).
UiTextLookup AccountUiTexts();

// Plays `state` from its start on the view's animated container; false when it has none.
bool PlayWindowState(Platform::View* view, std::string_view state);

}  // namespace Quillon::Game
