#pragma once
// `BookWindow`: the reading screen's window. The book runner hands it the book's preloader picture
// and icon, and when a chapter is ready `RunBookRoutine` waits one second of game time, shows the
// window, hides the book preloader, runs the chapter's first task and fades the story in from
// black. Each call waits on its own: a later call does not cancel an earlier wait.
//
// `GUIReadingShell` is what the reading screen asks of the windows around it, answered through
// `GUIController` (the library after the book is left, its chapter carousel, the reminder popup,
// the photo album, settings and rewards).

#include <string>

#include "books/book_start_services.h"
#include "ui/reading/picture_loader.h"
#include "ui/reading/reading_screen_services.h"
#include "ui/windows/base_window.h"
#include "ui/windows/routine_group.h"

namespace Quillon::BooksBundlesSystem {
class BookPreloader;
}

namespace Quillon::Game {

class DialogSystem;

class BookWindow : public BaseWindow, public IBookWindow {
public:
    static constexpr double kOpenDelay = 1.0;

    // `window` is the reading screen's root; `dialog` may be null (no fade then).
    BookWindow(Platform::View& window, Platform::Scheduler& scheduler, BooksBundlesSystem::BookPreloader& preloader,
               DialogSystem* dialog);
    ~BookWindow() override;

    void SetPreloader(const std::string& preloaderImage, const std::string& preloaderIcon) override;
    void RunBookRoutine(const std::string& preloaderImage, const std::string& preloaderIcon) override;
    // Runs once each time the routine has opened the book.
    void SetOnOpened(std::function<void()> onOpened) { _onOpened = std::move(onOpened); }
    std::size_t WaitingRoutines() const noexcept { return _routines.RunningCount(); }

private:
    BooksBundlesSystem::BookPreloader& _preloader;
    DialogSystem* _dialog;
    PictureLoader _pictures;
    RoutineGroup _routines;
    std::function<void()> _onOpened;
};

class GUIReadingShell final : public IReadingShell {
public:
    void KeysCurrencyShow(bool show) override;
    bool WardrobeEnabled() const override;
    void HideWardrobeWindow() override;
    void ShowStoreFromBook() override;
    void ShowChaptersCatalog(std::string_view bookId) override;
    void ShowPopupWindow() override;
    void OpenPhotoView(std::string_view bookId, std::function<void()> onClose) override;
    void SettingsClick() override;
    void RewardsClick() override;
};

}  // namespace Quillon::Game
