/*
 * Runs the library's end-of-chapter, end-of-book and restart screens. Each screen is filled from
 * the library and player managers before it opens, and its buttons either queue a step and close,
 * or send a request to the player manager and close when the answer arrives. ClosingScreen holds
 * the queue: CloseThen stores a step, and CloseActions runs it once the closing has finished, so
 * the next window follows the hide animation. Screens that send requests turn the spinner on
 * first, and each callback has to turn it off again. The book id has to be set before opening,
 * because the texts, prices and offers are derived from it.
 */
#include "ui/library/completion_screens.h"

#include <fmt/format.h>

#include "app/game_manager.h"
#include "books/library_manager.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "core/time_span.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "ui/library/chapters_catalog.h"
#include "ui/library/library_window.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;

namespace {

std::string BookTitle(const std::string& bookId) { return LibraryManager::Instance().GetStoriesListLocaledText(bookId); }

// Without a game manager no book counts as must-play, so callers fall back to the ordinary layout.
bool IsMustPlay(const std::string& bookId) {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return false;
    const auto& list = game->MustPlayBooks();
    return std::find(list.begin(), list.end(), bookId) != list.end();
}

// The keys a chapter restart costs: the chapter's unlock price when it must be unlocked.
std::string RestartCost(const std::string& bookId, const std::string& chapterId) {
    // A chapter with no info gives a cost of 0 instead of failing.
    const Core::InfoChapter* info = LibraryManager::Instance().GetInfoChapter(bookId, chapterId);
    return FormatText(UiText("resume_button_cost_text"), {std::to_string(info != nullptr ? info->KeysPrice : 0)});
}

}  // namespace

// ---------------------------------------------------------------- closing

ClosingScreen::ClosingScreen(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library)
    : AnimatedViewBehaviour(root, scheduler), _library(library) {
    // The screen starts closed. The step queue is still empty at this point, so no step can follow
    // this first close.
    ForcedClose();
}

// Paths are relative to the inner content, not to the root. With no content the result is null,
// which passes through the callers' dynamic_cast as null, so a missing element reaches the helpers
// as a null pointer.
Platform::View* ClosingScreen::Find(std::string_view path) const {
    Platform::View* content = Inner();
    return content != nullptr ? FrameOf(*content).Find(path) : nullptr;
}

// A screen that is playing its hide animation already counts as closed, although its content is
// still visible.
bool ClosingScreen::IsOpen() const {
    Platform::View* content = Inner();
    return content != nullptr && content->IsVisible() && !isClosingActive;
}

// Steps are queued, not replaced. The step is stored before Close is called, so it is in place
// however soon CloseActions runs.
void ClosingScreen::CloseThen(std::function<void()> then) {
    _afterClose.push_back(std::move(then));
    Close();
}

// The base part runs first, so the step finds this screen already closed and can open another
// window or this one again. A plain Close leaves the queue empty and ends here. One step is taken
// per close, the oldest first.
void ClosingScreen::CloseActions() {
    AnimatedViewBehaviour::CloseActions();
    if (_afterClose.empty()) return;
    // The step is moved out and erased before it runs, because it may call CloseThen itself and
    // change the vector. An empty function is dropped without being called.
    std::function<void()> step = std::move(_afterClose.front());
    _afterClose.erase(_afterClose.begin());
    if (step) step();
}

// ---------------------------------------------------------------- chapter complete

ChapterCompleteBehaviour::ChapterCompleteBehaviour(Platform::View& root, Platform::Scheduler& scheduler,
                                                   LibraryWindow& library)
    : ClosingScreen(root, scheduler, library) {
    // The free and the paid restart button share one handler; InitView decides which of them can
    // be seen.
    OnClick(dynamic_cast<ButtonView*>(Find("panel/continue")), [this] { ContinueClick_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart_free")), [this] { RestartClick_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart_keys")), [this] { RestartClick_GUIAction(); });
}

