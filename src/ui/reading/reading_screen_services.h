#pragma once
// What the reading screen's controller (DialogSystem) asks of the rest of the game, each as a
// small slice that the screen's owner binds when it builds the screen:
//   IReadingBook        the book runner (BookManager): the next task, the hero's character, the
//                       running chapter's configuration and texts, background pictures, leaving
//   IReadingLibrary     the book catalogue (LibraryManager): the book being read, its header, its
//                       photos and their pictures
//   IReadingPlayer      the player manager: a photo's status, discovering it, the balances
//   IReadingShell       the windows around the reading screen (GUIController): the currency
//                       counters, the wardrobe window, the library, the photo album, settings
//                       and rewards
//   IWardrobeController the wardrobe (WardrobeUIController): the full wardrobe and one step
// reading_screen_book.h binds the first one to the real BookManager.
//
// Every pointer of DialogSystemServices may be null: the controller then skips what it cannot
// reach and logs it once per call (a test of the controller binds only what it needs). The
// objects are not owned and must outlive the controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "core/chapter_config.h"
#include "player/unlock_status.h"
#include "tasks/customize_type.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Game {

class IReadingBook {
public:
    virtual ~IReadingBook() = default;
    // Runs the next task of the chapter (what an accepted tap does).
    virtual void RunNextTaskAuto() = 0;
    // The hero's character id (the save data's LastHeroId).
    virtual std::string CurrentCharacterId() const = 0;
    // The running chapter's configuration (its "characters" and "actors"); nullptr while none runs.
    virtual const Core::ChapterConfig* StoryConfiguration() const = 0;
    // The book text for a key; nothing when the table lacks it.
    virtual std::optional<std::string> GetLocaledText(std::string_view key) const = 0;
    // Records the background as the last one shown and answers its picture; nullptr for an id
    // without a picture.
    virtual std::shared_ptr<const Core::PictureAsset> ChangeBgImage(std::string_view id) = 0;
    // Leaving the book: marks it inactive (and offers the rate-the-app prompt), then drops it.
    virtual void CloseBook() = 0;
    virtual void Reset() = 0;
};

class IReadingLibrary {
public:
    virtual ~IReadingLibrary() = default;
    virtual std::string CurrentBookId() const = 0;
    // The reading screen's header: "<book title>, <chapter title>".
    virtual std::string MakeHeaderForCurrentBook() const = 0;
    // `none` when the book has no photos, `discovered` when one of them waits to be opened,
    // `locked` otherwise.
    virtual PhotoStatus GetBookPhotosStatus(std::string_view bookId) const = 0;
    // The picture path of a photo of a book (its entry's "photos"); nothing when it has none.
    virtual std::optional<std::string> GetPhotoPath(std::string_view bookId, std::string_view photoId) const = 0;
};

class IReadingPlayer {
public:
    using Action = std::function<void()>;
    virtual ~IReadingPlayer() = default;
    virtual PhotoStatus GetPhotoStatus(std::string_view photoId) const = 0;
    // Marks a photo shown in the story as discovered.
    virtual void DiscoverPhoto(std::string_view photoId) = 0;
    // Reloads the balances from the game server.
    virtual void CheckCurrency(Action onSuccess, Action onFailure) = 0;
};

class IReadingShell {
public:
    virtual ~IReadingShell() = default;
    // The keys area of the currency window (the crystals are ReadingViewServices::currencyWindow).
    virtual void KeysCurrencyShow(bool show) = 0;
    // Whether the wardrobe window is open (no tap hint then).
    virtual bool WardrobeEnabled() const = 0;
    virtual void HideWardrobeWindow() = 0;
    // The library after a book was left, its chapter list for the book and its next reminder.
    virtual void ShowStoreFromBook() = 0;
    virtual void ShowChaptersCatalog(std::string_view bookId) = 0;
    virtual void ShowPopupWindow() = 0;
    // The book's photo album; `onClose` runs when it closes.
    virtual void OpenPhotoView(std::string_view bookId, std::function<void()> onClose) = 0;
    virtual void SettingsClick() = 0;
    virtual void RewardsClick() = 0;
};

class IWardrobeController {
public:
    virtual ~IWardrobeController() = default;
    // The full wardrobe, from the wardrobe button.
    virtual void Open() = 0;
    // One step of a `customize` task: the ids offered, the one shown first and their kind.
    virtual void PartedSetup(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                             CustomizeType customizeType) = 0;
};

struct DialogSystemServices {
    IReadingBook* book = nullptr;
    IReadingLibrary* library = nullptr;
    IReadingPlayer* player = nullptr;
    IReadingShell* shell = nullptr;
    IWardrobeController* wardrobe = nullptr;
    // What the element views reach. Its onScreenTap is replaced by DialogSystem::Click().
    ReadingViewServices views;
    // Whole seconds since 1970-01-01 on the device's local clock (the tap hint counts with it).
    // Empty: DateTimeHelper's clock.
    std::function<std::int64_t()> nowSeconds;
};

}  // namespace Quillon::Game
