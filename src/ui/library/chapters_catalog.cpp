/*
 * Builds the carousel of a book's chapters and runs or unlocks the one the player picks.
 * ShowChaptersCatalog clears the old cards, clones one from the template for each chapter in the
 * current language, gives it a state by its place relative to the chapter to play, and snaps to
 * that chapter. The cards then act on their own through LibraryManager and PlayerManager, reaching
 * the library window through the catalog. _indexCurrentChapterForPlay is a card index shared by
 * the building, the snapping and the arrows, while _state remembers which arrow is showing.
 */
#include "ui/library/chapters_catalog.h"

#include <fmt/format.h>

#include "app/game_manager.h"
#include "books/book_manager.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "ui/library/gui_controller.h"
#include "ui/library/library_window.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;

namespace {

// The names of the views under "buttons". Initialize shows one of them and hides the rest, so a
// new button has to be listed here or it will not be switched.
constexpr std::string_view kButtons[] = {"start", "resume", "resume_keys", "locked", "completed", "coming_soon"};

// Without a GameManager keys count as enabled, so the card shows the button with the key price.
bool KeysEnabled() {
    GameManager* game = GameManager::Instance();
    return game == nullptr || game->EnabledKeys();
}

}  // namespace

std::string_view ToString(ChapterState state) noexcept {
    switch (state) {
        case ChapterState::Locked: return "Locked";
        case ChapterState::Completed: return "Completed";
        case ChapterState::PlayAvailable: return "PlayAvailable";
        case ChapterState::PlayNeedBuy: return "PlayNeedBuy";
        case ChapterState::ComingSoon: return "ComingSoon";
    }
    // Reached only by a value outside the enum; it reads as the most restrictive state.
    return "Locked";
}

// ---------------------------------------------------------------- a chapter card

ChapterView::ChapterView(Platform::View& card, ChaptersCatalog& catalog)
    : _card(&card), _catalog(catalog), _stars(card.Find("stars")) {
    OnClick(card.FindAs<ButtonView>("buttons/start"), [this] { ResumeClick_GUIAction(); });
    OnClick(card.FindAs<ButtonView>("buttons/resume"), [this] { ResumeClick_GUIAction(); });
    OnClick(card.FindAs<ButtonView>("buttons/resume_keys"), [this] { ResumeWithKeysClick_GUIAction(); });
    // Both photo views open the same album; which of them is shown depends on the photo status.
    OnClick(card.FindAs<ButtonView>("photo_active"), [this] { OpenPhotoLibrary_GUIAction(); });
    OnClick(card.FindAs<ButtonView>("photo_inactive"), [this] { OpenPhotoLibrary_GUIAction(); });
}

Platform::View* ChapterView::Find(std::string_view path) const {
    Platform::View* card = _card.Get();
    return card != nullptr ? card->Find(path) : nullptr;
}

// The fields are stored first because UpdateLocalization reads them. That also lets the catalog
// refresh the texts later without initializing the card again.
void ChapterView::Initialize(const std::string& chapterId, const Core::InfoChapter& infoChapter, ChapterState chapterState,
                             int countChapters, const std::string& bookId, PhotoStatus photoStatus) {
    _chapterId = chapterId;
    _infoChapter = infoChapter;
    _chapterState = chapterState;
    _countChapters = countChapters;
    _bookId = bookId;

    const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId);
    const std::string icon = book != nullptr ? book->InfoIcon : std::string();
    std::string_view button = "locked";
    switch (chapterState) {
        case ChapterState::Locked: button = "locked"; break;
        case ChapterState::Completed: button = "completed"; break;
        case ChapterState::PlayAvailable:
            // The state says only that the chapter can be played. Whether the book has been
            // started decides the wording of the button; both buttons lead to
            // ResumeClick_GUIAction.
            button = BookManager::Instance().CheckChapterCompleted(bookId, chapterId) == BookState::BookNotStarted ? "start"
                                                                                                                  : "resume";
            break;
        // With keys switched off the plain resume button is shown, which runs the chapter directly
        // and does not go through UnlockChapter.
        case ChapterState::PlayNeedBuy: button = KeysEnabled() ? "resume_keys" : "resume"; break;
        case ChapterState::ComingSoon: button = "coming_soon"; break;
    }
    SetPicture(dynamic_cast<ImageView*>(Find("picture")), _pictures,
               chapterState == ChapterState::Completed ? icon + "_gray" : icon);
    // For PlayAvailable in a started book button is "resume", so "buttons/resume" is shown and the
    // other five are hidden.
    for (std::string_view name : kButtons) SetShown(Find(fmt::format("buttons/{}", name)), name == button);
    // A locked or coming chapter is shown dimmed behind its lock.
    SetShown(Find("lock"), chapterState == ChapterState::Locked || chapterState == ChapterState::ComingSoon);
    UpdateLocalization();
    UpdatePhotoButton(photoStatus);
}

