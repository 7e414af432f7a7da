/*
 * Answers the reading screen's calls to its surroundings with an end panel, a message box and
 * callbacks set from outside. SetChapter has to name the book and chapter first; leaving the book
 * or finishing the chapter then fills the panel through ShowEnd and plays its appear state. The
 * panel's button hides it again and calls back with the start mode that ShowEnd recorded. The
 * screen is looked up through a view reference at each use, so texts and animations are skipped
 * once that reference yields null.
 */
#include "app/launch/chapter_stand_ins.h"

#include <fmt/format.h>

#include "books/book_manager.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace Quillon::App {

using Core::GameLogger;
using Platform::View;

namespace {

// A null view or one without an animator is skipped silently, so callers can pass the result of a
// lookup unchecked.
void PlayState(View* view, std::string_view state) {
    if (view == nullptr) return;
    if (Platform::Animator* animator = view->GetAnimator()) animator->Play(state);
}

// The button is looked up once, at the time of the call. A missing one is logged and its action
// dropped, and construction goes on.
void Bind(View* root, std::string_view path, std::function<void()> action) {
    auto* button = root != nullptr ? root->FindAs<Platform::ButtonView>(path) : nullptr;
    if (button != nullptr) button->SetOnClick(std::move(action));
    else GameLogger::LogError(fmt::format("quillon --chapter: no button \"{}\" on the reading screen", path));
}

}  // namespace

// ---------------------------------------------------------------- the windows around

ReadingShellStandIn::ReadingShellStandIn(View& screen, Game::MessagesWindow* messages, const ChapterCatalogTexts& texts,
                                         std::function<Game::PhotoStatus(std::string_view)> photoStatus,
                                         std::function<void(bool)> readAgain)
    : _screen(&screen),
      _messages(messages),
      _texts(texts),
      _photoStatus(std::move(photoStatus)),
      _readAgain(std::move(readAgain)) {
    // The handler keeps this object's address, so the object has to stay alive and in place for as
    // long as the button can be clicked.
    Bind(&screen, "chapter_end/box/again", [this] {
        Play("chapter_end", "hide");
        // _readFromStart is read at the click, not when the handler is bound, so one handler
        // serves both ends: true after a completed chapter, false after the book was closed.
        if (_readAgain) _readAgain(_readFromStart);
    });
}

void ReadingShellStandIn::SetChapter(std::string bookId, std::string chapterId) {
    _bookId = std::move(bookId);
    _chapterId = std::move(chapterId);
}

void ReadingShellStandIn::Play(std::string_view path, std::string_view state) {
    View* screen = _screen.Get();
    PlayState(screen != nullptr ? screen->Find(path) : nullptr, state);
}

void ReadingShellStandIn::SetText(std::string_view path, std::string text) {
    View* screen = _screen.Get();
    if (auto* view = screen != nullptr ? screen->FindAs<Platform::TextView>(path) : nullptr) {
        view->SetText(std::move(text));
    }
}

bool ReadingShellStandIn::WardrobeEnabled() const {
    const Game::WardrobeUIController* wardrobe = Game::WardrobeUIController::Instance();
    return wardrobe != nullptr && wardrobe->IsShown();
}

void ReadingShellStandIn::HideWardrobeWindow() {
    if (Game::WardrobeUIController* wardrobe = Game::WardrobeUIController::Instance()) wardrobe->HideWardrobe();
}

void ReadingShellStandIn::KeysCurrencyShow(bool) {
    // The reading screen of a chapter run shows no keys counter: keys only unlock chapters in the library.
}

void ReadingShellStandIn::ShowStoreFromBook() {
    if (_onLeave) {
        _onLeave();
        return;
    }
    ShowEnd("You closed the book",
            fmt::format("Your place in <b>{}</b> is kept. Open it again to read on from the last line you read.",
                        _texts.BookTitle(_bookId)),
            false);
}

void ReadingShellStandIn::ShowChaptersCatalog(std::string_view bookId) {
    GameLogger::Log(fmt::format("quillon --chapter: no library screen yet; the end panel stands in for {}'s chapters",
                                bookId));
}

void ReadingShellStandIn::ShowPopupWindow() {
    GameLogger::Log("quillon --chapter: no library reminders in a chapter run");
}

void ReadingShellStandIn::OpenPhotoView(std::string_view bookId, std::function<void()> onClose) {
    const auto photos = _texts.Photos(bookId);
    int discovered = 0;
    int open = 0;
    for (const auto& [id, path] : photos) {
        // Without a status lookup a photo counts as locked. Locked photos show only in the total:
        // of 5 photos with 1 open and 2 discovered, the text names 5, 1 and 2.
        const Game::PhotoStatus status = _photoStatus ? _photoStatus(id) : Game::PhotoStatus::locked;
        if (status == Game::PhotoStatus::open) ++open;
        if (status == Game::PhotoStatus::discovered) ++discovered;
    }
    const std::string text = fmt::format(
        "<b>{}</b> keeps {} photos: {} opened, {} found in the story and waiting to be opened. Photos are opened "
        "where the story shows them.",
        _texts.BookTitle(bookId), photos.size(), open, discovered);
    // With no message window there is no button to wait for, so onClose runs at once and the
    // caller can go on.
    if (_messages == nullptr) {
        if (onClose) onClose();
        return;
    }
    _messages->InfoMessage_Setup("Photos", text, "Back to the story",
                                 [this, onClose] {
                                     // The box closes before onClose runs, so a message that the
                                     // callback opens is not shut by this close.
                                     _messages->InfoMessage_Close();
                                     if (onClose) onClose();
                                 },
                                 Game::E_UiMessageType::Info, nullptr);
    _messages->InfoMessage_Open();
}

void ReadingShellStandIn::SettingsClick() {
    if (_onSettings) _onSettings();
}

void ReadingShellStandIn::RewardsClick() {
    if (_openRewards) _openRewards();
    else GameLogger::LogError("quillon: no rewards window is bound");
}

void ReadingShellStandIn::CompleteChapter(std::string_view bookId) {
    // Leaving the completed book opened the library's book panel; the end screen goes over it.
    if (_onHideBookInfo) _onHideBookInfo();
    // The book comes from the argument but the chapter from SetChapter, so the two agree only if
    // SetChapter was last called for this book.
    ShowEnd("Chapter complete",
            fmt::format("<b>{}</b>\n{} is read to its end. Your choices and your look go on with you.",
                        _texts.BookTitle(bookId), _texts.ChapterTitle(_chapterId)),
            true);
}

void ReadingShellStandIn::HideBookInfo() {
    if (_onHideBookInfo) _onHideBookInfo();
    else GameLogger::Log("quillon: no book info panel to hide");
}

// The start mode and all three texts are set before the panel appears, so it never shows the words
// of an earlier end. The button's label and the mode come from the same flag and so cannot
// disagree.
void ReadingShellStandIn::ShowEnd(std::string title, std::string text, bool fromStart) {
    _readFromStart = fromStart;
    SetText("chapter_end/box/title", std::move(title));
    SetText("chapter_end/box/text", std::move(text));
    SetText("chapter_end/box/again/label", fromStart ? _chapterEndLabel : std::string("Open the book again"));
    Play("chapter_end", "appear");
}

}  // namespace Quillon::App
