/*
 * Passes each request of the reading screen straight on, either to one of the stage's windows
 * through a pointer that is tested for null first, or to the library's shell, which is a member
 * and needs no test.
 */
#include "app/launch/reading_stage_shell.h"

#include "core/game_logger.h"
#include "ui/rewards/currency_bottom_window.h"
#include "ui/rewards/reward_controller.h"
#include "ui/settings/settings_window.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace Quillon::App {

using Core::GameLogger;

// While no counter is bound the request is dropped and not kept, so a show or hide asked for
// before SetWindows is not replayed afterwards.
void ReadingStageShell::KeysCurrencyShow(bool show) {
    if (_windows.counter != nullptr) _windows.counter->KeysCurrencyShow(show);
}

// A wardrobe that is not bound counts as not shown, so the caller needs no null case.
bool ReadingStageShell::WardrobeEnabled() const {
    return _windows.wardrobe != nullptr && _windows.wardrobe->IsShown();
}

void ReadingStageShell::HideWardrobeWindow() {
    if (_windows.wardrobe != nullptr) _windows.wardrobe->HideWardrobe();
}

void ReadingStageShell::ShowStoreFromBook() { _library.ShowStoreFromBook(); }

void ReadingStageShell::ShowChaptersCatalog(std::string_view bookId) { _library.ShowChaptersCatalog(bookId); }

void ReadingStageShell::ShowPopupWindow() { _library.ShowPopupWindow(); }

void ReadingStageShell::OpenPhotoView(std::string_view bookId, std::function<void()> onClose) {
    _library.OpenPhotoView(bookId, std::move(onClose));
}

void ReadingStageShell::SettingsClick() {
    if (_windows.settings != nullptr) _windows.settings->Show();
    else GameLogger::LogError("quillon: no settings window is bound");
}

void ReadingStageShell::RewardsClick() {
    if (_windows.rewards != nullptr) _windows.rewards->Show();
    else GameLogger::LogError("quillon: no rewards window is bound");
}

}  // namespace Quillon::App