void ChapterView::UpdateLocalization() {
    LibraryManager& library = LibraryManager::Instance();
    const Core::BookEntity* book = library.FindBook(_bookId);
    // The price is filled in whichever button is showing, since the state only affects which views
    // are visible.
    SetText(dynamic_cast<TextView*>(Find("buttons/resume_keys/cost")),
            FormatText(UiText("resume_button_cost_text"), {std::to_string(_infoChapter.KeysPrice)}));
    if (_chapterState == ChapterState::ComingSoon) {
        SetText(dynamic_cast<TextView*>(Find("count")), library.GetStoriesListLocaledText(_bookId + "_soon"));
    } else {
        // The total counts the chapters of the localized book. For a chapter with Index 3 in a
        // book with 8 such chapters, "chapter_of" is filled with 3 and 8.
        const int localized = book != nullptr ? library.GetCountChaptersForLocalizedBook(_bookId) : 0;
        SetText(dynamic_cast<TextView*>(Find("count")),
                FormatText(UiText("chapter_of"), {std::to_string(_infoChapter.Index), std::to_string(localized)}));
    }
    SetText(dynamic_cast<TextView*>(Find("title")), book != nullptr ? library.GetStoriesListLocaledText(_bookId) : "");
    _stars.SetProgress(book != nullptr ? book->Stars : 0);
    // A coming-soon card carries the id of an existing chapter, so its title, description and
    // author are blanked here; otherwise it would show that chapter's texts.
    const bool comingSoon = _chapterState == ChapterState::ComingSoon;
    SetText(dynamic_cast<TextView*>(Find("chapter")), comingSoon ? "" : library.GetStoriesListLocaledText(_chapterId + "_title"));
    SetText(dynamic_cast<TextView*>(Find("description")),
            comingSoon ? "" : library.GetStoriesListLocaledText(_chapterId + "_descr"));
    SetText(dynamic_cast<TextView*>(Find("author")), comingSoon ? "" : library.GetStoriesListLocaledText(_chapterId + "_author"));
    SetText(dynamic_cast<TextView*>(Find("buttons/start/label")), UiText("start_button_text"));
    SetText(dynamic_cast<TextView*>(Find("buttons/resume/label")), UiText("resume_button_text"));
    SetText(dynamic_cast<TextView*>(Find("buttons/resume_keys/label")), UiText("resume_button_text"));
    SetText(dynamic_cast<TextView*>(Find("buttons/locked/label")), UiText("locked_button_text"));
    SetText(dynamic_cast<TextView*>(Find("buttons/completed/label")), UiText("completed_button_text"));
    SetText(dynamic_cast<TextView*>(Find("buttons/coming_soon/label")), UiText("coming_soon"));
}

// Three outcomes: discovered shows the active button, none shows neither, and any other status
// shows the inactive one.
void ChapterView::UpdatePhotoButton(PhotoStatus status) {
    SetShown(Find("photo_active"), status == PhotoStatus::discovered);
    SetShown(Find("photo_inactive"), status != PhotoStatus::none && status != PhotoStatus::discovered);
}

