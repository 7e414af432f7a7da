#pragma once
// What `quillon --chapter` shows around the reading screen until the game's own screens exist:
// the panels of resources/ui/reading_screen.json that stand in for the library the reader returns
// to in a chapter run (the end of the chapter, with a way to read it again). The photo album is a
// message box that lists the book's photos. The wardrobe (ui/wardrobe) and the settings
// (ui/settings) are the game's own.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books/book_runner_services.h"
#include "tasks/i_currency_window.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_services.h"
#include "ui/windows/messages_window.h"

namespace Quillon::App {

// The texts of the book list ("stories_list") and of the library table, as the stand-ins and the
// reading screen's header need them.
class ChapterCatalogTexts {
public:
    virtual ~ChapterCatalogTexts() = default;
    virtual std::string BookTitle(std::string_view bookId) const = 0;
    virtual std::string ChapterTitle(std::string_view chapterId) const = 0;
    // The book's photos in list order: id and picture path.
    virtual std::vector<std::pair<std::string, std::string>> Photos(std::string_view bookId) const = 0;
};

// The windows around the reading screen: the settings button, the photo album as a message, the
// end-of-chapter panel and the wardrobe window's state.
class ReadingShellStandIn final : public Game::IReadingShell, public Game::ILibraryWindow {
public:
    ReadingShellStandIn(Platform::View& screen, Game::MessagesWindow* messages, const ChapterCatalogTexts& texts,
                        std::function<Game::PhotoStatus(std::string_view)> photoStatus,
                        std::function<void(bool fromStart)> readAgain);

    // ---- IReadingShell
    void KeysCurrencyShow(bool show) override;
    // The wardrobe (WardrobeUIController, when the screen has one).
    bool WardrobeEnabled() const override;
    void HideWardrobeWindow() override;
    void ShowStoreFromBook() override;
    void ShowChaptersCatalog(std::string_view bookId) override;
    void ShowPopupWindow() override;
    void OpenPhotoView(std::string_view bookId, std::function<void()> onClose) override;
    void SettingsClick() override;
    void RewardsClick() override;

    // ---- ILibraryWindow
    void CompleteChapter(std::string_view bookId) override;
    void HideBookInfo() override;

    // Sets the book and chapter the end panel names.
    void SetChapter(std::string bookId, std::string chapterId);
    // When set, leaving the book runs this instead of showing the end panel (the book launch
    // shows its library panel).
    void SetOnLeave(std::function<void()> onLeave) { _onLeave = std::move(onLeave); }
    // The settings button opens this (the settings window).
    void SetOnSettings(std::function<void()> onSettings) { _onSettings = std::move(onSettings); }
    // When set, hiding the library's book info runs this.
    void SetOnHideBookInfo(std::function<void()> onHide) { _onHideBookInfo = std::move(onHide); }
    // What the rewards button opens (the rewards window).
    void SetOpenRewards(std::function<void()> openRewards) { _openRewards = std::move(openRewards); }
    // The end panel's button label after the chapter's end (default "Read it again").
    void SetChapterEndLabel(std::string label) { _chapterEndLabel = std::move(label); }

private:
    void ShowEnd(std::string title, std::string text, bool fromStart);
    void Play(std::string_view path, std::string_view state);
    void SetText(std::string_view path, std::string text);

    Platform::ViewRef _screen;
    Game::MessagesWindow* _messages;
    const ChapterCatalogTexts& _texts;
    std::function<Game::PhotoStatus(std::string_view)> _photoStatus;
    std::function<void(bool)> _readAgain;
    std::function<void()> _onLeave;
    std::function<void()> _onHideBookInfo;
    std::function<void()> _onSettings;
    std::function<void()> _openRewards;
    std::string _chapterEndLabel = "Read it again";
    std::string _bookId;
    std::string _chapterId;
    bool _readFromStart = false;
};

}  // namespace Quillon::App
