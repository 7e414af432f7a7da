/*
 * Turns the two status enums into text, each listed value spelled exactly as its enumerator, so
 * UnlockStatus gives capitalised words and PhotoStatus lower-case ones.
 */
#include "player/unlock_status.h"

namespace Quillon::Game {

std::string ToString(UnlockStatus status) {
    switch (status) {
        case UnlockStatus::None: return "None";
        case UnlockStatus::Already: return "Already";
        case UnlockStatus::Success: return "Success";
        case UnlockStatus::Failure: return "Failure";
        case UnlockStatus::NotEnoughCurrency: return "NotEnoughCurrency";
        case UnlockStatus::SuccessFree: return "SuccessFree";
    }
    // Reached only by a value with no case above, such as a cast 9, which becomes "9" instead of
    // failing.
    return std::to_string(static_cast<std::int32_t>(status));
}

std::string ToString(PhotoStatus status) {
    switch (status) {
        case PhotoStatus::none: return "none";
        case PhotoStatus::locked: return "locked";
        case PhotoStatus::discovered: return "discovered";
        case PhotoStatus::open: return "open";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

}  // namespace Quillon::Game
