/*
 * Assembles the library's view tree from its layout resources, then drives the home screen and the
 * screens hosted over it. A rebuild picks one of two layouts from the game configuration, fills a
 * pool of reusable cards with book ids, hides the surplus and then positions what is visible.
 * Showing the window subscribes it to player book changes, which lead back to a rebuild while the
 * window is enabled. Chapter completion, restart, rewards and messages are passed on to hosted
 * controllers or to the services given at construction, with a fallback where one is absent. The
 * views must be built before the window is constructed, because the constructor looks up its parts
 * by path.
 */
#include "ui/library/library_window.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/game_manager.h"
#include "app/platform_services.h"
#include "books/library_manager.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "platform/view_tree.h"
#include "player/player_manager.h"
#include "ui/library/gui_controller.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::ButtonView;
using Platform::TextView;

namespace {

constexpr float kGridColumnSpacing = 500.0f;
constexpr float kGridRowSpacing = 760.0f;
constexpr float kRowCardSpacing = 500.0f;
constexpr float kBannerSpacing = 780.0f;
// Eight hours is 28,800,000 ms. The LL suffix keeps the whole product in 64 bits, matching the
// timestamps FirstShow compares it with.
constexpr std::int64_t kPopupAfterMilliseconds = 8LL * 60 * 60 * 1000;

// The controller can be absent, so callers test the result before using it.
GUIController* Gui() { return GUIController::Instance(); }

}  // namespace

Platform::View* BuildLibraryViews(const std::filesystem::path& resources, Platform::View& parent, std::string* error) {
    // The whole tree is put together in local ownership first. If any screen fails to load, the
    // locals are destroyed and the parent has not been touched.
    Platform::ViewLoadResult library = Platform::LoadScreen(resources, "library");
    if (!library.Ok()) {
        if (error) *error = library.error;
        return nullptr;
    }
    // The hosted screens go under the slot that lies over the menus.
    Platform::View* host = library.root->Find("screens");
    // A layout without the slot still works: the screens then hang directly under the library
    // root. The constructor makes the same choice when it looks them up, so the two must stay in
    // step.
    if (host == nullptr) host = library.root.get();
    for (std::string_view screen : {"chapters_catalog", "restart_chapter", "chapter_complete", "book_complete"}) {
        Platform::ViewLoadResult loaded = Platform::LoadScreen(resources, screen);
        if (!loaded.Ok()) {
            if (error) *error = loaded.error;
            return nullptr;
        }
        host->AddChild(std::move(loaded.root));
    }
    // AddChild takes over the root and hands back a plain pointer, so the caller does not own the
    // result.
    Platform::View* root = parent.AddChild(std::move(library.root));
    // Fitting needs the canvas size, which is reachable only once the root has a parent that
    // belongs to a tree. A parent outside a tree leaves the frames unfitted.
    if (Platform::ViewTree* tree = root->Tree()) FitFramesToCanvas(*root, tree->CanvasWidth(), tree->CanvasHeight());
    return root;
}

