#pragma once
// The client's copy of the player record the game server keeps: identity, linked social
// accounts, balances, what the player owns, reward state, and the save data of every book.

#include "core/date_time.h"
#include "core/ordered_map.h"
#include "core/story_save_data_entity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quillon::Core {

// State of the advertising identifier ("idfa_status").
enum class PlayerIdfaStatus : std::int32_t { None = 0, IdfaSend = 1, IdfaDenied = 2, TrackingDisabled = 3 };
// Reward for allowing tracking ("idfa_reward").
enum class PlayerIdfaRewardStatus : std::int32_t { None = 0, WaitingReward = 1, Rewarded = 2 };

class PlayerEntity {
public:
    std::string UserId;  // once set, sent as the "user-id" header of every request
    std::string DeviceId;
    std::string FacebookId;
    std::string GoogleId;
    std::string AppleId;
    std::string FacebookEmail;
    std::string GoogleEmail;
    std::string AppleEmail;
    std::vector<std::string> UsedDevices;
    std::int32_t Keys = 0;
    std::int32_t Crystals = 0;
    std::string LastBookId;
    std::vector<std::string> AvailableChapters;
    std::vector<std::string> AvailableOptions;
    std::vector<std::string> AvailableClothes;
    std::vector<std::string> AvailableHeads;
    std::vector<std::string> AvailablePhotos;
    std::vector<std::string> DiscoveredPhotos;
    std::vector<std::string> Rewards;
    std::int32_t OfferwallCrystals = 0;  // earned on the offerwall, not yet credited
    DateTime NextKeysUpdate = DateTime::Min();
    DateTime NextUpdate = DateTime::Min();  // reward-state data only
    std::int32_t AvailableDailyFreeReward = 0;              // reward-state data only
    std::vector<std::string> AvailableDailyAdsRewards;      // reward-state data only, server order
    // The crystals the rewards pay, as the server grants them (reward-state data only; an answer
    // without them keeps the last known amounts).
    std::int32_t FreeDailyGems = 0;
    std::int32_t AdsRewardGems = 0;
    std::int32_t AnotherGemsReward = 0;
    std::int32_t AddSocialReward = 0;
    std::string Country;  // lower case
    PlayerIdfaStatus IdfaStatus = PlayerIdfaStatus::None;
    PlayerIdfaRewardStatus IdfaRewardStatus = PlayerIdfaRewardStatus::None;
    bool LanguageChangeAvailable = false;
    // Book id -> save data, in the order the server listed them. The values are shared objects.
    OrderedMap<StorySaveDataPtr> Books;

    // Whether a Facebook, Google or Apple account is linked.
    bool IsUserLinkSocial() const;

    // The log form: "Id={UserId};Keys={Keys};Crystals={Crystals};LastHistoryId={LastBookId};".
    std::string ToString() const;
};

}  // namespace Quillon::Core
