/*
 * Fills the library's cards from a book id and turns taps on them into actions. A grid or banner
 * card gets its id in Init, which builds the title line and then calls the virtual UpdateViewInfo
 * to draw the picture, stars, badge and tags for that card's own layout. The continue banner takes
 * another path: its Init picks the player's last book or asks PlayerManager for a suggestion, sets
 * the book and chapter ids, shows one button and calls Setup, which writes the texts from those
 * two ids. Views are looked up by path at the time of use and may be absent.
 */
#include "ui/library/book_cards.h"

#include <fmt/format.h>

#include <algorithm>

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

// The callback captures nothing and looks GUIController up when it runs, so it does nothing if
// there is no controller by then.
void RunWithLoadStory(const std::string& bookId, const std::string& chapterId) {
    LibraryManager::Instance().RunBook(bookId, [] { if (auto* gui = GUIController::Instance()) gui->LoadStory(); },
                                       chapterId);
}

// An unknown chapter id counts as not localized. The continue banner's Init relies on this: with
// no info for the next chapter it asks for a suggestion instead of showing a button.
bool ChapterInCurrentLanguage(const std::string& bookId, const std::string& chapterId) {
    const Core::InfoChapter* info = LibraryManager::Instance().GetInfoChapter(bookId, chapterId);
    return info != nullptr && info->HasLocalization(Core::LanguageHelper::CurrentLanguage());
}

// Without a player the country is an empty string, which matches a book's LockedCountries only if
// that list holds an empty entry.
std::string PlayerCountry() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr ? player->Country : std::string();
}

}  // namespace

// ---------------------------------------------------------------- tags

void BookTag::Setup(const std::string& text, const std::string& picture) {
    Platform::View* tag = _tag.Get();
    if (tag == nullptr) return;
    tag->Show();
    auto* label = tag->FindAs<TextView>("label");
    SetText(label, text);
    SetPicture(tag->FindAs<ImageView>("icon"), _pictures, picture);
    // The badge is as wide as its text: the label's margins stay, its width follows the words.
    if (label != nullptr && label->Tree() != nullptr) {
        // The text has to be set before this, because Layout() measures the label's words. The
        // margins are what the tag has beyond its label: a tag 100 wide with a label 70 wide keeps
        // 30, and a text 50 wide then makes the tag 30 + 50 + 4 = 84.
        const float margins = tag->Size().x - label->ComputePlacement().localRect.width;
        tag->SetSize(Platform::Vec2{margins + label->Layout().width + 4.0f, tag->Size().y});
    }
}

void FillBookTags(Platform::View* tags, const std::string& bookId) {
    if (tags == nullptr) return;
    const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId);
    // An unknown book gives an empty list, so the loop below hides every tag view.
    const std::vector<std::string> ids = book != nullptr ? book->Tags : std::vector<std::string>{};
    // Left to right with a gap; a tag that would not fit the row is left out.
    constexpr float kGap = 12.0f;
    const float room = tags->Size().x;
    float x = 0.0f;
    // The loop runs over the views and creates none, so ids beyond the number of tag views are not
    // drawn.
    for (std::size_t i = 0; i < tags->ChildCount(); ++i) {
        Platform::View* tag = tags->ChildAt(i);
        if (i >= ids.size()) {
            tag->Hide();
            continue;
        }
        // Setup comes before the placing: it shows a tag that an earlier fill may have hidden, and
        // it gives the tag the width that the next lines read.
        BookTag(tag).Setup(UiText(ids[i]), fmt::format("{}/{}", LibraryManager::TAGS_PATH, ids[i]));
        tag->SetPosition(Platform::Vec2{x, tag->Position().y});
        // x moves on past a hidden tag too, so once one tag does not fit, the later ones are
        // hidden as well. With a room of 300 and widths 120, 100 and 90 the tags start at 0, 132
        // and 244; the third would end at 334 and is hidden. The extra 0.5 tolerates rounding in
        // the widths.
        if (x + tag->Size().x > room + 0.5f) tag->Hide();
        x += tag->Size().x + kGap;
    }
}

// ---------------------------------------------------------------- a book card