LibraryWindow::LibraryWindow(Platform::View& window, Platform::Scheduler& scheduler, LibraryWindowServices services)
    : BaseWindow(window, scheduler), _services(std::move(services)) {
    // The menus and the top bar are looked up from the frame, whereas the hosted screens further
    // down are looked up from the window itself.
    Platform::View& frame = FrameOf(window);
    _oldMenuContainer = frame.Find("old_menu");
    _newMenuContainer = frame.Find("new_menu");
    _continueContainer = frame.Find("old_menu/scroll/content/continue");
    _newBooksContainer = frame.Find("old_menu/scroll/content/new_books");
    _oldBooksContainer = frame.Find("old_menu/scroll/content/old_books");
    _newBookTemplate = frame.Find("old_menu/scroll/content/new_books/row/card_template");
    _oldBookTemplate = frame.Find("old_menu/scroll/content/old_books/grid/card_template");
    _bannerTemplate = frame.Find("new_menu/scroll/content/banner_template");
    // The templates serve only as sources for CardAt to clone, so they are hidden to keep them
    // from appearing as empty cards.
    for (Platform::ViewRef* templ : {&_newBookTemplate, &_oldBookTemplate, &_bannerTemplate})
        if (Platform::View* view = templ->Get()) view->Hide();
    // These two markers give the heights for the old-books block: top when there is no new-books
    // row, low when that row sits above it. A missing marker leaves its height at 0.
    if (Platform::View* top = frame.Find("old_menu/scroll/content/old_books_top")) _oldBooksContainerTopPosition = top->Position().y;
    if (Platform::View* low = frame.Find("old_menu/scroll/content/old_books_low")) _oldBooksContainerLowPosition = low->Position().y;
    // The banner receives a copy of IsFirstLaunch as it is now, so a later SetServices does not
    // change the function passed here.
    if (Platform::View* banner = _continueContainer.Get())
        _lastBookBanner = std::make_unique<LastHistoryStoreItemBehaviour>(*banner, *this, _services.IsFirstLaunch
                                                                                              ? _services.IsFirstLaunch
                                                                                              : std::function<bool()>{});
    // Both menus get the same treatment: a vertical scroll over their own scroll/content pair. A
    // menu lacking either view gets no ScrollRect, which the layout methods allow for by testing
    // the pointer.
    for (auto [menu, scroll] : {std::pair{&_oldMenuContainer, &_oldScroll}, std::pair{&_newMenuContainer, &_newScroll}}) {
        Platform::View* root = menu->Get();
        Platform::View* view = root != nullptr ? root->Find("scroll") : nullptr;
        Platform::View* content = view != nullptr ? view->Find("content") : nullptr;
        if (view == nullptr || content == nullptr) continue;
        *scroll = std::make_unique<ScrollRect>(*view, *view, *content);
        (*scroll)->SetHorizontal(false);
    }

    // Same fallback as in BuildLibraryViews: without the slot, the screens are children of the
    // window.
    Platform::View* host = window.Find("screens");
    if (host == nullptr) host = &window;
    if (Platform::View* view = host->FindChild("chapters_catalog"))
        _chaptersCatalog = std::make_unique<ChaptersCatalog>(*view, scheduler, *this);
    if (Platform::View* view = host->FindChild("restart_chapter"))
        _restartChapterController = std::make_unique<RestartChapterController>(*view, scheduler, *this);
    if (Platform::View* view = host->FindChild("chapter_complete"))
        _chapterCompleteBehaviour = std::make_unique<ChapterCompleteBehaviour>(*view, scheduler, *this);
    if (Platform::View* view = host->FindChild("book_complete"))
        _bookCompleteBehaviour = std::make_unique<BookCompleteBehaviour>(*view, scheduler, *this);
    // Construction goes on after this error. The methods in this file test each of these pointers
    // before use, but accessors such as Catalog() dereference them directly and need the screen to
    // be present.
    if (!_chaptersCatalog || !_restartChapterController || !_chapterCompleteBehaviour || !_bookCompleteBehaviour ||
        !_lastBookBanner)
        GameLogger::LogError("LibraryWindow: the layout lacks a hosted screen (BuildLibraryViews loads them)");

    OnClick(frame.FindAs<ButtonView>("top_bar/settings"), [this] { SettingsClick_GUIAction(); });
    OnClick(frame.FindAs<ButtonView>("top_bar/rewards"), [this] { RewardsClick_GUIAction(); });
    // Hidden before the texts are set, because InitLocalizations also rebuilds the cards when the
    // library is enabled.
    window.Hide();
    InitLocalizations();
}

// The listener captures this window, so it has to be removed before the window goes away.
LibraryWindow::~LibraryWindow() { UnscribeToPlayerEvents(); }

// Paths are relative to the frame. The result is null when the path is not found and also when the
// window's view no longer exists, so callers must test it.
Platform::View* LibraryWindow::Find(std::string_view path) const {
    Platform::View* window = Window();
    return window != nullptr ? FrameOf(*window).Find(path) : nullptr;
}

// Without a game manager the older layout is used.
bool LibraryWindow::IsNewLibraryView() const {
    GameManager* game = GameManager::Instance();
    return game != nullptr && game->GetGameConfiguration().IsNewLibraryView;
}

// ---------------------------------------------------------------- the grid

