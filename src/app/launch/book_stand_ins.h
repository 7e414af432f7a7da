#pragma once
// What `quillon --book ID` shows around the reading screen until the library and settings screens
// exist:
//   BookWindowStandIn  the book window of the chapter start: the book preloader with the book's
//                      pictures while the chapter's bundles load, and the 1 s opening routine
//   BookLibraryPanel   resources/ui/book_library.json, the library the reader returns to on
//                      leaving the book: the book's banner, title, the chapter the reader is on,
//                      and "Continue"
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

class BookWindowStandIn final : public Game::IBookWindow {
public:
    // `onOpened` runs when the routine opened the book, right after the first task started.
    BookWindowStandIn(BooksBundlesSystem::BookPreloader& preloader, Platform::Scheduler& scheduler,
                      Game::DialogSystem& dialog, std::function<void()> onOpened);
    ~BookWindowStandIn() override;
    BookWindowStandIn(const BookWindowStandIn&) = delete;
    BookWindowStandIn& operator=(const BookWindowStandIn&) = delete;

    void SetPreloader(const std::string& preloaderImage, const std::string& preloaderIcon) override;
    void RunBookRoutine(const std::string& preloaderImage, const std::string& preloaderIcon) override;

private:
    BooksBundlesSystem::BookPreloader& _preloader;
    Platform::Scheduler& _scheduler;
    Game::DialogSystem& _dialog;
    std::function<void()> _onOpened;
    Platform::RoutineHandle _routine;
    Game::PictureLoader _pictures;  // the book's pictures come from its downloaded icons
};

class BookLibraryPanel {
public:
    // `panel` is the layout's root; `onContinue` runs on the "Continue" button (the panel hides
    // itself first).
    BookLibraryPanel(Platform::View& panel, std::function<void()> onContinue);

    // Shows the panel for a book: its banner (the catalogue's "banner" picture), title and the
    // chapter the reader is on.
    void Show(const std::string& bookId);
    void Hide();
    bool IsShown() const;

private:
    void SetText(std::string_view path, std::string text);

    Platform::ViewRef _panel;
    std::function<void()> _onContinue;
    Game::PictureLoader _pictures;
};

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
