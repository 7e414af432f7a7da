#pragma once
// The parts of an account that move with time, and the balance arithmetic.
//
// Free keys: while the balance is below the cap, `amount` keys arrive every `interval` seconds,
// counted from KeysUpdatedAt; spending from a full balance starts the count at that moment.
// Daily rewards: the counters belong to one UTC day; on a later day they count as zero.
// Both are pure functions of the stored row and the time, so a read-only request can show the
// current state without writing it, and a later write stores exactly what was shown.

#include <cstdint>
#include <string>
#include <vector>

#include "server/player_storage.h"
#include "server/server_catalog.h"

namespace Quillon::Server {

// Brings the keys and the daily counters of `row` up to `now`.
void ApplyTime(AccountRow& row, const ServerGameSettings& game, std::int64_t now);

// "next_keys_update": when the next free keys arrive, or the minimum date-time when none will
// (balance at the cap, or the refill switched off). Expects a row ApplyTime'd to `now`.
std::string NextKeysUpdate(const AccountRow& row, const ServerGameSettings& game);

// Placements still available today, in the configured order, and free rewards left today.
std::vector<std::string> AvailableVideoPlacements(const AccountRow& row, const ServerGameSettings& game);
int AvailableFreeRewards(const AccountRow& row, const ServerGameSettings& game);

// Balances stay within the record's 32-bit range.
void AddCrystals(AccountRow& row, std::int64_t delta);
void AddKeys(AccountRow& row, std::int64_t delta, const ServerGameSettings& game, std::int64_t now);

}  // namespace Quillon::Server