void LibraryWindow::BuildGrid(const Action& onStart, const Action& onComplete) {
    // Either callback may be empty. Both run synchronously, one before any view changes and the
    // other after the layout is finished.
    if (onStart) onStart();
    ++_rebuilds;
    const bool newer = IsNewLibraryView();
    // Exactly one menu is left visible, and only that one is rebuilt; the other keeps its pooled
    // cards for a later switch.
    SetShown(_newMenuContainer.Get(), newer);
    SetShown(_oldMenuContainer.Get(), !newer);
    if (newer) {
        BuildNewLayout();
    } else {
        BuildOldLayout();
    }
    if (onComplete) onComplete();
}

HistoryStoreItemBehaviour& LibraryWindow::CardAt(std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& cards,
                                                 Platform::ViewRef& templ, std::size_t index, bool banner) {
    // Grows the pool until the index exists. With two cards and index 4 it adds card_2, card_3 and
    // card_4. The template must be alive and have a parent, which the callers ensure in part by
    // testing the template first.
    while (cards.size() <= index) {
        Platform::View* source = templ.Get();
        std::unique_ptr<Platform::View> copy = source->Clone();
        copy->SetName(fmt::format("card_{}", cards.size()));
        // The clone joins the template's own parent and is owned by the view tree; the pooled
        // object only wraps it.
        Platform::View* card = source->Parent()->AddChild(std::move(copy));
        // The pool stores base pointers, so the banner flag has to match the pool passed in: true
        // for _bookBanners, false for the other two.
        if (banner) {
            cards.push_back(std::make_unique<BookBannerLibraryItemBehavior>(*card, *this));
        } else {
            cards.push_back(std::make_unique<HistoryStoreItemBehaviour>(*card, *this));
        }
    }
    // The reference is to a separately allocated card, so it stays valid when the vector grows
    // later.
    return *cards[index];
}

void LibraryWindow::BuildNewLayout() {
    // Everything is hidden first so that leftovers of a longer list disappear. After five books, a
    // rebuild with three shows cards 0 to 2 again and leaves 3 and 4 hidden.
    for (const auto& card : _bookBanners) SetShown(card->Card(), false);
    GameManager* game = GameManager::Instance();
    // Leaving here keeps all banners hidden and skips the layout step.
    if (game == nullptr || !_bannerTemplate) return;
    const std::vector<std::string> books = game->GetAvailableBooks();
    for (std::size_t i = 0; i < books.size(); ++i) {
        HistoryStoreItemBehaviour& card = CardAt(_bookBanners, _bannerTemplate, i, true);
        SetShown(card.Card(), true);
        card.Init(books[i]);
    }
    LayOutNewMenu();
}

void LibraryWindow::BuildOldLayout() {
    // The continue banner is refreshed on each rebuild, even when the new-books row is about to
    // take its place.
    if (_lastBookBanner) _lastBookBanner->Init();
    for (const auto& card : _oldBooks) SetShown(card->Card(), false);
    for (const auto& card : _newBooks) SetShown(card->Card(), false);
    GameManager* game = GameManager::Instance();
    // Without a game manager both lists are empty, so the code below hides the two book blocks and
    // shows the continue banner.
    const std::vector<std::string> oldBooks = game != nullptr ? game->GetOldBooks() : std::vector<std::string>{};
    const std::vector<std::string> newBooks = game != nullptr ? game->GetNewBooks() : std::vector<std::string>{};
    if (_oldBookTemplate) {
        for (std::size_t i = 0; i < oldBooks.size(); ++i) {
            HistoryStoreItemBehaviour& card = CardAt(_oldBooks, _oldBookTemplate, i, false);
            SetShown(card.Card(), true);
            card.Init(oldBooks[i]);
        }
    }
    if (_newBookTemplate) {
        for (std::size_t i = 0; i < newBooks.size(); ++i) {
            HistoryStoreItemBehaviour& card = CardAt(_newBooks, _newBookTemplate, i, false);
            SetShown(card.Card(), true);
            card.Init(newBooks[i]);
        }
    }
    Platform::View* oldBooksContainer = _oldBooksContainer.Get();
    const bool anyNew = !newBooks.empty();
    // The new-books row and the continue banner exclude each other: one is shown exactly when the
    // other is hidden.
    SetShown(_newBooksContainer.Get(), anyNew);
    SetShown(_continueContainer.Get(), !anyNew);
    // The old-books block moves down to make room for the new-books row and back up when there is
    // none. Only y changes.
    if (oldBooksContainer != nullptr)
        oldBooksContainer->SetPosition(Platform::Vec2{oldBooksContainer->Position().x,
                                                      anyNew ? _oldBooksContainerLowPosition : _oldBooksContainerTopPosition});
    SetShown(oldBooksContainer, !oldBooks.empty());
    // This has to come last, since it works from the visibility and the block position set above.
    LayOutOldMenu();
}

