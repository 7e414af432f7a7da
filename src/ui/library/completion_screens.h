#pragma once
// The screens over the library when a chapter ends, and the restart view:
//   ChapterCompleteBehaviour  resources/ui/chapter_complete.json: move on (the chapter is recorded
//                             as completed), or restart the chapter (for keys when it must be
//                             unlocked); after Continue, the extra reward for a video
//   BookCompleteBehaviour     resources/ui/book_complete.json: another book (the promoted or
//                             must-play book first, else up to two random unfinished ones), or
//                             restart the finished book
//   RestartChapterController  resources/ui/restart_chapter.json: restart the current chapter, or
//                             (after a confirmation) the whole book
// Each is an animated view (root animated "appear"/"hide", content "inner"); every close plays
// "hide" and 0.5 s later hides the content and then takes the step that follows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/library/library_view_helpers.h"
#include "ui/windows/animated_view_behaviour.h"

namespace Quillon::Game {

class LibraryWindow;

// An animated view whose close runs one step once the content is hidden.
class ClosingScreen : public AnimatedViewBehaviour {
public:
    ClosingScreen(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library);
    // Plays "hide"; 0.5 s later hides the content and runs `then`.
    void CloseThen(std::function<void()> then);
    bool IsOpen() const;

protected:
    void CloseActions() override;
    Platform::View* Find(std::string_view path) const;
    LibraryWindow& Library() const noexcept { return _library; }

private:
    LibraryWindow& _library;
    std::vector<std::function<void()>> _afterClose;
};

class ChapterCompleteBehaviour final : public ClosingScreen {
public:
    ChapterCompleteBehaviour(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library);

    void SetBookId(std::string bookId) { _bookId = std::move(bookId); }
    const std::string& BookId() const noexcept { return _bookId; }
    bool NeedBuyChapter() const noexcept { return _needBuyChapter; }

    void Open();
    void InitView();
    void ContinueClick_GUIAction();
    void RestartClick_GUIAction();
    void ResetLastChapter(bool needBuyChapter);

private:
    std::string _bookId;
    bool _needBuyChapter = false;
    PictureLoader _pictures;
};

// One offered book: its picture; a tap reports the book id.
class BookSelectCell {
public:
    explicit BookSelectCell(Platform::View& cell);
    virtual ~BookSelectCell() = default;
    virtual void Init(const std::string& bookId);
    void SetOnCellClick(std::function<void(const std::string&)> onCellClick) { onCellClick_ = std::move(onCellClick); }
    const std::string& BookId() const noexcept { return _bookId; }
    Platform::View* Cell() const noexcept { return _cell.Get(); }

protected:
    Platform::ViewRef _cell;
    std::string _bookId;
    std::function<void(const std::string&)> onCellClick_;
    PictureLoader _pictures;
};

// The must-play cell: the base cell with a 15-minute countdown ("MM:SS") that stops at zero
// and keeps its last text.
class BookMustPlayCell final : public BookSelectCell {
public:
    static constexpr std::int64_t kCountdownMilliseconds = 15 * 60 * 1000;
    BookMustPlayCell(Platform::View& cell, Platform::Scheduler& scheduler);
    ~BookMustPlayCell() override;
    void Init(const std::string& bookId) override;
    // One fixed simulation step.
    void FixedUpdate();
    std::string TimeText() const;

private:
    Platform::Scheduler& _scheduler;
    Platform::RoutineHandle _ticks;
    bool _wasInit = false;
    Core::DateTime _endTime;
};

class BookCompleteBehaviour final : public ClosingScreen {
public:
    BookCompleteBehaviour(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library);
    ~BookCompleteBehaviour() override;

    void Init(const std::string& bookId);
    void Open();
    void InitView();
    void ShowBook();
    void ShowSingleBook(const std::string& bookId);
    void ShowMustPlayBook(const std::string& bookId);
    void UpdateBookCell(std::size_t index, const std::string& bookId);
    void StartBook(const std::string& bookId);
    void GUIAction_StartBook();
    void RestartBook_GUIAction();
    void Close_GUIAction();

    const std::string& CompletedBookId() const noexcept { return _completedBookId; }
    const std::string& OfferedBookId() const noexcept { return _offeredBookId; }
    // The books the shown cells offer, in order (the must-play cell first when shown).
    std::vector<std::string> OfferedBooks() const;
    BookMustPlayCell* MustPlayCell() const noexcept { return _mustPlayBookCell.get(); }

private:
    std::string _completedBookId;
    std::string _offeredBookId;
    bool _isStartingBook = false;
    Platform::ViewRef _template;
    std::vector<std::unique_ptr<BookSelectCell>> _bookCells;
    std::unique_ptr<BookMustPlayCell> _mustPlayBookCell;
};

class RestartChapterController final : public ClosingScreen {
public:
    RestartChapterController(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library);
    ~RestartChapterController() override;

    void Init(const std::string& bookId);
    void RestartChapter_GUIAction();
    void RestartBook_GUIAction();
    void RestartBookConfirmed_GUIAction();
    void CloseView();

    bool NeedBuyChapter() const noexcept { return _needBuyChapter; }
    AnimatedViewBehaviour* Confirm() const noexcept { return _confirm.get(); }

private:
    std::string _bookId;
    bool _needBuyChapter = false;
    std::unique_ptr<AnimatedViewBehaviour> _confirm;
};

}  // namespace Quillon::Game