HistoryStoreItemBehaviour::HistoryStoreItemBehaviour(Platform::View& card, LibraryWindow& library)
    : _card(&card), _library(library), _stars(card.Find("stars")) {
    // The handlers capture this, so the object has to live for as long as the card's buttons can
    // be clicked.
    OnClick(dynamic_cast<ButtonView*>(&card), [this] { ShowInfo_GUIAction(); });
    OnClick(card.FindAs<ButtonView>("dev_reset_book"), [this] { ResetBook_GUIAction(); });
    OnClick(card.FindAs<ButtonView>("dev_reset_chapter"), [this] { ResetCurrentChapter_GUIAction(); });
}

// Returns null both when the card view is gone and when it has no such child. The dynamic_cast in
// the callers keeps that null and also turns a view of another kind into null.
Platform::View* HistoryStoreItemBehaviour::Find(std::string_view path) const {
    Platform::View* card = _card.Get();
    return card != nullptr ? card->Find(path) : nullptr;
}

bool HistoryStoreItemBehaviour::IsMustPlay() const {
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return false;
    const auto& list = game->MustPlayBooks();
    return std::find(list.begin(), list.end(), _historyId) != list.end();
}

void HistoryStoreItemBehaviour::Init(const std::string& bookId) {
    // The id is stored first because UpdateViewInfo and IsMustPlay read it instead of taking a
    // parameter.
    _historyId = bookId;
    LibraryManager& library = LibraryManager::Instance();
    const std::string title = library.GetStoriesListLocaledText(bookId);
    std::string second;
    if (!library.BookIsActive(bookId)) {
        second = UiText("coming_soon");
    } else {
        const std::string last = library.GetLastChapterIdForBook(bookId);
        const BookState state = PlayerManager::Instance().GetBookState(bookId, last);
        // Both conditions are needed for the "_soon" text: the book is flagged as unfinished and
        // the player has completed its last chapter. Before that point the card still names a
        // chapter.
        if (library.IsBookUnfinishedAndComplete(bookId) && state == BookState::BookComplete_IsLastChapter) {
            second = library.GetStoriesListLocaledText(bookId + "_soon");
        } else {
            // A completed chapter moves the line on to the next one. If the last chapter is "b_2"
            // and it is complete, the title comes from the next chapter's id, say "b_3_title"; if
            // it is still being read, from "b_2_title".
            const std::string chapter = BookManager::Instance().CheckChapterCompleted(bookId, last) == BookState::ChapterComplete
                                            ? library.GetNextChapterForBook(bookId)
                                            : last;
            second = library.GetStoriesListLocaledText(chapter + "_title");
        }
    }
    _titleLine = title + ", " + second;
    SetText(dynamic_cast<TextView*>(Find("title")), title);
    SetText(dynamic_cast<TextView*>(Find("chapter")), second);
    // This is a virtual call, so a banner card fills its own layout from the same Init.
    UpdateViewInfo();
}

void HistoryStoreItemBehaviour::UpdateViewInfo() {
    const Core::BookEntity* book = LibraryManager::Instance().FindBook(_historyId);
    SetPicture(dynamic_cast<ImageView*>(Find("picture")), _pictures, book != nullptr ? book->InfoIcon + "_small" : "");
    _stars.SetProgress(book != nullptr ? book->Stars : 0);
    SetShown(Find("must_play"), IsMustPlay());
    SetText(dynamic_cast<TextView*>(Find("must_play/label")), UiText("must_play_badge"));
    FillBookTags(Find("tags"), _historyId);
}

// The empty chapter id names no particular chapter. The continue banner's buttons come through
// here too, so its _chapterId serves the texts and does not choose what is run.
void HistoryStoreItemBehaviour::Run() { RunWithLoadStory(_historyId, ""); }

void HistoryStoreItemBehaviour::ShowInfo_GUIAction() { _library.ShowBookInfo(_historyId); }

void HistoryStoreItemBehaviour::ResetBook_GUIAction() {
    // The spinner goes up before the request, so an answer that arrives at once still finds it
    // shown and can take it down.
    _library.ShowSpinner(true);
    // The callbacks hold the window and not this card, so they do not depend on the card still
    // existing when the answer comes. The window itself must outlive the request.
    LibraryWindow& library = _library;
    PlayerManager::Instance().ResetBook(
        _historyId,
        [&library] {
            library.ShowSpinner(false);
            GameLogger::Log("ResetBook_GUIAction ok");
        },
        [&library] {
            library.ShowSpinner(false);
            GameLogger::LogWarning("ResetBook_GUIAction error");
        });
}