void LibraryWindow::LayOutOldMenu() {
    // The number of visible cards is needed before placing the first one, because the row is
    // centred on x = 0.
    std::size_t shownNew = 0;
    for (const auto& card : _newBooks)
        if (card->Card() && card->Card()->IsVisible()) ++shownNew;
    std::size_t i = 0;
    for (const auto& card : _newBooks) {
        Platform::View* view = card->Card();
        if (view == nullptr || !view->IsVisible()) continue;
        // Centres the row. Three cards land at -500, 0 and 500; two land at -250 and 250; a single
        // one at 0.
        view->SetPosition(Platform::Vec2{(static_cast<float>(i) - (static_cast<float>(shownNew) - 1) / 2) * kRowCardSpacing,
                                         view->Position().y});
        // Counts visible cards only, so a hidden card leaves no gap in the row.
        ++i;
    }
    // Counted in advance so that the next loop can tell when it has reached the last card.
    std::size_t visibleOld = 0;
    for (const auto& card : _oldBooks)
        if (card->Card() && card->Card()->IsVisible()) ++visibleOld;
    std::size_t shownOld = 0;
    for (const auto& card : _oldBooks) {
        Platform::View* view = card->Card();
        if (view == nullptr || !view->IsVisible()) continue;
        const float column = static_cast<float>(shownOld % 2);
        const float row = static_cast<float>(shownOld / 2);
        // The single card of a last row sits in the middle.
        const bool alone = shownOld % 2 == 0 && shownOld + 1 == visibleOld;
        // Two columns at x = -250 and 250. With five cards, the fifth has index 4, which is even
        // and the last, so it goes to x = 0 in row 2 at y = 1520.
        view->SetPosition(Platform::Vec2{alone ? 0.0f : (column - 0.5f) * kGridColumnSpacing, row * kGridRowSpacing});
        ++shownOld;
    }
    // The content is as tall as what it shows.
    Platform::View* content = Find("old_menu/scroll/content");
    Platform::View* oldBooks = _oldBooksContainer.Get();
    if (content != nullptr && oldBooks != nullptr) {
        // Rounds up, so five cards take three rows and four take two.
        const std::size_t rows = (shownOld + 1) / 2;
        // With the old books shown, the bottom follows their rows: five cards give the block's y +
        // 140 + 2280. With them hidden, the content ends at the height where the block would have
        // started.
        const float bottom = oldBooks->IsVisible() ? oldBooks->Position().y + 140.0f + static_cast<float>(rows) * kGridRowSpacing
                                                   : (_newBooksContainer.Get() && _newBooksContainer.Get()->IsVisible()
                                                          ? _oldBooksContainerLowPosition
                                                          : _oldBooksContainerTopPosition);
        content->SetSize(Platform::Vec2{content->Size().x, bottom + 80.0f});
    }
    // Applies the current offset again now that the content height may have changed.
    if (_oldScroll) _oldScroll->SetContentOffset(_oldScroll->ContentOffset());
}

void LibraryWindow::LayOutNewMenu() {
    std::size_t shown = 0;
    for (const auto& card : _bookBanners) {
        Platform::View* view = card->Card();
        if (view == nullptr || !view->IsVisible()) continue;
        // Banners are stacked downwards and keep their x. Three of them sit at y = 0, 780 and
        // 1560, which makes the content 2420 tall.
        view->SetPosition(Platform::Vec2{view->Position().x, static_cast<float>(shown) * kBannerSpacing});
        ++shown;
    }
    if (Platform::View* content = Find("new_menu/scroll/content"))
        content->SetSize(Platform::Vec2{content->Size().x, static_cast<float>(shown) * kBannerSpacing + 80.0f});
    if (_newScroll) _newScroll->SetContentOffset(_newScroll->ContentOffset());
}

