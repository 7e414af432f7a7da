#pragma once
// What the reading screen asks of the windows around it, the same in a book run and a chapter
// run: the reading stage's own windows answer for the keys counter, the wardrobe, the settings
// and the rewards; leaving the book, the chapter carousel, the reminder popup and the photo album
// are the library's (GUIController, through GUIReadingShell).
//
// The windows are handed over once the stage made them; until then a click on one is logged.

#include <functional>
#include <string_view>

#include "ui/library/book_window.h"
#include "ui/reading/reading_screen_services.h"

namespace Quillon::Game {
class AwardWindow;
class CurrencyBottomWindow;
class SettingsWindow;
class WardrobeUIController;
}  // namespace Quillon::Game

namespace Quillon::App {

class ReadingStageShell final : public Game::IReadingShell {
public:
    // The stage's windows (none owned; each may be null).
    struct Windows {
        Game::CurrencyBottomWindow* counter = nullptr;
        Game::WardrobeUIController* wardrobe = nullptr;
        Game::SettingsWindow* settings = nullptr;
        Game::AwardWindow* rewards = nullptr;
    };
    void SetWindows(Windows windows) { _windows = windows; }

    void KeysCurrencyShow(bool show) override;
    bool WardrobeEnabled() const override;
    void HideWardrobeWindow() override;
    void ShowStoreFromBook() override;
    void ShowChaptersCatalog(std::string_view bookId) override;
    void ShowPopupWindow() override;
    void OpenPhotoView(std::string_view bookId, std::function<void()> onClose) override;
    void SettingsClick() override;
    void RewardsClick() override;

private:
    Windows _windows;
    Game::GUIReadingShell _library;
};

}  // namespace Quillon::App