void HistoryStoreItemBehaviour::ResetCurrentChapter_GUIAction() {
    _library.ShowSpinner(true);
    LibraryWindow& library = _library;
    // There are three outcomes here: the chapter was reset, the reset failed, or the whole book
    // was cleared instead. Each one must hide the spinner, or it would stay over the library.
    PlayerManager::Instance().ResetLastChapter(
        _historyId,
        [&library] {
            library.ShowSpinner(false);
            GameLogger::Log("ResetCurrentChapter_GUIAction ok");
        },
        [&library] {
            library.ShowSpinner(false);
            GameLogger::LogWarning("ResetCurrentChapter_GUIAction error");
        },
        [&library] {
            library.ShowSpinner(false);
            GameLogger::Log("ResetCurrentChapter_GUIAction cleared book ok");
        });
}

// This replaces the base version without calling it, so a part common to both layouts, such as the
// stars or the badge, has to be changed in both places.
void BookBannerLibraryItemBehavior::UpdateViewInfo() {
    LibraryManager& library = LibraryManager::Instance();
    const Core::BookEntity* book = library.FindBook(_historyId);
    _stars.SetProgress(book != nullptr ? book->Stars : 0);
    SetShown(Find("must_play"), IsMustPlay());
    SetText(dynamic_cast<TextView*>(Find("must_play/label")), UiText("must_play_badge"));
    SetText(dynamic_cast<TextView*>(Find("description")),
            library.GetStoriesListLocaledText(library.GetLastChapterIdForBook(_historyId) + "_descr"));
    SetPicture(dynamic_cast<ImageView*>(Find("picture")), _pictures, book != nullptr ? book->Banner + "_large" : "");
    FillBookTags(Find("tags"), _historyId);
}

// ---------------------------------------------------------------- the continue banner

LastHistoryStoreItemBehaviour::LastHistoryStoreItemBehaviour(Platform::View& banner, LibraryWindow& library,
                                                             std::function<bool()> isFirstLaunch)
    : HistoryStoreItemBehaviour(banner, library), _isFirstLaunch(std::move(isFirstLaunch)) {
    // The banner is not a card to tap: its buttons start or resume the book.
    OnClick(dynamic_cast<ButtonView*>(&banner), [this] { Run(); });
    for (std::string_view name : {"resume", "start", "resume_keys"})
        OnClick(banner.FindAs<ButtonView>(name), [this] { Run(); });
}

// A name that matches none of the four, such as "", hides them all, so at most one button is shown
// after a call.
void LastHistoryStoreItemBehaviour::ShowButton(std::string_view name) {
    for (std::string_view button : {"resume", "resume_keys", "start", "coming_soon"}) SetShown(Find(button), button == name);
}

std::string LastHistoryStoreItemBehaviour::ShownButton() const {
    for (std::string_view button : {"resume", "resume_keys", "start", "coming_soon"}) {
        Platform::View* view = Find(button);
        if (view != nullptr && view->IsVisible()) return std::string(button);
    }
    return "";
}

