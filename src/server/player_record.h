#pragma once
// The player record, reward-state and currency objects the client reads (its PlayerParser
// formats), built from what the storage holds.

#include <cstdint>

#include "core/json.h"
#include "server/player_storage.h"
#include "server/server_catalog.h"

namespace Quillon::Server {

// The whole record, keys in the client's table order, "user_devices " with its trailing blank,
// and "histories" mapping each started book to its save-data object. Expects a row already
// brought up to `now` (ApplyTime).
Core::JsonNode MakePlayerRecord(StorageSession& session, const AccountRow& row, const ServerGameSettings& game);

// "available_daily_ads_rewards", "available_daily_free_reward", "next_update",
// "next_keys_update", "offerwall_crystals".
Core::JsonNode MakeRewardState(const AccountRow& row, const ServerGameSettings& game, std::int64_t now);

// "keys", "crystals" followed by the reward state.
Core::JsonNode MakeCurrencyData(const AccountRow& row, const ServerGameSettings& game, std::int64_t now);

}  // namespace Quillon::Server
