#pragma once
// What `quillon --chapter` shows around the reading screen until the game's own screens exist:
// the panels of resources/ui/reading_screen.json that stand in for the wardrobe (one step of a
// `customize` task, and the full wardrobe of the wardrobe button) and the library the reader returns to (the end of the chapter, with a way to read it
// again). The photo album is a message box that lists the book's photos.
//
// They are real enough for the story to go on: a wardrobe step applies an item the way the
// wardrobe applies one (owned or free at once, priced through the player manager's sale and the
// crystal counter), and the story continues 1.3 s after the step closes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "books/book_runner_services.h"
#include "tasks/i_currency_window.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "tasks/customize_type.h"
#include "ui/reading/character_behaviour.h"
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

// The wardrobe: one step of a `customize` task, or the full wardrobe (every outfit and head of the
// styles available at the current part) until the reader goes back to the story.
class WardrobeStepStandIn final : public Game::IWardrobeController {
public:
    WardrobeStepStandIn(Platform::View& panel, Platform::Scheduler& scheduler, const Game::IHeroLook& look,
                        Game::ICurrencyWindow& currency, Game::ICurrencyPopups& popups, Game::MessagesWindow* messages);
    ~WardrobeStepStandIn() override;
    WardrobeStepStandIn(const WardrobeStepStandIn&) = delete;
    WardrobeStepStandIn& operator=(const WardrobeStepStandIn&) = delete;

    void Open() override;
    void PartedSetup(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                     Game::CustomizeType customizeType) override;

    bool IsOpen() const noexcept { return _open; }
    void Close();

private:
    struct Item {
        std::string id;
        Game::CustomizeType type;
    };
    void Show(std::vector<Item> items, std::size_t index, bool full);
    void Preview();
    void Step(int delta);
    void Apply();
    void Put(const Item& item);
    void Applied();
    void BackToStory();
    void SetText(std::string_view path, std::string text);
    Platform::View* Find(std::string_view path) const;

    Platform::ViewRef _panel;
    Platform::Scheduler& _scheduler;
    Game::ICurrencyWindow& _currency;
    Game::ICurrencyPopups& _popups;
    Game::MessagesWindow* _messages;
    std::unique_ptr<Game::CharacterBehaviour> _preview;
    std::vector<Item> _items;
    std::size_t _index = 0;
    bool _full = false;
    bool _open = false;
    bool _busy = false;  // a sale or the closing is under way
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The windows around the reading screen: the settings button, the photo album as a message, the
// end-of-chapter panel and the wardrobe window's state.
class ReadingShellStandIn final : public Game::IReadingShell, public Game::ILibraryWindow {
public:
    ReadingShellStandIn(Platform::View& screen, Game::MessagesWindow* messages, const ChapterCatalogTexts& texts,
                        WardrobeStepStandIn& wardrobe, std::function<Game::PhotoStatus(std::string_view)> photoStatus,
                        std::function<void(bool fromStart)> readAgain);

    // ---- IReadingShell
    void KeysCurrencyShow(bool show) override;
    bool WardrobeEnabled() const override { return _wardrobe.IsOpen(); }
    void HideWardrobeWindow() override { _wardrobe.Close(); }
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
    WardrobeStepStandIn& _wardrobe;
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