// Refills everything on each opening, so a book id set since the last time takes effect before the
// content appears.
void ChapterCompleteBehaviour::Open() {
    InitView();
    AnimatedViewBehaviour::Open();
}

void ChapterCompleteBehaviour::InitView() {
    LibraryManager& library = LibraryManager::Instance();
    const std::string chapter = library.GetLastChapterIdForBook(_bookId);
    const Core::InfoChapter* info = library.GetInfoChapter(_bookId, chapter);
    // A chapter without info is treated as free. The flag then drives three choices below: which
    // restart button is shown, which label gets the text, and whether a cost is written.
    _needBuyChapter = info != nullptr && info->NeedBuy;
    const std::string line = UiText("restart") + " " + library.GetCurrentChapterTitle("");
    SetText(dynamic_cast<TextView*>(Find("panel/title")), UiText("chapter_complete_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/chapter")), library.GetStoriesListLocaledText(chapter + "_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/book")), BookTitle(_bookId));
    SetText(dynamic_cast<TextView*>(Find("panel/continue/label")), UiText("chapter_complete_continue"));
    const Core::BookEntity* book = library.FindBook(_bookId);
    SetPicture(dynamic_cast<ImageView*>(Find("panel/picture")), _pictures, book != nullptr ? book->InfoIcon : "");
    SetShown(Find("panel/restart_free"), !_needBuyChapter);
    SetShown(Find("panel/restart_keys"), _needBuyChapter);
    SetText(dynamic_cast<TextView*>(Find(_needBuyChapter ? "panel/restart_keys/label" : "panel/restart_free/label")), line);
    if (_needBuyChapter) SetText(dynamic_cast<TextView*>(Find("panel/restart_keys/cost")), RestartCost(_bookId, chapter));
}

// The order is spinner, request, carousel; then, on the answer, spinner off, hide animation, and
// finally the reward window. This screen therefore stays open until the answer comes, while the
// carousel is already being shown.
void ChapterCompleteBehaviour::ContinueClick_GUIAction() {
    GameLogger::Log("ContinueClick_GUIAction " + _bookId);
    LibraryWindow& library = Library();
    // Copied because the callbacks can run later, when SetBookId may already have given this
    // screen another book.
    const std::string bookId = _bookId;
    library.ShowSpinner(true);
    PlayerManager::Instance().SaveChapterIsComplete(
        bookId,
        [this, &library, bookId] {
            library.ShowSpinner(false);
            CloseThen([&library, bookId] { library.AnotherRewardOpen(bookId); });
        },
        [this, &library, bookId] {
            // A failed save is only logged. The player goes on to the reward window just as after
            // a successful one.
            library.ShowSpinner(false);
            GameLogger::LogWarning("SaveChapterIsComplete fail ");
            CloseThen([&library, bookId] { library.AnotherRewardOpen(bookId); });
        });
    // The carousel opens at once, before the server has answered.
    library.Catalog().ShowChaptersCatalog(bookId);
}

void ChapterCompleteBehaviour::RestartClick_GUIAction() { ResetLastChapter(_needBuyChapter); }

// The parameter is ignored: the same request is sent for a free and a paid chapter.
void ChapterCompleteBehaviour::ResetLastChapter(bool /*needBuyChapter*/) {
    LibraryWindow& library = Library();
    library.ShowSpinner(true);
    const std::string bookId = LibraryManager::Instance().CurrentBookId();
    auto after = [this, &library, bookId] {
        library.ShowSpinner(false);
        CloseThen([&library, bookId] { library.Catalog().ShowChaptersCatalog(bookId); });
    };
    // All three outcomes share one handler, so whatever the answer, the spinner goes away and the
    // carousel is shown again after the close.
    PlayerManager::Instance().ResetLastChapter(bookId, after, after, after);
}

// ---------------------------------------------------------------- offered books