// Decides which book the banner offers. The last book is kept only if it exists, is active, is not
// locked in the player's country, is not removed and has a chapter to read in the current
// language; otherwise PlayerManager is asked for another one. The buttons are hidden first, so
// none is shown while that answer is awaited.
void LastHistoryStoreItemBehaviour::Init() {
    ShowButton("");
    LibraryManager& library = LibraryManager::Instance();
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    const std::string candidate = player != nullptr ? player->LastBookId : std::string();
    const Core::BookEntity* book = candidate.empty() ? nullptr : library.FindBook(candidate);
    const std::string country = PlayerCountry();
    const bool lockedHere = book != nullptr && std::find(book->LockedCountries.begin(), book->LockedCountries.end(),
                                                         country) != book->LockedCountries.end();
    if (book == nullptr || !book->IsActive || lockedHere) {
        AskForSuggestion(candidate, false);
        return;
    }
    // This check runs before the last chapter id is read, so the lines below work with whatever it
    // leaves behind. It is skipped on a first launch; an empty _isFirstLaunch counts as not the
    // first.
    if (!(_isFirstLaunch && _isFirstLaunch())) library.CheckLastChapterForAvailability(candidate);
    std::string chapter = library.GetLastChapterIdForBook(candidate);
    const BookState state = BookManager::Instance().CheckChapterCompleted(candidate, chapter);
    GameManager* game = GameManager::Instance();
    const bool removed = game != nullptr && game->IsBookRemoved(candidate);
    if (!ChapterInCurrentLanguage(candidate, chapter) || removed) {
        AskForSuggestion(candidate, true);
        return;
    }
    // From here the candidate is used, unless a case below still turns to a suggestion, whose
    // answer then overwrites the id.
    _historyId = candidate;
    switch (state) {
        case BookState::BookNotStarted:
            _chapterId = chapter;
            ShowButton("start");
            Setup();
            return;
        case BookState::ChapterComplete: {
            // The language check above covered the chapter just finished. The next one may not be
            // translated yet, so it is checked separately before it is offered.
            const std::string next = library.GetNextChapterForBook(candidate);
            if (!ChapterInCurrentLanguage(candidate, next)) {
                AskForSuggestion(candidate, true);
                return;
            }
            _chapterId = next;
            ShowButton("resume");
            Setup();
            return;
        }
        case BookState::ChapterNotComplete:
            _chapterId = chapter;
            ShowButton("resume");
            Setup();
            return;
        case BookState::BookComplete_IsLastChapter: AskForSuggestion(candidate, true); return;
    }
}

void LastHistoryStoreItemBehaviour::AskForSuggestion(const std::string& candidate, bool lastBookFinished) {
    std::vector<std::string> excluded;
    // The last book is excluded so that the suggestion does not bring back the book that was just
    // turned down.
    if (!candidate.empty()) excluded.push_back(candidate);
    // One handler serves both answers and differs only in the button: a book already started gets
    // "resume", a new one "start". It captures this, so the banner object must still exist when
    // the answer comes.
    auto answer = [this, lastBookFinished](const std::string& bookId, bool started) {
        _historyId = bookId;
        LibraryManager& library = LibraryManager::Instance();
        // An id that matches no book, for example an empty one, means there is nothing to offer,
        // and the whole banner is hidden. Setup shows it again after a later successful choice.
        if (library.FindBook(bookId) == nullptr) {
            SetShown(Card(), false);
            return;
        }
        _chapterId = lastBookFinished ? library.GetLastChapterIdForBook(bookId) : library.GetFirstChapterIdForBook(bookId);
        ShowButton(started ? "resume" : "start");
        Setup();
    };
    PlayerManager::Instance().GetRandomNotCompletedBook([answer](const std::string& id) { answer(id, true); },
                                                        [answer](const std::string& id) { answer(id, false); }, excluded);
}

// Reads _historyId and _chapterId, so both must be set before the call. It leaves the choice of
// button alone; that is made with ShowButton beforehand.
void LastHistoryStoreItemBehaviour::Setup() {
    LibraryManager& library = LibraryManager::Instance();
    SetShown(Card(), true);
    SetText(dynamic_cast<TextView*>(Find("header")),
            FormatText("{0}, {1}", {library.GetStoriesListLocaledText(_historyId),
                                    library.GetStoriesListLocaledText(_chapterId + "_title")}));
    SetText(dynamic_cast<TextView*>(Find("description")), library.GetStoriesListLocaledText(_chapterId + "_descr"));
    const Core::BookEntity* book = library.FindBook(_historyId);
    SetPicture(dynamic_cast<ImageView*>(Find("picture")), _pictures, book != nullptr ? book->Banner : "");
    SetText(dynamic_cast<TextView*>(Find("caption_back/caption")), UiText("continue_banner_caption"));
    SetText(dynamic_cast<TextView*>(Find("resume/label")), UiText("resume_button_text"));
    SetText(dynamic_cast<TextView*>(Find("start/label")), UiText("start_button_text"));
    SetText(dynamic_cast<TextView*>(Find("coming_soon/label")), UiText("coming_soon"));
    _stars.SetProgress(book != nullptr ? book->Stars : 0);
}

}  // namespace Quillon::Game