void ChapterView::PlayShow() { PlayState(_card.Get(), "appear"); }

std::string ChapterView::ShownButton() const {
    for (std::string_view name : kButtons) {
        Platform::View* button = Find(fmt::format("buttons/{}", name));
        if (button != nullptr && button->IsVisible()) return std::string(name);
    }
    return "";
}

// Runs exactly the chapter of this card, unlike the unlocking path, which passes an empty chapter
// id once the unlock has succeeded.
void ChapterView::ResumeClick_GUIAction() {
    GameLogger::Log(fmt::format("ChapterView.ResumeClick_GUIAction {} {}", _bookId, _chapterId));
    LibraryManager::Instance().RunBook(_bookId, [] { if (auto* gui = GUIController::Instance()) gui->LoadStory(); },
                                       _chapterId);
}

// Asks PlayerManager to unlock the book's next chapter and starts the book only after a successful
// answer. The chapter comes from LibraryManager and not from the card's own id.
void ChapterView::ResumeWithKeysClick_GUIAction() {
    LibraryWindow& library = _catalog.Library();
    library.ShowSpinner(true);
    // The answer may come after RemovePanels has destroyed this card, so the callback takes a copy
    // of the id and a reference to the window, and does not touch this.
    const std::string bookId = _bookId;
    const std::string next = LibraryManager::Instance().GetNextChapterForBook(bookId);
    GameLogger::Log(fmt::format("ChapterView.ResumeWithKeysClick_GUIAction {} {}", bookId, next));
    PlayerManager::Instance().UnlockChapter(bookId, next, [bookId, &library](UnlockStatus status) {
        library.ShowSpinner(false);
        GameLogger::Log(fmt::format("ChapterView: unlock answered {}", ToString(status)));
        // A free unlock is treated like a paid one. Too few keys leads to a popup; any other
        // status leaves the catalog as it is, with the spinner hidden and the status logged.
        switch (status) {
            case UnlockStatus::Success:
            case UnlockStatus::SuccessFree:
                LibraryManager::Instance().RunBook(bookId, [] { if (auto* gui = GUIController::Instance()) gui->LoadStory(); },
                                                   "");
                break;
            case UnlockStatus::NotEnoughCurrency: library.PopupNotEnoughKeys(); break;
            default: break;
        }
    });
}

void ChapterView::OpenPhotoLibrary_GUIAction() {
    GUIController* gui = GUIController::Instance();
    if (gui == nullptr) return;
    // The catalog is captured instead of this because the cards can be rebuilt while the album is
    // open. On closing, the cards present at that time are refreshed, since photos may have been
    // discovered meanwhile.
    ChaptersCatalog* catalog = &_catalog;
    gui->OpenPhotoView(_bookId, [catalog] {
        catalog->UpdatePhotoButtons();
        catalog->Library().ShowKeysCounter(true);
    });
}

// ---------------------------------------------------------------- the carousel

ChaptersCatalog::ChaptersCatalog(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library)
    : _root(&root), _scheduler(scheduler), _library(library) {
    Platform::View& frame = FrameOf(root);
    Platform::View* viewport = frame.Find("carousel");
    Platform::View* content = frame.Find("carousel/content");
    _template = frame.Find("card_template");
    _arrows = frame.Find("arrows");
    _content = content;
    // If a part is missing, _carousel stays null. ShowChaptersCatalog and
    // GoToCurrentPanel_GUIAction test for that, so the catalog then builds no cards.
    if (viewport == nullptr || content == nullptr || !_template) {
        GameLogger::LogError("ChaptersCatalog: the layout lacks carousel, carousel/content or card_template");
    } else {
        // The template stays in the layout only to be cloned, so it is hidden; AddPanel shows each
        // copy.
        _template.Get()->Hide();
        _carousel = std::make_unique<SnapCarousel>(*viewport, *content, scheduler, kPanelSpacing);
        _carousel->SetOnTargetChanged([this](std::size_t target) { ChangingPanel(target); });
    }
    // Neither arrow moves by one card: both go back to the chapter to play, and ChangingPanel
    // decides which of them is seen.
    OnClick(frame.FindAs<ButtonView>("arrows/left"), [this] { GoToCurrentPanel_GUIAction(); });
    OnClick(frame.FindAs<ButtonView>("arrows/right"), [this] { GoToCurrentPanel_GUIAction(); });
    OnClick(frame.FindAs<ButtonView>("back"), [this] { BackClick_GUIAction(); });
    OnClick(frame.FindAs<ButtonView>("restart"), [this] { ShowRestartView_GUIAction(); });
    root.Hide();
}

