#pragma once
// What `quillon --book ID` shows in the settings panel until the settings screen exists:
//   LanguageSwitch     resources/ui/language_switch.json in the settings panel: one button
//                      (resources/ui/language_button.json, named by its language code) for each
//                      language the game configuration offers

#include <functional>
#include <string>
#include <vector>

#include "books/book_start_services.h"
#include "bundles/book_preloader.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/picture_loader.h"

namespace Quillon::App {

class LanguageSwitch {
public:
    // `row` is the language_switch layout put into the settings panel; one button of
    // `buttonLayout` (a loaded copy each) per language. `onChoose` runs with the language code
    // of a button that is not the current language.
    LanguageSwitch(Platform::View& row, std::function<std::unique_ptr<Platform::View>()> makeButton,
                   std::vector<std::string> languages, std::function<void(const std::string&)> onChoose);

    // Marks the button of the current interface language.
    void Refresh();

private:
    Platform::ViewRef _row;
    std::vector<std::string> _languages;
    std::function<void(const std::string&)> _onChoose;
};

}  // namespace Quillon::App
