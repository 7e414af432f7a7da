#pragma once
// What the wardrobe (WardrobeUIController) asks of the rest of the game, each as a small slice
// that the screen's owner binds when it builds the screen:
//   IWardrobeBook       the book runner (BookManager): the hero's character, head and outfit, the
//                       styles of the current part, costs and ownership, the wardrobe background,
//                       the book texts, saving locally, the next task
//   IWardrobePlayer     the player manager: the crystal balance and the server sales of a head or
//                       an outfit
//   IWardrobeStory      the reading screen (DialogSystem): the return to the story after the
//                       wardrobe closes, unlocking its taps, the last line shown again
//   IWardrobeTexts      the interface texts of the current language (LibraryUILocalization)
//   IWardrobePopups     the not-enough-crystals popup with the action run when it has closed
//   IWardrobeAnalytics  the "change_customize" event
// plus the crystal counter (tasks/i_currency_window.h) and the input blocker
// (ui/reading/reading_view_services.h). wardrobe_book.h binds them to the real managers.
//
// Every pointer may be null except `book`: the controller then skips what it cannot reach and
// logs it. The objects are not owned and must outlive the controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/task_type.h"
#include "player/unlock_status.h"
#include "tasks/customize_type.h"
#include "tasks/i_currency_window.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Game {

class IWardrobeBook {
public:
    using PresetPtr = std::shared_ptr<const CharacterPreset>;
    virtual ~IWardrobeBook() = default;

    // ---- the hero's look (setters of head and outfit keep the old id for an item not owned)
    virtual PresetPtr CurrentCharacterPreset() const = 0;
    virtual PresetPtr GetCharacterPreset(std::string_view characterId) const = 0;
    virtual void SetCharacterPreset(PresetPtr preset) = 0;
    virtual std::string CurrentCharacterId() const = 0;
    virtual void SetCurrentCharacterId(std::string_view id) = 0;
    virtual std::string ClothId() const = 0;
    virtual void SetClothId(std::string_view id) = 0;
    virtual std::string HeadId() const = 0;
    virtual void SetHeadId(std::string_view id) = 0;

    // ---- the styles available at the current part (style id -> item ids, in map order); may throw
    virtual const Core::IdSetMap& FilteredOutfitsStyles() = 0;
    virtual const Core::IdSetMap& FilteredHairsStyles() = 0;

    // ---- prices and ownership
    virtual std::int32_t GetCost(std::string_view id, CustomizeType type) const = 0;
    virtual bool ClothIsPremium(std::string_view id) const = 0;
    virtual bool HeadIsPremium(std::string_view id) const = 0;
    virtual bool IsPremium(std::string_view id, CustomizeType type) const = 0;
    virtual bool CustomizeIsAvailable(CustomizeType type, std::string_view id) const = 0;

    // ---- the story
    virtual Core::TaskType PreviousTaskType() const = 0;
    // The wardrobe's background picture for the current part; nullptr for none.
    virtual std::shared_ptr<const Core::PictureAsset> WardrobeBackground() = 0;
    virtual std::optional<std::string> GetLocaledText(std::string_view key) const = 0;
    virtual void LocalSave() = 0;
    virtual void RunNextTaskAuto() = 0;
    // The book being read and the chapter the player is on in it (the analytics' "chapter_id").
    virtual std::string CurrentBookId() const = 0;
    virtual std::string LastChapterId() const = 0;
};

class IWardrobePlayer {
public:
    using UnlockHandler = std::function<void(UnlockStatus)>;
    virtual ~IWardrobePlayer() = default;
    virtual std::int32_t Crystals() const = 0;
    // Buys the item on the game server at its configured cost (0 records a free one); the
    // handler runs once with `Success`, `Already`, `NotEnoughCurrency` or `Failure`, now or on a
    // later frame.
    virtual void UnlockOutfit(std::string_view id, UnlockHandler handler) = 0;
    virtual void UnlockHair(std::string_view id, UnlockHandler handler) = 0;
};

class IWardrobeStory {
public:
    virtual ~IWardrobeStory() = default;
    // Runs `action` when the wardrobe's closing has played (1.3 s later).
    virtual void ReturnFromWardrobe(std::function<void()> action) = 0;
    virtual void UnlockClickPanel() = 0;
    // Shows the line the reader was on again.
    virtual void ShowLastDialog() = 0;
};

class IWardrobeTexts {
public:
    virtual ~IWardrobeTexts() = default;
    // The interface text of `key` in the current language; nothing when the table lacks it.
    virtual std::optional<std::string> GetUiLocaledText(std::string_view key) const = 0;
};

class IWardrobePopups {
public:
    virtual ~IWardrobePopups() = default;
    // Opens the not-enough-crystals popup; `onClose` runs once when it has closed.
    virtual void PopupNotEnoughGems(std::function<void()> onClose) = 0;
};

class IWardrobeAnalytics {
public:
    virtual ~IWardrobeAnalytics() = default;
    virtual void ChangeCustomizeEvent(std::string_view bookId, std::string_view chapterId,
                                      std::string_view oldCustomizeId, std::string_view newCustomizeId,
                                      CustomizeType customizeType) = 0;
};

struct WardrobeServices {
    IWardrobeBook* book = nullptr;
    IWardrobePlayer* player = nullptr;
    IWardrobeStory* story = nullptr;
    const IWardrobeTexts* texts = nullptr;
    IWardrobePopups* popups = nullptr;
    IWardrobeAnalytics* analytics = nullptr;
    ICurrencyWindow* currencyWindow = nullptr;
    IInputBlocker* inputBlocker = nullptr;
};

}  // namespace Quillon::Game