std::vector<const HistoryStoreItemBehaviour*> LibraryWindow::ShownCards() const {
    // The pointers refer to cards owned by the pools of this window, so they must not outlive it.
    std::vector<const HistoryStoreItemBehaviour*> shown;
    auto add = [&shown](const std::vector<std::unique_ptr<HistoryStoreItemBehaviour>>& cards) {
        // This checks the whole hierarchy, unlike the layout methods: a card marked visible under
        // a hidden parent is not listed.
        for (const auto& card : cards)
            if (card->Card() != nullptr && card->Card()->IsShownInHierarchy()) shown.push_back(card.get());
    };
    if (IsNewLibraryView()) {
        add(_bookBanners);
    } else {
        // New books come before old ones, matching their order on the screen.
        add(_newBooks);
        add(_oldBooks);
    }
    return shown;
}

void LibraryWindow::SilentRebuildLibraryView() {
    BuildGrid([] { GameLogger::Log("SilentRebuildGrid start"); }, [] { GameLogger::Log("SilentRebuildGrid complete"); });
}

void LibraryWindow::SilentRebuildGridIfEnabled() {
    GameLogger::Log("call SilentRebuildGridIfEnabled");
    // A change in the book data while the window is disabled does not rebuild anything here.
    if (IsEnabled()) SilentRebuildLibraryView();
}

// ---------------------------------------------------------------- showing

void LibraryWindow::Show() {
    BaseWindow::Show();
    // Safe to repeat on every show, because the subscription is guarded by a flag.
    SubscribeToPlayerEvents();
    if (GUIController* gui = Gui()) gui->CheckOfferwallReward();
}

void LibraryWindow::FirstShow() {
    BaseWindow::Show();
    SubscribeToPlayerEvents();
    GUIController* gui = Gui();
    if (gui == nullptr) return;
    // An offerwall reward takes precedence: the popup is skipped for this launch and the stored
    // date is not touched.
    if (gui->CheckOfferwallReward()) return;
    const Core::DateTime launch = gui->ReadLaunchDate();
    // Both times are taken as Unix milliseconds, so the difference does not depend on a time zone.
    const std::int64_t passed = Core::DateTimeHelper::UtcNow().ToUnixMilliseconds() - launch.ToUnixMilliseconds();
    // The popup needs strictly more than eight hours. Nine hours give 32,400,000 ms and pass;
    // exactly eight do not.
    if (passed > kPopupAfterMilliseconds) {
        gui->ShowPopupWindow();
        // Stored only when the popup was shown, so launches inside the interval do not push the
        // next popup further away.
        gui->StoreLaunchDate();
    }
}

void LibraryWindow::InitLocalizations() {
    // Each cast gives null when the view is missing or is not a text view, so SetText has to
    // accept null.
    SetText(dynamic_cast<TextView*>(Find("top_bar/title")), UiText("library_title"));
    SetText(dynamic_cast<TextView*>(Find("old_menu/scroll/content/new_books/heading")), UiText("library_new_books"));
    SetText(dynamic_cast<TextView*>(Find("old_menu/scroll/content/old_books/heading")), UiText("library_all_books"));
    SetText(dynamic_cast<TextView*>(Find("new_menu/heading")), UiText("library_all_books"));
    if (_chaptersCatalog) _chaptersCatalog->UpdateLocalization();
    // Cards carry texts of the language too: a shown library is rebuilt.
    if (IsEnabled()) SilentRebuildLibraryView();
}

void LibraryWindow::SubscribeToPlayerEvents() {
    // Show and FirstShow both come here, and the flag keeps a second call from adding another
    // listener, which would rebuild the grid twice per change.
    if (_subscribed) return;
    _subscribed = true;
    // The returned id is the only handle for removing the listener, so it is kept until
    // UnscribeToPlayerEvents.
    _booksChangedSubscription = PlayerManager::Instance().PlayerBooksDataWasChanged.AddListener(
        [this] { SilentRebuildGridIfEnabled(); });
}

void LibraryWindow::UnscribeToPlayerEvents() {
    if (!_subscribed) return;
    _subscribed = false;
    // The player manager may already be gone when this window is destroyed, so its existence is
    // checked before Instance() is called.
    if (PlayerManager::InstanceExist()) PlayerManager::Instance().PlayerBooksDataWasChanged.RemoveListener(_booksChangedSubscription);
}

