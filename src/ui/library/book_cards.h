#pragma once
// The library's book cards:
//   HistoryStoreItemBehaviour      a book card of the grid (picture "<InfoIcon>_small", title,
//                                  the chapter the player is on, stars, tags, must-play badge);
//                                  a tap opens the book's chapter carousel
//   BookBannerLibraryItemBehavior  a card of the newer layout: a large banner and a description
//   LastHistoryStoreItemBehaviour  the continue banner: the player's last book (or a suggested
//                                  one) with a start or resume button
// Layout of a card: picture, title, chapter, stars (star_0 …, each with "on"), must_play, tags
// (tag_0 … each with icon and label), description (banner cards); the continue banner adds
// header, description and the buttons resume, resume_keys, start, coming_soon (each with label).

#include <functional>
#include <string>
#include <vector>

#include "platform/view.h"
#include "ui/library/library_view_helpers.h"

namespace Quillon::Game {

class LibraryWindow;

// `BookTag`: one tag view (its icon "sprites/tags/<id>" and its interface text).
class BookTag {
public:
    explicit BookTag(Platform::View* tag) : _tag(tag) {}
    void Setup(const std::string& text, const std::string& picture);

private:
    Platform::ViewRef _tag;
    PictureLoader _pictures;
};

// Fills the tag views under `tags` with the book's tags and hides the others.
void FillBookTags(Platform::View* tags, const std::string& bookId);

class HistoryStoreItemBehaviour {
public:
    HistoryStoreItemBehaviour(Platform::View& card, LibraryWindow& library);
    virtual ~HistoryStoreItemBehaviour() = default;

    void Init(const std::string& bookId);
    virtual void UpdateViewInfo();
    // Starts or resumes the book.
    void Run();
    void ShowInfo_GUIAction();
    // Developer buttons.
    void ResetBook_GUIAction();
    void ResetCurrentChapter_GUIAction();

    const std::string& BookId() const noexcept { return _historyId; }
    Platform::View* Card() const noexcept { return _card.Get(); }
    // The title line: the book's title, ", " and the chapter or status.
    const std::string& TitleLine() const noexcept { return _titleLine; }

protected:
    Platform::View* Find(std::string_view path) const;
    bool IsMustPlay() const;

    Platform::ViewRef _card;
    LibraryWindow& _library;
    std::string _historyId;
    std::string _titleLine;
    StarsProgressbar _stars;
    PictureLoader _pictures;
};

class BookBannerLibraryItemBehavior final : public HistoryStoreItemBehaviour {
public:
    using HistoryStoreItemBehaviour::HistoryStoreItemBehaviour;
    void UpdateViewInfo() override;
};

class LastHistoryStoreItemBehaviour final : public HistoryStoreItemBehaviour {
public:
    LastHistoryStoreItemBehaviour(Platform::View& banner, LibraryWindow& library, std::function<bool()> isFirstLaunch);

    void Init();
    void Setup();

    const std::string& ChapterId() const noexcept { return _chapterId; }
    // "resume", "resume_keys", "start" or "coming_soon": the button shown; "" before Init.
    std::string ShownButton() const;
    bool isRequestActive = false;

private:
    void ShowButton(std::string_view name);
    void AskForSuggestion(const std::string& candidate, bool lastBookFinished);

    std::function<bool()> _isFirstLaunch;
    std::string _chapterId;
};

}  // namespace Quillon::Game
