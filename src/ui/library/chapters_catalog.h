#pragma once
// The chapter carousel of one book (`ChaptersCatalog`) and its cards (`ChapterView`).
//
// Layout (resources/ui/chapters_catalog.json), under the catalogue's root (animated:
// "ChaptersCatalogShow", "ChaptersCatalogHide"):
//   carousel            the viewport that takes drags and swipes; carousel/content holds the panels
//   card_template       a hidden chapter card, copied for every panel
//   arrows              animated by the triggers "current", "to_left", "to_right", "hide_left",
//                       "hide_right"; arrows/left and arrows/right snap back to the current panel
//   back, restart       close the carousel / open the restart view
// A card: picture, title, count, description, author, stars, buttons/{start, resume,
// resume_keys (with "cost"), locked, completed, coming_soon} (each with "label"), photo_active,
// photo_inactive; animated "appear".
//
// The cards other than the chapter to play: the chapters before it show as completed (grey
// picture, completed button), those after it as locked. The card of the chapter to play offers
// it for keys when it must be unlocked and the player does not own it yet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/info_chapter.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "player/unlock_status.h"
#include "ui/library/library_view_helpers.h"
#include "ui/library/snap_carousel.h"

namespace Quillon::Game {

class LibraryWindow;

enum class ChapterState : std::int32_t { Locked = 0, Completed = 1, PlayAvailable = 2, PlayNeedBuy = 3, ComingSoon = 4 };

std::string_view ToString(ChapterState state) noexcept;

class ChaptersCatalog;

class ChapterView {
public:
    ChapterView(Platform::View& card, ChaptersCatalog& catalog);

    void Initialize(const std::string& chapterId, const Core::InfoChapter& infoChapter, ChapterState chapterState,
                    int countChapters, const std::string& bookId, PhotoStatus photoStatus);
    void UpdateLocalization();
    void UpdatePhotoButton(PhotoStatus status);
    void PlayShow();
    void ResumeClick_GUIAction();
    void ResumeWithKeysClick_GUIAction();
    void OpenPhotoLibrary_GUIAction();

    const std::string& ChapterId() const noexcept { return _chapterId; }
    ChapterState State() const noexcept { return _chapterState; }
    Platform::View* Card() const noexcept { return _card.Get(); }
    // The one of the six buttons that is shown ("start", "resume", …); "" when none.
    std::string ShownButton() const;

private:
    Platform::View* Find(std::string_view path) const;

    Platform::ViewRef _card;
    ChaptersCatalog& _catalog;
    std::string _bookId;
    std::string _chapterId;
    int _countChapters = 0;
    ChapterState _chapterState = ChapterState::Locked;
    Core::InfoChapter _infoChapter;
    StarsProgressbar _stars;
    PictureLoader _pictures;
};

class ChaptersCatalog {
public:
    // Space between the middles of two panels, in canvas pixels.
    static constexpr float kPanelSpacing = 880.0f;

    ChaptersCatalog(Platform::View& root, Platform::Scheduler& scheduler, LibraryWindow& library);
    ~ChaptersCatalog();

    void ShowChaptersCatalog(const std::string& bookId);
    void HideCatalog();
    void UpdateLocalization();
    void UpdatePhotoButtons();
    // Called whenever the carousel's target panel changes.
    void ChangingPanel(std::size_t target);
    void GoToCurrentPanel_GUIAction();
    void RestartClick_GUIAction();
    void ShowRestartView_GUIAction();
    void BackClick_GUIAction();

    bool IsShown() const;
    const std::string& BookId() const noexcept { return _bookId; }
    const std::string& CurrentChapterForPlay() const noexcept { return _currentChapterForPlay; }
    std::size_t IndexCurrentChapterForPlay() const noexcept { return _indexCurrentChapterForPlay; }
    int ArrowState() const noexcept { return _state; }
    const std::vector<std::unique_ptr<ChapterView>>& Panels() const noexcept { return _panels; }
    SnapCarousel* Carousel() const noexcept { return _carousel.get(); }
    LibraryWindow& Library() const noexcept { return _library; }
    Platform::View* Root() const noexcept { return _root.Get(); }

private:
    ChapterView& AddPanel();
    void RemovePanels();

    Platform::ViewRef _root;
    Platform::ViewRef _content;
    Platform::ViewRef _template;
    Platform::ViewRef _arrows;
    Platform::Scheduler& _scheduler;
    LibraryWindow& _library;
    std::unique_ptr<SnapCarousel> _carousel;
    std::vector<std::unique_ptr<ChapterView>> _panels;
    std::string _currentChapterForPlay;
    std::size_t _indexCurrentChapterForPlay = 0;
    std::string _bookId;
    int _state = 0;
    ChapterView* _chapterView = nullptr;
};

}  // namespace Quillon::Game