ChaptersCatalog::~ChaptersCatalog() = default;

bool ChaptersCatalog::IsShown() const {
    Platform::View* root = _root.Get();
    return root != nullptr && root->IsVisible();
}

// Needs the template and the content to exist, which the caller ensures by checking _carousel. The
// catalog holds each ChapterView by pointer, so the returned reference stays valid while more
// cards are added, until RemovePanels.
ChapterView& ChaptersCatalog::AddPanel() {
    std::unique_ptr<Platform::View> copy = _template.Get()->Clone();
    copy->SetName(fmt::format("panel_{}", _panels.size()));
    copy->Show();
    Platform::View* card = _content.Get()->AddChild(std::move(copy));
    _panels.push_back(std::make_unique<ChapterView>(*card, *this));
    return *_panels.back();
}

void ChaptersCatalog::RemovePanels() {
    // The card objects go before their views. _chapterView points into _panels and has to be
    // cleared with them, or it would dangle.
    _panels.clear();
    _chapterView = nullptr;
    if (Platform::View* content = _content.Get()) content->RemoveAllChildren();
}

void ChaptersCatalog::ShowChaptersCatalog(const std::string& bookId) {
    GameLogger::Log("ChaptersCatalog.ShowChaptersCatalog " + bookId);
    _bookId = bookId;
    RemovePanels();
    // Index and arrow state are reset together with the cards, since both describe the old book's
    // carousel.
    _indexCurrentChapterForPlay = 0;
    _state = 0;
    Platform::View* root = _root.Get();
    if (root == nullptr || !_carousel) return;
    root->Show();

    LibraryManager& library = LibraryManager::Instance();
    const Core::BookEntity* book = library.FindBook(bookId);
    const std::string language = Core::LanguageHelper::CurrentLanguage();
    if (book != nullptr && library.GetCountChaptersForLocalizedBook(bookId) > 0) {
        _currentChapterForPlay = BookManager::Instance().GetChapterForRunning(bookId);
        const PhotoStatus photos = library.GetBookPhotosStatus(bookId);
        const int count = library.GetCountChaptersForLocalizedBook(bookId);
        const PlayerManager& player = PlayerManager::Instance();
        // True until the chapter to play has been met. With chapters 1 to 4 and the third to play,
        // cards 1 and 2 become Completed, card 3 gets one of the play states and card 4 stays
        // Locked.
        bool beforeCurrent = true;
        for (const auto& [chapterId, info] : book->Chapters) {
            // Skipped chapters get no card, so an index into _panels can be lower than the
            // chapter's place in book->Chapters.
            if (!info.HasLocalization(language)) continue;
            ChapterView& view = AddPanel();
            ChapterState state = ChapterState::Locked;
            if (chapterId == _currentChapterForPlay) {
                // A key is asked for only if the chapter is marked for sale and the player does
                // not own it yet.
                state = info.NeedBuy && !player.ChapterIsAvailable(chapterId) ? ChapterState::PlayNeedBuy
                                                                              : ChapterState::PlayAvailable;
                _indexCurrentChapterForPlay = _panels.size() - 1;
                _chapterView = &view;
                beforeCurrent = false;
            } else if (beforeCurrent) {
                state = ChapterState::Completed;
            }
            view.Initialize(chapterId, info, state, count, bookId, photos);
        }
        GameManager* game = GameManager::Instance();
        const bool finished = game != nullptr && game->IsBookFinished(bookId);
        // A book that is still being written ends with a coming-soon card. It borrows the last
        // chapter's id and info, of which the coming-soon state shows no chapter texts.
        if (!finished && !book->Chapters.empty()) {
            const auto& [lastId, lastInfo] = book->Chapters.back();
            ChapterView& soon = AddPanel();
            soon.Initialize(lastId, lastInfo, ChapterState::ComingSoon, count, bookId, photos);
            _chapterView = &soon;
            // When the player has completed the last chapter, the place to rest is the coming-soon
            // card after it. With five localized chapters the index goes from 4 to 5, the sixth
            // card.
            if (_currentChapterForPlay == lastId &&
                player.GetBookState(bookId, lastId) == BookState::BookComplete_IsLastChapter)
                _indexCurrentChapterForPlay += 1;
        }
        // The layout runs after the last AddPanel and before the snap. The current index is final
        // by now too, so a target change reported by the snap is compared with the right card.
        _carousel->LayoutPanels();
        const std::size_t panels = _panels.size();
        std::size_t snap = _indexCurrentChapterForPlay;
        if (snap > panels) snap = panels >= 2 ? panels - 2 : 0;
        _carousel->SnapTo(snap, false);
    }
    PlayState(root, "ChaptersCatalogShow");
    PlayState(_arrows.Get(), "current");
    if (_chapterView != nullptr) _chapterView->PlayShow();
}

