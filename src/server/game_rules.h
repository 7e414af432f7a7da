#pragma once
// The game server's rules: one operation per endpoint, each run as one storage transaction.
//
// Contents: ApiCaller (who asks), GameRules (sign-in and account, consent and advertising id,
// book progress, spending, rewards, developer and ad-network operations).
//
// Every operation checks its inputs first; a refused request changes nothing. Callers other than
// the two sign-ins and the consent pair must name their account ("user-id") from a device that
// account has been used on; otherwise the answer is status Failed.

#include <cstdint>
#include <string>

#include "core/json.h"
#include "server/api_answer.h"
#include "server/player_storage.h"
#include "server/server_catalog.h"
#include "server/server_clock.h"

namespace Quillon::Server {

// The identifying headers of a request: "device-id" and "user-id" (either may be empty).
struct ApiCaller {
    std::string DeviceId;
    std::string UserId;
};

class GameRules {
public:
    GameRules(const ServerCatalog& catalog, PlayerStorage& storage, const ServerClock& clock);

    // ---- sign-in, player and account
    ApiAnswer Auth(const Core::JsonNode& body);        // {"type", "device_id"}
    ApiAnswer SocialAuth(const Core::JsonNode& body);  // {"device_type", "device_id", "social_type", "social_id", "social_mail"}
    ApiAnswer GetUser(const ApiCaller& caller);
    ApiAnswer AddSocial(const ApiCaller& caller, const std::string& socialType, const std::string& socialId,
                        const std::string& socialMail);
    ApiAnswer DeleteAccount(const ApiCaller& caller);
    ApiAnswer CheckConsent(const ApiCaller& caller);
    ApiAnswer AcceptConsent(const ApiCaller& caller, const Core::JsonNode& body);  // {"consent_version"}
    ApiAnswer AddUserData(const ApiCaller& caller, const Core::JsonNode& body);    // {"advertising_id", "is_rewarded"}
    ApiAnswer CheckIdfa(const ApiCaller& caller, const Core::JsonNode& body);      // {"idfa", "device_id"}

    // ---- book progress
    ApiAnswer StartBook(const ApiCaller& caller, const Core::JsonNode& body);  // {"book_id", "chapter_id"}
    ApiAnswer SaveBookProgress(const ApiCaller& caller, const Core::JsonNode& body);
    ApiAnswer CompleteLastChapter(const ApiCaller& caller, const std::string& bookId, const std::string& chapterId);
    ApiAnswer ResetBook(const ApiCaller& caller, const std::string& bookId);
    ApiAnswer ResetLastChapter(const ApiCaller& caller, const std::string& bookId);

    // ---- spending
    ApiAnswer BuyChapter(const ApiCaller& caller, const std::string& chapterId);
    // kind: Option, Outfit, Head or Photo.
    ApiAnswer BuyItem(const ApiCaller& caller, ItemKind kind, const std::string& itemId);
    ApiAnswer DiscoverPhoto(const ApiCaller& caller, const std::string& photoId);

    // ---- rewards and balances
    ApiAnswer RewardUser(const ApiCaller& caller, const std::string& rewardId);
    ApiAnswer GetCurrency(const ApiCaller& caller);
    ApiAnswer GetFreeDailyReward(const ApiCaller& caller);
    ApiAnswer GetAdditionalCrystals(const ApiCaller& caller);
    ApiAnswer IssueReward(const ApiCaller& caller, const std::string& isNewUser);

    // ---- developer operations (served only with --dev)
    ApiAnswer DevAddResources(const ApiCaller& caller);
    ApiAnswer DevDeleteUser(const ApiCaller& caller);

    // ---- the ad network's confirmations (server to server)
    // A daily placement pays `video_reward` once per day; "another_gems" pays `another_gems_reward`
    // once per chapter of `bookId` the player has completed (`chapterId`). Result 1 with "reward"
    // (the crystals credited) and "crystals"; 0 when the placement pays nothing now.
    ApiAnswer AdsRewardedVideo(const std::string& userId, const std::string& placement,
                               const std::string& bookId = {}, const std::string& chapterId = {});
    ApiAnswer AdsOfferwall(const std::string& userId, std::int64_t crystals);

    const ServerCatalog& Catalog() const { return _catalog; }
    std::int64_t Now() const { return _clock.NowUnixSeconds(); }

private:
    // Runs `work` with the caller's account (brought up to now) inside one transaction; answers
    // Failed (or AccountUsedInAnotherDevice) itself when the caller is not that account's device.
    template <typename Work>
    ApiAnswer WithAccount(const ApiCaller& caller, bool write, Work&& work);
    // Runs `work(session)` for a request that may come before sign-in: in a transaction of its own
    // when the caller names no account; otherwise inside WithAccount, so that a user-id that is sent
    // must still be this device's.
    template <typename Work>
    ApiAnswer WithDevice(const ApiCaller& caller, bool write, Work&& work);
    ApiAnswer SignIn(const std::string& deviceId, int socialKind, const std::string& socialId,
                     const std::string& socialMail);
    AccountRow NewAccount(const std::string& deviceId, std::int64_t now) const;

    const ServerCatalog& _catalog;
    PlayerStorage& _storage;
    const ServerClock& _clock;
};

}  // namespace Quillon::Server
