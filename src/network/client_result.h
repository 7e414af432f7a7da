#pragma once
// The result every game-server operation hands its caller. Numbers not listed are not assigned.

#include <cstdint>
#include <string>

namespace Quillon::Game {

enum class ClientResult : std::int32_t {
    Failed = 0,
    Success = 1,
    Error_AlreadyOwned = 2,
    Error_AlreadyRewarded = 3,
    Error_BookWasNotStarted = 4,
    Error_ChapterIsNotAvailable = 5,
    Error_NotEnoughCrystals = 6,
    Error_NotEnoughKeys = 7,
    Error_NotEnoughKeysForRestartChapter = 8,
    Error_UserNotFound = 10,
    Success_BookComplete = 15,
    Success_ChapterComplete = 16,
    Success_ChapterIsFree = 17,
    Success_ProgressWasClearedForBook = 18,
    Success_ProgressWasClearedForChapter = 19,
    Success_StartNewBook = 20,
    Success_RegistrationComplete = 21,
    Error_ActualConsentNotAccepted = 27,
    Error_IDFAEmpty = 32,
    Error_SocialIdIsTaken = 33,
};

// The member name ("Success_ChapterIsFree"), or the number for a value that is no member.
std::string ToString(ClientResult result);

}  // namespace Quillon::Game
