/*
 * Opens the reading screen behind the book preloader and passes the reading screen's requests on
 * to the other windows. RunBookRoutine puts the preloader up at once and leaves the rest to a
 * delayed step held in _routines. The shell keeps no state: its methods look GUIController up on
 * the spot and do nothing, or answer false, when it or the window they need is missing.
 */
#include "ui/library/book_window.h"

#include "books/book_manager.h"
#include "bundles/book_preloader.h"
#include "core/game_logger.h"
#include "platform/view_tree.h"
#include "ui/library/gui_controller.h"
#include "ui/library/library_window.h"
#include "ui/reading/dialog_system.h"

namespace Quillon::Game {

using Core::GameLogger;

BookWindow::BookWindow(Platform::View& window, Platform::Scheduler& scheduler, BooksBundlesSystem::BookPreloader& preloader,
                       DialogSystem* dialog)
    : BaseWindow(window, scheduler), _preloader(preloader), _dialog(dialog) {}

// A waiting step captures this, so it has to be stopped before the members it uses are destroyed.
BookWindow::~BookWindow() { _routines.StopAll(); }

void BookWindow::SetPreloader(const std::string& preloaderImage, const std::string& preloaderIcon) {
    Platform::View* window = _preloader.Window();
    // The pictures come from the texture source of the tree the preloader's window sits in;
    // without a window or a tree the loader is given null.
    Platform::ITextureSource* textures = window != nullptr && window->Tree() != nullptr ? window->Tree()->Textures() : nullptr;
    _preloader.SetupImage(_pictures.Load(textures, preloaderImage), _pictures.Load(textures, preloaderIcon));
    _preloader.Show();
}

void BookWindow::RunBookRoutine(const std::string& preloaderImage, const std::string& preloaderIcon) {
    GameLogger::Log("BookWindow.RunBookRoutine");
    SetPreloader(preloaderImage, preloaderIcon);
    _routines.Add(GetScheduler().Delay(kOpenDelay, [this] {
        GameLogger::Log("BookWindow: the book opens");
        // The window is shown before the preloader is hidden, so the preloader covers the screen
        // until there is something behind it. _onOpened comes last and finds the first task
        // already started.
        Show();
        _preloader.Hide();
        BookManager::Instance().RunNextTaskAuto();
        if (_dialog != nullptr) _dialog->PlayFadeAnimation("fade_from_black", ColorRgba{0, 0, 0, 1});
        if (_onOpened) _onOpened();
    }));
}

// ---------------------------------------------------------------- the reading screen's shell

namespace {
GUIController* Gui() { return GUIController::Instance(); }
}  // namespace

void GUIReadingShell::KeysCurrencyShow(bool show) {
    GUIController* gui = Gui();
    if (gui != nullptr && gui->Windows().CurrencyWindow != nullptr) gui->Windows().CurrencyWindow->ShowKeys(show);
}

bool GUIReadingShell::WardrobeEnabled() const {
    GUIController* gui = Gui();
    return gui != nullptr && gui->WardrobeEnabled();
}

void GUIReadingShell::HideWardrobeWindow() {
    GUIController* gui = Gui();
    if (gui != nullptr && gui->Windows().WardrobeWindow != nullptr) gui->Windows().WardrobeWindow->Hide();
}

void GUIReadingShell::ShowStoreFromBook() {
    if (GUIController* gui = Gui()) gui->ShowStoreFromBook();
}

void GUIReadingShell::ShowChaptersCatalog(std::string_view bookId) {
    GUIController* gui = Gui();
    if (gui != nullptr && gui->Windows().LibraryWindow != nullptr) gui->Windows().LibraryWindow->ShowBookInfo(std::string(bookId));
}

void GUIReadingShell::ShowPopupWindow() {
    if (GUIController* gui = Gui()) gui->ShowPopupWindow();
}

void GUIReadingShell::OpenPhotoView(std::string_view bookId, std::function<void()> onClose) {
    // Without a controller no album opens and onClose is not run, so a caller must not count on
    // it.
    if (GUIController* gui = Gui()) gui->OpenPhotoView(std::string(bookId), std::move(onClose));
}

void GUIReadingShell::SettingsClick() {
    if (GUIController* gui = Gui()) gui->SettingsClick();
}

void GUIReadingShell::RewardsClick() {
    if (GUIController* gui = Gui()) gui->RewardsClick();
}

}  // namespace Quillon::Game