BookSelectCell::BookSelectCell(Platform::View& cell) : _cell(&cell) {
    // The handler reads the book id at the moment of the tap, so Init can give the cell another
    // book without binding the click again. It captures this, so the cell object must stay at one
    // address.
    OnClick(dynamic_cast<ButtonView*>(&cell), [this] {
        if (onCellClick_) onCellClick_(_bookId);
    });
}

// The id is stored before the view is checked, so BookId is right even when the view is gone.
void BookSelectCell::Init(const std::string& bookId) {
    _bookId = bookId;
    Platform::View* cell = _cell.Get();
    if (cell == nullptr) return;
    const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId);
    SetPicture(cell->FindAs<ImageView>("icon"), _pictures, book != nullptr ? book->InfoIcon : "");
    SetText(cell->FindAs<TextView>("title"), BookTitle(bookId));
}

BookMustPlayCell::BookMustPlayCell(Platform::View& cell, Platform::Scheduler& scheduler)
    : BookSelectCell(cell), _scheduler(scheduler) {}

// The tick callback captures this and must not outlive the cell.
BookMustPlayCell::~BookMustPlayCell() { _ticks.Stop(); }

void BookMustPlayCell::Init(const std::string& bookId) {
    BookSelectCell::Init(bookId);
    // The end is a fixed moment, not a counter, so late or skipped ticks don't slow the countdown.
    // An Init at 1,000,000 ms sets the end to 1,900,000 ms; a tick at 1,600,000 ms finds 300,000
    // ms left and shows 05:00. Each Init starts again from the full time.
    _endTime = Core::DateTime::FromUnixMilliseconds(Core::DateTimeHelper::UtcNow().ToUnixMilliseconds() +
                                                    kCountdownMilliseconds);
    _wasInit = true;
    if (Platform::View* cell = _cell.Get()) SetText(cell->FindAs<TextView>("badge/label"), UiText("must_play_badge"));
    // Called once directly so that the time is filled in before the first tick. It needs both the
    // end time and the init flag set above.
    FixedUpdate();
    // Ends the countdown of an earlier Init, so that one cell never has two ticks running.
    _ticks.Stop();
    _ticks = _scheduler.EveryFixedTick([this] { FixedUpdate(); });
}

void BookMustPlayCell::FixedUpdate() {
    if (!_wasInit) return;
    const std::int64_t left = _endTime.ToUnixMilliseconds() - Core::DateTimeHelper::UtcNow().ToUnixMilliseconds();
    // At zero the text is left as it was. The tick goes on firing but returns here.
    if (left <= 0) return;
    Platform::View* cell = _cell.Get();
    if (cell == nullptr) return;
    SetText(cell->FindAs<TextView>("time"), Core::DateTimeHelper::ToStringMM_SS(Core::TimeSpan::FromMilliseconds(left)));
}

std::string BookMustPlayCell::TimeText() const {
    Platform::View* cell = _cell.Get();
    const TextView* time = cell != nullptr ? cell->FindAs<TextView>("time") : nullptr;
    return time != nullptr ? time->Text() : "";
}

// ---------------------------------------------------------------- book complete

BookCompleteBehaviour::BookCompleteBehaviour(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library)
    : ClosingScreen(root, scheduler, library) {
    // The constructor only keeps a reference to the template; UpdateBookCell clones it when a cell
    // is first needed.
    _template = Find("panel/cells/cell_template");
    if (Platform::View* mustPlay = Find("panel/must_play")) {
        _mustPlayBookCell = std::make_unique<BookMustPlayCell>(*mustPlay, scheduler);
        _mustPlayBookCell->SetOnCellClick([this](const std::string& bookId) { StartBook(bookId); });
    }
    OnClick(dynamic_cast<ButtonView*>(Find("panel/start")), [this] { GUIAction_StartBook(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart")), [this] { RestartBook_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/close")), [this] { Close_GUIAction(); });
}

BookCompleteBehaviour::~BookCompleteBehaviour() = default;

// Must come before Open: the completed book is excluded from the random offers and named on the
// restart button.
void BookCompleteBehaviour::Init(const std::string& bookId) {
    _completedBookId = bookId;
    SetShown(_template.Get(), false);
}