// ---------------------------------------------------------------- the carousel

void LibraryWindow::ShowBookInfo(const std::string& bookId) {
    if (_chaptersCatalog) _chaptersCatalog->ShowChaptersCatalog(bookId);
}

void LibraryWindow::HideBookInfo() {
    // Hiding is skipped when the catalog is not open, so this can be called at any time.
    if (_chaptersCatalog && _chaptersCatalog->IsShown()) _chaptersCatalog->HideCatalog();
}

void LibraryWindow::UpdateBookInfo() {
    // Refreshes an open catalog only. UpdateChapterPhotoButton differs in that it updates the
    // buttons without checking whether the catalog is shown.
    if (!_chaptersCatalog || !_chaptersCatalog->IsShown()) return;
    _chaptersCatalog->UpdateLocalization();
    _chaptersCatalog->UpdatePhotoButtons();
}

void LibraryWindow::UpdateChapterPhotoButton() {
    if (_chaptersCatalog) _chaptersCatalog->UpdatePhotoButtons();
}

// ---------------------------------------------------------------- completion

void LibraryWindow::CompleteChapter(std::string_view bookIdView) {
    // Copied into a string of its own, which the lookups and the controllers below take.
    const std::string bookId(bookIdView);
    LibraryManager& library = LibraryManager::Instance();
    // The finished chapter is not passed in but read from the library manager, so its last chapter
    // id must already be the one that has just ended.
    const std::string chapter = library.GetLastChapterId();
    const Core::InfoChapter* entry = library.GetInfoChapter(bookId, chapter);
    GameLogger::Log(fmt::format("LibraryWindow.CompleteChapter {} {}", bookId, chapter));
    // Captures bookId by reference, which is fine because the lambda is called only before this
    // method returns.
    auto bookComplete = [this, &bookId] {
        if (!_bookCompleteBehaviour) return;
        _bookCompleteBehaviour->Init(bookId);
        _bookCompleteBehaviour->Open();
    };
    // An unknown chapter does not count as the last one. It falls through with a null next chapter
    // and ends at the chapter-complete screen.
    if (entry != nullptr && entry->IsLastChapter(chapter)) {
        bookComplete();
        return;
    }
    const Core::InfoChapter* next = entry != nullptr ? library.GetInfoChapter(bookId, entry->NextChapter) : nullptr;
    // The chapter-complete screen opens when the next chapter has the current language or has no
    // entry at all. A next chapter that exists without this language is treated as the end of the
    // book.
    if (next == nullptr || next->HasLocalization(Core::LanguageHelper::CurrentLanguage())) {
        if (!_chapterCompleteBehaviour) return;
        _chapterCompleteBehaviour->SetBookId(bookId);
        _chapterCompleteBehaviour->Open();
        return;
    }
    bookComplete();
}

void LibraryWindow::ShowRestartChapterView(const std::string& bookId) {
    if (!_restartChapterController) return;
    // The controller is given its book before it opens, and the currency counters are switched on
    // in between if that window exists.
    _restartChapterController->Init(bookId);
    if (GUIController* gui = Gui(); gui != nullptr && gui->Windows().CurrencyWindow != nullptr)
        gui->Windows().CurrencyWindow->ShowCounters(true);
    _restartChapterController->Open();
}

// ---------------------------------------------------------------- rewards

void LibraryWindow::AnotherRewardOpen(const std::string& bookId) {
    IRewardedAds* ads = _services.Ads;
    IRewardPopup* popup = _services.AnotherReward;
    // Disabled or absent ads end this silently, while a missing popup is logged.
    if (ads == nullptr || !ads->IsEnabled()) return;
    if (popup == nullptr) {
        GameLogger::LogWarning("LibraryWindow.AnotherRewardOpen: no extra-reward popup");
        return;
    }
    GameManager* game = GameManager::Instance();
    IRewardPopup::Content content;
    content.title = UiText("another_reward_title");
    content.text = UiText("another_reward_desc");
    content.crystals = game != nullptr ? game->GetGameConfiguration().AdsRewardCount : 0;
    GameLogger::Log("LibraryWindow.AnotherRewardOpen " + bookId);
    // The first callback runs when the offer is accepted, the second when it is discarded. The
    // service pointers are captured as plain pointers, so the services must outlive the popup and
    // the video.
    popup->Open(
        content,
        [this, ads, popup] {
            ShowSpinner(true);
            // The spinner stays up until the video reports back. Both outcomes then take it down
            // and close the popup.
            ads->ShowRewardedVideo("another_gems", [this, popup](bool wasRewarded) {
                ShowSpinner(false);
                GameLogger::Log(wasRewarded ? "AnotherRewardOpen WasRewarded" : "AnotherRewardOpen RewardedNotAvailable");
                popup->Close();
            });
        },
        [this] { DiscardAnotherReward_GUIAction(); });
}