void ChaptersCatalog::HideCatalog() {
    _state = 0;
    Platform::View* root = _root.Get();
    // PlayState returns false when the hide animation could not be played; the root is then hidden
    // directly so that the catalog does not stay on screen.
    if (root != nullptr && !PlayState(root, "ChaptersCatalogHide")) root->Hide();
    RemovePanels();
}

void ChaptersCatalog::UpdateLocalization() {
    for (const auto& panel : _panels) panel->UpdateLocalization();
    SetText(_root.Get() ? FrameOf(*_root.Get()).FindAs<TextView>("restart/label") : nullptr, UiText("restart"));
}

// The status belongs to the whole book, so it is read once and given to each card.
void ChaptersCatalog::UpdatePhotoButtons() {
    const PhotoStatus photos = LibraryManager::Instance().GetBookPhotosStatus(_bookId);
    for (const auto& panel : _panels) panel->UpdatePhotoButton(photos);
}

// Keeps the arrow in step with the carousel: _state is 0 on the chapter to play, 1 when the target
// is past it and 2 when it is before it. With current 4, target 3 plays "to_right", a further move
// to 2 plays nothing because _state is already 2, and a return to 4 plays "hide_right".
void ChaptersCatalog::ChangingPanel(std::size_t target) {
    const std::size_t current = _indexCurrentChapterForPlay;
    if (target < current && _state != 2) {
        PlayState(_arrows.Get(), "to_right");
        _state = 2;
    } else if (target > current && _state != 1) {
        PlayState(_arrows.Get(), "to_left");
        _state = 1;
    } else if (target == current && _state != 0) {
        // The old _state tells which arrow has to leave, so it is read before it is set to 0.
        PlayState(_arrows.Get(), _state == 2 ? "hide_right" : "hide_left");
        _state = 0;
    }
}

void ChaptersCatalog::GoToCurrentPanel_GUIAction() {
    if (_carousel) _carousel->SnapTo(_indexCurrentChapterForPlay, true);
}

// This and the next method only open the library window's restart view for the book; nothing is
// reset here.
void ChaptersCatalog::RestartClick_GUIAction() { _library.ShowRestartChapterView(_bookId); }
void ChaptersCatalog::ShowRestartView_GUIAction() { _library.ShowRestartChapterView(_bookId); }
void ChaptersCatalog::BackClick_GUIAction() { HideCatalog(); }

}  // namespace Quillon::Game