void BookCompleteBehaviour::Open() {
    InitView();
    AnimatedViewBehaviour::Open();
}

void BookCompleteBehaviour::InitView() {
    // Cells are kept and reused between openings, so everything from the last one is hidden first.
    // ShowBook then reveals only what its case needs, and OfferedBooks relies on this visibility.
    for (const auto& cell : _bookCells) SetShown(cell->Cell(), false);
    SetShown(Find("panel/start"), false);
    SetShown(Find("panel/restart"), false);
    SetShown(Find("panel/must_play"), false);
    _offeredBookId.clear();
    SetText(dynamic_cast<TextView*>(Find("panel/start/label")), UiText("start_button_text"));
    ShowBook();
}

// Chooses one of three layouts, the first match winning: the promoted book, a must-play book, or
// up to two random ones. The restart button appears only in the last layout, and only when the
// random list does not hold exactly one book.
void BookCompleteBehaviour::ShowBook() {
    PlayerManager& player = PlayerManager::Instance();
    if (std::optional<std::string> promoted = player.GetPromotedBook()) {
        ShowSingleBook(*promoted);
        return;
    }
    if (std::optional<std::string> mustPlay = player.GetMustPlayBook({})) {
        ShowMustPlayBook(*mustPlay);
        return;
    }
    const std::vector<std::string> books = player.GetBooksRandomOrder(2, {_completedBookId});
    // A single book gets the layout with the Start button. An empty list goes on below, which
    // leaves no cells and only the restart button.
    if (books.size() == 1) {
        ShowSingleBook(books.front());
        return;
    }
    // Indices must rise, because each call centres the row for index + 1 cells and the last call
    // sets the final positions.
    for (std::size_t i = 0; i < books.size(); ++i) UpdateBookCell(i, books[i]);
    SetShown(Find("panel/restart"), true);
    SetText(dynamic_cast<TextView*>(Find("panel/restart/label")),
            UiText("restart") + " «" + BookTitle(_completedBookId) + "»");
    GameManager* game = GameManager::Instance();
    const bool finished = game != nullptr && game->IsBookFinished(_completedBookId);
    SetText(dynamic_cast<TextView*>(Find("panel/title")), UiText(finished ? "book_complete_title" : "book_complete_not_full_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/desc")), UiText(finished ? "book_complete_desc" : "book_complete_not_full_desc"));
}

void BookCompleteBehaviour::ShowSingleBook(const std::string& bookId) {
    // A promoted or random book may also be on the must-play list; it then gets the countdown cell
    // instead of a plain one.
    if (IsMustPlay(bookId)) {
        ShowMustPlayBook(bookId);
        return;
    }
    UpdateBookCell(0, bookId);
    SetText(dynamic_cast<TextView*>(Find("panel/title")), UiText("book_complete_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/desc")),
            FormatText(UiText("book_complete_desc_one_book_left"), {BookTitle(bookId)}));
    // Read by the Start button. The cell has its own copy of the id, so tapping either leads to
    // the same book.
    _offeredBookId = bookId;
    SetShown(Find("panel/start"), true);
}

// Sets no offered book and leaves Start hidden: the book is opened by tapping the must-play cell.
void BookCompleteBehaviour::ShowMustPlayBook(const std::string& bookId) {
    SetShown(Find("panel/must_play"), true);
    if (_mustPlayBookCell) _mustPlayBookCell->Init(bookId);
    SetText(dynamic_cast<TextView*>(Find("panel/title")), UiText("book_complete_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/desc")), FormatText(UiText("must_play_choose_book"), {BookTitle(bookId)}));
}

