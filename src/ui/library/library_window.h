#pragma once
// `LibraryWindow`: the game's home screen (resources/ui/library.json) and the host of the screens
// over it (the chapter carousel, the restart view, the chapter-complete and book-complete screens,
// the extra-reward and technical-reward popups, the account-in-use message).
//
// Layout, under the window's root:
//   top_bar/{title, settings, rewards}
//   old_menu  the older layout: scroll/content/{continue, new_books/{heading, row/card_template},
//             old_books/{heading, grid/card_template}, old_books_top, old_books_low}
//   new_menu  the newer layout: scroll/content/banner_template
//   social_used_slot  where the account-in-use message's view goes
// and the screens loaded into it: chapters_catalog, restart_chapter, chapter_complete,
// book_complete (BuildLibraryViews).
//
// Cards are made from the hidden templates on demand and reused; the library is rebuilt on every
// open, whenever the player's book data changes while it is shown, and after a language change.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "books/book_runner_services.h"
#include "platform/view.h"
#include "ui/library/book_cards.h"
#include "ui/library/chapters_catalog.h"
#include "ui/library/completion_screens.h"
#include "ui/library/library_services.h"
#include "ui/windows/base_window.h"
#include "ui/windows/scroll_rect.h"

namespace Quillon::Game {

// What the library window calls outside itself (every member may be left null).
struct LibraryWindowServices {
    IRewardPopup* AnotherReward = nullptr;   // `_getAnotherReward`
    IRewardPopup* TechReward = nullptr;      // `_techRewardController`
    IRewardedAds* Ads = nullptr;             // `AdsManager`
    INotEnoughKeys* NotEnoughKeys = nullptr;
    ISocialUsedMessage* SocialUsedMessage = nullptr;  // `_socialUsedMessage`
    // `GameManager.IsFirstLaunch`.
    std::function<bool()> IsFirstLaunch;
    // A remote-config value ("tech_reward_keys", "tech_reward_crystals"); "" when unknown.
    std::function<std::string(std::string_view key)> RemoteConfigValue;
};

// Loads library.json and the screens it hosts (chapters_catalog, restart_chapter,
// chapter_complete, book_complete) from <resources>/ui and puts them together under `parent`.
// The library's root, or nullptr with *error.
Platform::View* BuildLibraryViews(const std::filesystem::path& resources, Platform::View& parent, std::string* error);

class LibraryWindow : public BaseWindow, public ILibraryWindow {
public:
    using Action = std::function<void()>;

    LibraryWindow(Platform::View& window, Platform::Scheduler& scheduler, LibraryWindowServices services = {});
    ~LibraryWindow() override;

    void SetServices(LibraryWindowServices services) { _services = std::move(services); }

    void BuildGrid(const Action& onStart, const Action& onComplete);
    void SilentRebuildLibraryView();
    void SilentRebuildGridIfEnabled();

    void Show() override;
    void FirstShow();
    void InitLocalizations() override;

    void SubscribeToPlayerEvents();
    void UnscribeToPlayerEvents();

    void ShowBookInfo(const std::string& bookId);
    void HideBookInfo() override;
    void UpdateBookInfo();
    void UpdateChapterPhotoButton();

    // ILibraryWindow: the completion screen after a chapter ends.
    void CompleteChapter(std::string_view bookId) override;
    void ShowRestartChapterView(const std::string& bookId);

    void AnotherRewardOpen(const std::string& bookId);
    void AnotherRewardOpen_Device(const std::string& bookId) { AnotherRewardOpen(bookId); }
    void DiscardAnotherReward_GUIAction();
    void TechIssueRewardPopupOpen(Action action);

    void ShowSocialUsedWindow(SocialType socialType, Action onAcceptCallback);
    void HideSocailUsedWindow();
    Platform::View* SocialUsedSlot() const;

    void SettingsClick_GUIAction();
    void RewardsClick_GUIAction();

    // ---- what the hosted screens use
    void ShowSpinner(bool show);
    void PopupNotEnoughKeys();
    void ShowKeysCounter(bool show);

    // ---- parts
    ChaptersCatalog& Catalog() { return *_chaptersCatalog; }
    ChapterCompleteBehaviour& ChapterComplete() { return *_chapterCompleteBehaviour; }
    BookCompleteBehaviour& BookComplete() { return *_bookCompleteBehaviour; }
    RestartChapterController& RestartView() { return *_restartChapterController; }
    LastHistoryStoreItemBehaviour& ContinueBanner() { return *_lastBookBanner; }
    const std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& OldBooks() const noexcept { return _oldBooks; }
    const std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& NewBooks() const noexcept { return _newBooks; }
    const std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& BookBanners() const noexcept { return _bookBanners; }
    // The shown cards of the current layout, in order.
    std::vector<const HistoryStoreItemBehaviour*> ShownCards() const;
    bool IsNewLibraryView() const;
    int RebuildCount() const noexcept { return _rebuilds; }

private:
    void BuildNewLayout();
    void BuildOldLayout();
    HistoryStoreItemBehaviour& CardAt(std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& cards,
                                      Platform::ViewRef& templ, std::size_t index, bool banner);
    void LayOutOldMenu();
    void LayOutNewMenu();
    Platform::View* Find(std::string_view path) const;

    LibraryWindowServices _services;
    std::unique_ptr<LastHistoryStoreItemBehaviour> _lastBookBanner;
    std::unique_ptr<ChaptersCatalog> _chaptersCatalog;
    std::unique_ptr<RestartChapterController> _restartChapterController;
    std::unique_ptr<ChapterCompleteBehaviour> _chapterCompleteBehaviour;
    std::unique_ptr<BookCompleteBehaviour> _bookCompleteBehaviour;
    Platform::ViewRef _oldMenuContainer;
    Platform::ViewRef _newMenuContainer;
    Platform::ViewRef _newBooksContainer;
    Platform::ViewRef _oldBooksContainer;
    Platform::ViewRef _continueContainer;
    Platform::ViewRef _newBookTemplate;
    Platform::ViewRef _oldBookTemplate;
    Platform::ViewRef _bannerTemplate;
    float _oldBooksContainerTopPosition = 0;
    float _oldBooksContainerLowPosition = 0;
    std::vector<std::unique_ptr<HistoryStoreItemBehaviour>> _oldBooks;
    std::vector<std::unique_ptr<HistoryStoreItemBehaviour>> _newBooks;
    std::vector<std::unique_ptr<HistoryStoreItemBehaviour>> _bookBanners;
    std::unique_ptr<ScrollRect> _oldScroll;
    std::unique_ptr<ScrollRect> _newScroll;
    std::uint64_t _booksChangedSubscription = 0;
    bool _subscribed = false;
    int _rebuilds = 0;
};

}  // namespace Quillon::Game
