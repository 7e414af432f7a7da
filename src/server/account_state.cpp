/*
 * Computes refilled keys, daily counters and clamped balances directly on the row passed in,
 * taking the time as an argument. ApplyTime has to run first: the query functions and AddKeys use
 * the row as it stands, and would otherwise work from stale keys or an earlier day's claims.
 */
#include "server/account_state.h"

#include <algorithm>
#include <limits>

#include "server/server_clock.h"

namespace Quillon::Server {

namespace {

constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

bool RefillOn(const ServerGameSettings& game) { return game.KeysRefillSeconds > 0 && game.KeysRefillAmount > 0; }

}  // namespace

void ApplyTime(AccountRow& row, const ServerGameSettings& game, std::int64_t now) {
    if (RefillOn(game) && row.Keys < game.KeysRefillCap && now > row.KeysUpdatedAt) {
        // Only whole intervals are paid. With 600-second intervals of 2 keys and 1500 seconds
        // elapsed, 2 intervals grant 4 keys and the timestamp moves 1200, so the remaining 300
        // seconds count toward the next refill.
        const std::int64_t intervals = (now - row.KeysUpdatedAt) / game.KeysRefillSeconds;
        if (intervals > 0) {
            const std::int64_t granted = intervals * game.KeysRefillAmount;
            row.Keys = std::min<std::int64_t>(game.KeysRefillCap, row.Keys + granted);
            row.KeysUpdatedAt += intervals * game.KeysRefillSeconds;
        }
    }
    const std::int64_t today = UtcDayNumber(now);
    if (row.DailyDay != today) {
        row.DailyDay = today;
        row.DailyFreeClaimed = 0;
        row.DailyVideosClaimed.clear();
    }
}

std::string NextKeysUpdate(const AccountRow& row, const ServerGameSettings& game) {
    if (!RefillOn(game) || row.Keys >= game.KeysRefillCap) return MinimumDateTime();
    return FormatUtcDateTime(row.KeysUpdatedAt + game.KeysRefillSeconds);
}

std::vector<std::string> AvailableVideoPlacements(const AccountRow& row, const ServerGameSettings& game) {
    std::vector<std::string> list;
    for (const auto& placement : game.DailyVideoPlacements)
        if (std::find(row.DailyVideosClaimed.begin(), row.DailyVideosClaimed.end(), placement) ==
            row.DailyVideosClaimed.end())
            list.push_back(placement);
    return list;
}

int AvailableFreeRewards(const AccountRow& row, const ServerGameSettings& game) {
    return std::max(0, game.DailyFreeRewards - row.DailyFreeClaimed);
}

void AddCrystals(AccountRow& row, std::int64_t delta) {
    // Spending more than the balance stops at 0 without reporting an error.
    row.Crystals = std::clamp<std::int64_t>(row.Crystals + delta, 0, kMaxBalance);
}

void AddKeys(AccountRow& row, std::int64_t delta, const ServerGameSettings& game, std::int64_t now) {
    // Taken before the balance changes, because only a drop from full to below the cap restarts
    // the wait; spending when already below keeps the running interval.
    const bool wasFull = row.Keys >= game.KeysRefillCap;
    row.Keys = std::clamp<std::int64_t>(row.Keys + delta, 0, kMaxBalance);
    // Leaving a full balance starts the wait for the next free key now.
    if (wasFull && row.Keys < game.KeysRefillCap) row.KeysUpdatedAt = now;
}

}  // namespace Quillon::Server