void BookCompleteBehaviour::UpdateBookCell(std::size_t index, const std::string& bookId) {
    Platform::View* cells = Find("panel/cells");
    Platform::View* templ = _template.Get();
    if (cells == nullptr || templ == nullptr) return;
    // Creates only the cells still missing up to this index; later openings find them in place.
    while (_bookCells.size() <= index) {
        std::unique_ptr<Platform::View> copy = templ->Clone();
        copy->SetName(fmt::format("cell_{}", _bookCells.size()));
        Platform::View* cell = cells->AddChild(std::move(copy));
        // Held through a unique_ptr so that the address captured by the click handler stays valid
        // when the vector grows.
        auto made = std::make_unique<BookSelectCell>(*cell);
        made->SetOnCellClick([this](const std::string& id) { StartBook(id); });
        _bookCells.push_back(std::move(made));
    }
    // The shown cells sit side by side, centred.
    const std::size_t shown = index + 1;
    // Spacing is the template width plus a gap of 60. With a width of 300 it is 360: index 0 puts
    // one cell at 0, then index 1 moves the two cells to -180 and +180. Hidden spare cells are
    // moved too, which has no visible effect.
    const float spacing = templ->Size().x + 60.0f;
    for (std::size_t i = 0; i < _bookCells.size(); ++i) {
        if (Platform::View* cell = _bookCells[i]->Cell())
            cell->SetPosition(Platform::Vec2{(static_cast<float>(i) - (static_cast<float>(shown) - 1) / 2) * spacing,
                                             cell->Position().y});
    }
    BookSelectCell& cell = *_bookCells[index];
    SetShown(cell.Cell(), true);
    cell.Init(bookId);
}

// Hidden cells keep the id of an earlier opening, so visibility decides what counts as offered.
std::vector<std::string> BookCompleteBehaviour::OfferedBooks() const {
    std::vector<std::string> books;
    if (_mustPlayBookCell && _mustPlayBookCell->Cell() && _mustPlayBookCell->Cell()->IsVisible())
        books.push_back(_mustPlayBookCell->BookId());
    for (const auto& cell : _bookCells)
        if (cell->Cell() != nullptr && cell->Cell()->IsVisible()) books.push_back(cell->BookId());
    return books;
}

void BookCompleteBehaviour::StartBook(const std::string& bookId) {
    LibraryWindow& library = Library();
    CloseThen([&library, bookId] { library.ShowBookInfo(bookId); });
}

void BookCompleteBehaviour::GUIAction_StartBook() {
    // Ignores further taps while the screen is closing; otherwise each would queue another step.
    // The flag is cleared when the step runs, so the button works at the next opening.
    if (_isStartingBook) return;
    _isStartingBook = true;
    LibraryWindow& library = Library();
    CloseThen([this, &library] {
        _isStartingBook = false;
        library.ShowBookInfo(_offeredBookId);
    });
}

void BookCompleteBehaviour::RestartBook_GUIAction() {
    LibraryWindow& library = Library();
    // Taken by value, so the step does not depend on what Init stores in the meantime.
    const std::string bookId = _completedBookId;
    CloseThen([&library, bookId] { library.ShowRestartChapterView(bookId); });
}

void BookCompleteBehaviour::Close_GUIAction() {
    LibraryWindow& library = Library();
    CloseThen([&library] { library.HideBookInfo(); });
}

// ---------------------------------------------------------------- restart view

RestartChapterController::RestartChapterController(Platform::View& root, Platform::Scheduler& scheduler,
                                                   LibraryWindow& library)
    : ClosingScreen(root, scheduler, library) {
    // The confirmation box lies inside this screen's content but is an animated view of its own,
    // with its own open and closed state. It starts closed, and "no" closes just the box.
    if (Platform::View* confirm = Find("confirm")) {
        _confirm = std::make_unique<AnimatedViewBehaviour>(*confirm, scheduler);
        _confirm->ForcedClose();
        if (Platform::View* confirmInner = _confirm->Inner()) {
            OnClick(confirmInner->FindAs<ButtonView>("box/yes"), [this] { RestartBookConfirmed_GUIAction(); });
            OnClick(confirmInner->FindAs<ButtonView>("box/no"), [this] { _confirm->Close(); });
        }
    }
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart_free")), [this] { RestartChapter_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart_keys")), [this] { RestartChapter_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/restart_book")), [this] { RestartBook_GUIAction(); });
    OnClick(dynamic_cast<ButtonView*>(Find("panel/close")), [this] { CloseView(); });
}

