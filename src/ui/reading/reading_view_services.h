#pragma once
// What the reading screen's element views ask of the rest of the game, each as a small slice the
// dialog system binds when it builds the screen:
//   IHeroLook      the hero's current outfit and head ids (the book runner's customization state)
//   IOptionPrices  ownership and price of a choice, the hero's name (the book runner)
//   IPhotoShop     a story photo's status, price and sale (the player and library managers)
//   IInputBlocker  the full-screen input blocker (the messages window)
// plus the crystal counter and the not-enough-crystals popup (tasks/i_currency_window.h) and the
// full-screen tap of the text views (the dialog system's Click()).
//
// Every pointer may be null: a view then skips what it cannot reach (a test of one view binds only
// what it needs). The objects are not owned and must outlive the views.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Game {

// Declared here only; the player manager's headers define their members.
enum class UnlockStatus : std::int32_t;
enum class PhotoStatus : std::int32_t;

class ICurrencyWindow;
class ICurrencyPopups;

class IHeroLook {
public:
    virtual ~IHeroLook() = default;
    // The hero's current outfit id and head id (valid until the look changes).
    virtual const std::string& ClothId() const = 0;
    virtual const std::string& HeadId() const = 0;
};

class IOptionPrices {
public:
    virtual ~IOptionPrices() = default;
    // The player already owns the option.
    virtual bool OptionIsAvailable(std::string_view choseId) const = 0;
    // The option's price in crystals; 0 when the configuration has none.
    virtual int GetOptionCost(std::string_view choseId) const = 0;
    // The hero's name, put in place of "PLAYER_NAME".
    virtual std::string CurrentHeroName() const = 0;
};

class IPhotoShop {
public:
    virtual ~IPhotoShop() = default;
    virtual PhotoStatus GetPhotoStatus(std::string_view photoId) const = 0;
    virtual int GetPhotoCost(std::string_view bookId, std::string_view photoId) const = 0;
    // The player's crystal balance.
    virtual std::int32_t Crystals() const = 0;
    // Buys the photo on the server; the handler runs once with the outcome (now or on a later frame).
    virtual void UnlockPhoto(std::string_view bookId, std::string_view photoId,
                             std::function<void(UnlockStatus)> handler) = 0;
};

// A photo met for the first time has no picture yet: its photo bundle is fetched when the photo
// view needs it, with the download's progress and a retry when it fails. `onReady` runs once
// the picture can be loaded (never, when the player gives up).
class IPhotoPictures {
public:
    virtual ~IPhotoPictures() = default;
    virtual void FetchPhotoPicture(std::string_view photoId, std::function<void()> onReady) = 0;
};

class IInputBlocker {
public:
    virtual ~IInputBlocker() = default;
    // Blocks all input; locks do not nest (one unlock ends them all).
    virtual void RaycastLock() = 0;
    virtual void RaycastUnlock() = 0;
};

struct ReadingViewServices {
    const IHeroLook* heroLook = nullptr;
    const IOptionPrices* optionPrices = nullptr;
    IPhotoShop* photoShop = nullptr;
    IPhotoPictures* photoPictures = nullptr;
    IInputBlocker* inputBlocker = nullptr;
    ICurrencyWindow* currencyWindow = nullptr;
    ICurrencyPopups* currencyPopups = nullptr;
    // The full-screen tap target of the text views (DialogSystem.Click()).
    std::function<void()> onScreenTap;
    // The interface texts of the current language (the photo dialog's labels); empty: the
    // layout's own words stay.
    std::function<std::optional<std::string>(std::string_view key)> text;
};

}  // namespace Quillon::Game
