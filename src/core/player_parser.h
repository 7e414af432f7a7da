#pragma once
// Reads the player record of the game server's answers, and writes the book-history snapshot.

#include "core/json.h"
#include "core/ordered_map.h"
#include "core/player_entity.h"

#include <optional>

namespace Quillon::Core {

class PlayerParser {
public:
    // Every member of the record except Books and the reward-state members (NextUpdate,
    // AvailableDailyFreeReward, AvailableDailyAdsRewards); each list gets a new list. An odd
    // value never stops the rest of the record: it reads as "", 0, false, an empty list or the
    // minimum date-time.
    static void ParsePlayerPart(PlayerEntity& entity, const JsonNode& json);
    // Books becomes a new map with one entry per key of json["histories"], in key order. A
    // failure part way (a book whose value is not an object) stops the walk, is logged, and the
    // books read before it stay.
    static void ParseHistoryPart(PlayerEntity& entity, const JsonNode& json);
    // The same reading into a returned map; nothing (and a logged error) on any failure.
    static std::optional<OrderedMap<StorySaveDataPtr>> GetHistoryPart(const JsonNode& json);
    // {"histories": {book id: save data, ...}}, the locally stored snapshot.
    static JsonNode MakeJsonHistoryPart(const PlayerEntity& entity);
    // Keys and Crystals, then everything of ParsePlayerAwardData.
    static void ParsePlayerCurrencyData(PlayerEntity& entity, const JsonNode& json);
    // The reward state: AvailableDailyAdsRewards (a new list), AvailableDailyFreeReward,
    // NextUpdate, NextKeysUpdate, OfferwallCrystals.
    static void ParsePlayerAwardData(PlayerEntity& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