void LibraryWindow::DiscardAnotherReward_GUIAction() {
    if (_services.AnotherReward) _services.AnotherReward->Close();
}

void LibraryWindow::TechIssueRewardPopupOpen(Action action) {
    IRewardPopup* popup = _services.TechReward;
    if (popup == nullptr) {
        GameLogger::LogWarning("LibraryWindow.TechIssueRewardPopupOpen: no technical reward popup");
        // With no popup to wait for, the action runs at once so that the caller's flow continues.
        if (action) action();
        return;
    }
    auto value = [this](std::string_view key) {
        return _services.RemoteConfigValue ? _services.RemoteConfigValue(key) : std::string();
    };
    IRewardPopup::Content content;
    content.title = UiText("popup_tech_issue_reward_header_text");
    content.text = UiText("popup_tech_issue_reward_complete_descr_text");
    // atoi gives 0 for text that does not begin with a number, so an unset config value is shown
    // as zero.
    content.keys = std::atoi(value("tech_reward_keys").c_str());
    content.crystals = std::atoi(value("tech_reward_crystals").c_str());
    popup->Open(
        content,
        [popup, action] {
            // The popup closes before the action runs, so an action that opens another window does
            // not find this one still in front.
            popup->Close();
            if (action) action();
        },
        {});
}

// ---------------------------------------------------------------- the account-in-use message

void LibraryWindow::ShowSocialUsedWindow(SocialType socialType, Action onAcceptCallback) {
    // Without the message nobody can accept, so the callback is not run, in contrast to
    // TechIssueRewardPopupOpen.
    if (_services.SocialUsedMessage == nullptr) {
        GameLogger::LogWarning("LibraryWindow.ShowSocialUsedWindow: no account-in-use message");
        return;
    }
    _services.SocialUsedMessage->Show(socialType, std::move(onAcceptCallback));
}

void LibraryWindow::HideSocailUsedWindow() {
    if (_services.SocialUsedMessage) _services.SocialUsedMessage->Hide();
}

Platform::View* LibraryWindow::SocialUsedSlot() const { return Find("social_used_slot"); }

// ---------------------------------------------------------------- buttons and helpers

void LibraryWindow::SettingsClick_GUIAction() {
    if (GUIController* gui = Gui()) gui->SettingsClick();
}

void LibraryWindow::RewardsClick_GUIAction() {
    if (GUIController* gui = Gui()) gui->RewardsClick();
}

void LibraryWindow::ShowSpinner(bool show) {
    GUIController* gui = Gui();
    // The spinner belongs to the shared windows of the GUI controller. If either is absent, the
    // request is ignored.
    WebRequestLoader* spinner = gui != nullptr ? gui->Windows().WebRequestLoader : nullptr;
    if (spinner == nullptr) return;
    if (show) {
        spinner->Show();
    } else {
        spinner->Hide();
    }
}

void LibraryWindow::PopupNotEnoughKeys() {
    // The popup is an optional service; without it the shortage only reaches the log.
    if (_services.NotEnoughKeys) {
        _services.NotEnoughKeys->PopupNotEnoughKeys(true);
    } else {
        GameLogger::LogWarning("LibraryWindow: not enough keys, and no popup to say so");
    }
}

void LibraryWindow::ShowKeysCounter(bool show) {
    GUIController* gui = Gui();
    if (gui != nullptr && gui->Windows().CurrencyWindow != nullptr) gui->Windows().CurrencyWindow->ShowKeys(show);
}

}  // namespace Quillon::Game
