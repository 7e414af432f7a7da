#pragma once
// The slice of `PlayerManager` that the story tasks and the customization state call: what the
// player owns, the crystal balance, an option's sale and the record of a picked option. The
// player manager (or an adapter over it) implements this and binds it to the task context.

// The outcome codes are the player manager's own (header only, nothing to link).
#include "player/unlock_status.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Quillon::Game {

class IPlayerManager {
public:
    virtual ~IPlayerManager() = default;

    // Ownership: whether the player record's available options, outfits or heads hold the id.
    virtual bool OptionIsAvailable(std::string_view id) const = 0;
    virtual bool OutfitIsAvailable(std::string_view id) const = 0;
    virtual bool HeadIsAvailable(std::string_view id) const = 0;

    // The player record's crystal balance.
    virtual std::int32_t Crystals() const = 0;

    // Sells an option at its configured cost: `Already` when owned, else the server's answer
    // (`Success`, `NotEnoughCurrency`, `Failure`). The handler may run at once or on a later frame.
    virtual void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) = 0;

    // Records a picked option in the book's used options (once; a repeat logs a warning).
    virtual void MakeChose(std::string_view bookId, std::string_view optionId) = 0;
};

}  // namespace Quillon::Game