RestartChapterController::~RestartChapterController() = default;

// Fills in the texts and picks the buttons but does not open the view. It has to run again for
// each book, since the price, the chapter title and the confirmation text depend on it.
void RestartChapterController::Init(const std::string& bookId) {
    _bookId = bookId;
    LibraryManager& library = LibraryManager::Instance();
    const std::string chapter = library.GetLastChapterIdForBook(bookId);
    const Core::InfoChapter* info = library.GetInfoChapter(bookId, chapter);
    _needBuyChapter = info != nullptr && info->NeedBuy;
    SetShown(Find("panel/restart_keys"), _needBuyChapter);
    SetShown(Find("panel/restart_free"), !_needBuyChapter);
    const std::string text = FormatText("{0} {1}", {UiText("restart"), library.GetLastChapterTitle(bookId)});
    SetText(dynamic_cast<TextView*>(Find(_needBuyChapter ? "panel/restart_keys/label" : "panel/restart_free/label")), text);
    if (_needBuyChapter) SetText(dynamic_cast<TextView*>(Find("panel/restart_keys/cost")), RestartCost(bookId, chapter));
    SetText(dynamic_cast<TextView*>(Find("panel/title")), UiText("restart_title"));
    SetText(dynamic_cast<TextView*>(Find("panel/book")), BookTitle(bookId));
    SetText(dynamic_cast<TextView*>(Find("panel/restart_book/label")), UiText("restart_book_button"));
    if (_confirm && _confirm->Inner()) {
        Platform::View* box = _confirm->Inner();
        SetText(box->FindAs<TextView>("box/title"), UiText("restart_book_confirm_title"));
        SetText(box->FindAs<TextView>("box/text"), FormatText(UiText("restart_book_confirm_desc"), {BookTitle(bookId)}));
        SetText(box->FindAs<TextView>("box/yes/label"), UiText("restart_book_confirm_yes"));
        SetText(box->FindAs<TextView>("box/no/label"), UiText("restart_book_confirm_no"));
    }
}

// Queues no step, so nothing follows the hide animation.
void RestartChapterController::CloseView() { Close(); }

void RestartChapterController::RestartChapter_GUIAction() {
    LibraryWindow& library = Library();
    library.ShowSpinner(true);
    const std::string bookId = _bookId;
    auto close = [this, &library] {
        library.ShowSpinner(false);
        CloseView();
    };
    // Two outcomes just close the view. The third also opens the book info, and does so before the
    // close starts instead of waiting for it as a CloseThen step would.
    PlayerManager::Instance().ResetLastChapter(bookId, close, close, [this, &library, bookId] {
        library.ShowSpinner(false);
        library.ShowBookInfo(bookId);
        CloseView();
    });
}

// Sends nothing yet; the reset is requested only after "yes" in the box.
void RestartChapterController::RestartBook_GUIAction() {
    if (_confirm) _confirm->Open();
}

void RestartChapterController::RestartBookConfirmed_GUIAction() {
    LibraryWindow& library = Library();
    library.ShowSpinner(true);
    const std::string bookId = _bookId;
    PlayerManager::Instance().ResetBook(
        bookId,
        [this, &library, bookId] {
            library.ShowSpinner(false);
            library.ShowBookInfo(bookId);
            // The box is closed along with the view. It keeps its own state, and Init does not
            // reset that, so it could otherwise still be open the next time.
            if (_confirm) _confirm->Close();
            CloseView();
        },
        [this, &library] {
            library.ShowSpinner(false);
            if (_confirm) _confirm->Close();
            CloseView();
        });
}

}  // namespace Quillon::Game
