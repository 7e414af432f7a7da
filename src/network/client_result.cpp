/*
 * Turns an operation's result into text by a fixed table of names, falling back to the number
 * itself.
 */
#include "network/client_result.h"

namespace Quillon::Game {

std::string ToString(ClientResult result) {
    // There is no default case, so a compiler that checks enum switches can point out a member
    // added to ClientResult but not here. Until it gets a case, such a member prints as its
    // number. The names are typed by hand and must follow any renaming in the enum.
    switch (result) {
        case ClientResult::Failed: return "Failed";
        case ClientResult::Success: return "Success";
        case ClientResult::Error_AlreadyOwned: return "Error_AlreadyOwned";
        case ClientResult::Error_AlreadyRewarded: return "Error_AlreadyRewarded";
        case ClientResult::Error_BookWasNotStarted: return "Error_BookWasNotStarted";
        case ClientResult::Error_ChapterIsNotAvailable: return "Error_ChapterIsNotAvailable";
        case ClientResult::Error_NotEnoughCrystals: return "Error_NotEnoughCrystals";
        case ClientResult::Error_NotEnoughKeys: return "Error_NotEnoughKeys";
        case ClientResult::Error_NotEnoughKeysForRestartChapter: return "Error_NotEnoughKeysForRestartChapter";
        case ClientResult::Error_UserNotFound: return "Error_UserNotFound";
        case ClientResult::Success_BookComplete: return "Success_BookComplete";
        case ClientResult::Success_ChapterComplete: return "Success_ChapterComplete";
        case ClientResult::Success_ChapterIsFree: return "Success_ChapterIsFree";
        case ClientResult::Success_ProgressWasClearedForBook: return "Success_ProgressWasClearedForBook";
        case ClientResult::Success_ProgressWasClearedForChapter: return "Success_ProgressWasClearedForChapter";
        case ClientResult::Success_StartNewBook: return "Success_StartNewBook";
        case ClientResult::Success_RegistrationComplete: return "Success_RegistrationComplete";
        case ClientResult::Error_ActualConsentNotAccepted: return "Error_ActualConsentNotAccepted";
        case ClientResult::Error_IDFAEmpty: return "Error_IDFAEmpty";
        case ClientResult::Error_SocialIdIsTaken: return "Error_SocialIdIsTaken";
    }
    // Reached by a value without a case: 9, which the enum leaves unassigned, gives "9". The cast
    // is required because a scoped enum does not convert to an integer by itself.
    return std::to_string(static_cast<std::int32_t>(result));
}

}  // namespace Quillon::Game
