/*
 * Turns the game server's JSON answers into fields of a PlayerEntity, and turns its save data back
 * into JSON. The scalar readers at the top map unusable dates and unknown status numbers to
 * neutral values, so one odd field does not stop the rest. Both history readers share one strict
 * walk over "histories" that throws at the first bad book, and they differ in what they do with
 * the books read before it. Balances and reward state have their own entry points, which update an
 * existing entity and leave its identity and books alone.
 */
#include "core/player_parser.h"

#include "core/format_error.h"
#include "core/game_logger.h"
#include "core/json_reading.h"
#include "core/object_loader.h"
#include "core/story_save_data_parser.h"

#include <fmt/format.h>

namespace Quillon::Core {

namespace {

DateTime ReadDateTime(const JsonNode& node) {
    // A missing date, or one sent as a number, ends up as DateTime::Min(), the same value the
    // entity's date fields start with.
    if (!node.IsString()) return DateTime::Min();
    return DateTime::ParseIso8601OrMin(node.StringView());
}

PlayerIdfaStatus ReadIdfaStatus(const JsonNode& node) {
    const std::int32_t value = node.AsInt();
    // A number the client does not know reads as None rather than as an undefined member.
    return value >= 0 && value <= 3 ? static_cast<PlayerIdfaStatus>(value) : PlayerIdfaStatus::None;
}

PlayerIdfaRewardStatus ReadIdfaRewardStatus(const JsonNode& node) {
    const std::int32_t value = node.AsInt();
    // The range is one shorter than for the other status: 2 is kept as Rewarded, while 3 becomes
    // None.
    return value >= 0 && value <= 2 ? static_cast<PlayerIdfaRewardStatus>(value) : PlayerIdfaRewardStatus::None;
}

// Walks json["histories"] into `books`; throws on the first entry that cannot be read (the
// entries before it stay in `books`).
void ReadHistories(const JsonNode& json, OrderedMap<StorySaveDataPtr>& books) {
    const JsonNode& histories = json["histories"];
    // An answer without "histories" is valid and adds no books; a value that is present must be an
    // object.
    if (histories.IsAbsent()) return;
    RequireObject(histories, "\"histories\"");
    // Sizes the map once for the whole walk: 20 books need 20 * 2 + 2 = 42 slots, so 64 are made
    // and no later Add has to rehash.
    books.reserve(histories.Count());
    for (const auto& [bookId, value] : histories.Members()) {
        RequireObject(value, fmt::format("the save data of book \"{}\"", bookId));
        auto saveData = std::make_shared<StorySaveDataEntity>();
        StorySaveDataParser::Parse(*saveData, value);
        // Add refuses a key it already holds, so a repeated id ends the walk with the first entry
        // still in the map.
        if (!books.Add(bookId, std::move(saveData))) throw FormatError(fmt::format("book \"{}\" appears twice", bookId));
    }
}

}  // namespace

void PlayerParser::ParsePlayerPart(PlayerEntity& entity, const JsonNode& json) {
    entity.UserId = json["user_id"].AsString();
    entity.DeviceId = json["device_id"].AsString();
    entity.FacebookId = json["facebook_id"].AsString();
    entity.GoogleId = json["google_id"].AsString();
    entity.AppleId = json["apple_id"].AsString();
    entity.FacebookEmail = json["facebook_mail"].AsString();
    entity.GoogleEmail = json["google_mail"].AsString();
    entity.AppleEmail = json["apple_mail"].AsString();
    entity.UsedDevices = ReadTextList(json["user_devices "]);  // the server's key ends in a blank
    entity.Keys = json["keys"].AsInt();
    entity.Crystals = json["crystals"].AsInt();
    entity.LastBookId = json["last_history_id"].AsString();
    entity.AvailableChapters = ReadTextList(json["available_chapters"]);
    entity.AvailableOptions = ReadTextList(json["available_options"]);
    entity.AvailableClothes = ReadTextList(json["available_outfits"]);
    entity.AvailableHeads = ReadTextList(json["available_heads"]);
    entity.AvailablePhotos = ReadTextList(json["available_photos"]);
    entity.DiscoveredPhotos = ReadTextList(json["discovered_photos"]);
    entity.Rewards = ReadTextList(json["rewards"]);
    entity.OfferwallCrystals = json["offerwall_crystals"].AsInt();
    entity.NextKeysUpdate = ReadDateTime(json["next_keys_update"]);
    entity.AddSocialReward = json["add_social_reward"].AsInt();
    entity.Country = ObjectLoader::ToLower(json["country"].AsString());
    entity.IdfaStatus = ReadIdfaStatus(json["idfa_status"]);
    entity.IdfaRewardStatus = ReadIdfaRewardStatus(json["idfa_reward"]);
    // Sent as a number: 1 or more means true, while 0 and negative values mean false.
    entity.LanguageChangeAvailable = json["language_change_available"].AsInt() > 0;
}

void PlayerParser::ParseHistoryPart(PlayerEntity& entity, const JsonNode& json) {
    // Emptied before reading, so books of an earlier answer never mix with the new ones. If the
    // third of five books fails, the entity keeps the first two.
    entity.Books = {};
    try {
        ReadHistories(json, entity.Books);
    } catch (const std::exception& e) {
        GameLogger::LogError("HistoryConfigurationParser.Init: reading json chapters node error", e);
    }
}

std::optional<OrderedMap<StorySaveDataPtr>> PlayerParser::GetHistoryPart(const JsonNode& json) {
    try {
        // Read into a local map, so a failure drops the partial result and gives nullopt. An empty
        // map means something else: the answer was readable but listed no books.
        OrderedMap<StorySaveDataPtr> books;
        ReadHistories(json, books);
        return books;
    } catch (const std::exception& e) {
        GameLogger::LogError("PlayerParser.GetHistoryPart: reading json chapters node error", e);
        return std::nullopt;
    }
}

JsonNode PlayerParser::MakeJsonHistoryPart(const PlayerEntity& entity) {
    JsonNode histories = JsonNode::Object();
    // A null pointer is written as default-made save data, so its book id still appears in the
    // output.
    for (const auto& [bookId, saveData] : entity.Books)
        histories.Set(bookId, saveData ? StorySaveDataParser::MakeJson(*saveData) : StorySaveDataParser::MakeJson({}));
    JsonNode json = JsonNode::Object();
    json.Set("histories", std::move(histories));
    return json;
}

void PlayerParser::ParsePlayerCurrencyData(PlayerEntity& entity, const JsonNode& json) {
    entity.Keys = json["keys"].AsInt();
    entity.Crystals = json["crystals"].AsInt();
    // The same answer also carries the reward state, so NextKeysUpdate and OfferwallCrystals,
    // which ParsePlayerPart fills too, are overwritten here.
    ParsePlayerAwardData(entity, json);
}

void PlayerParser::ParsePlayerAwardData(PlayerEntity& entity, const JsonNode& json) {
    entity.AvailableDailyAdsRewards = ReadTextList(json["available_daily_ads_rewards"]);
    entity.AvailableDailyFreeReward = json["available_daily_free_reward"].AsInt();
    entity.NextUpdate = ReadDateTime(json["next_update"]);
    entity.NextKeysUpdate = ReadDateTime(json["next_keys_update"]);
    entity.OfferwallCrystals = json["offerwall_crystals"].AsInt();
    // Unlike the fields above, which are assigned on every call, these three amounts change only
    // when their key is present; a 0 that is sent does replace the old amount.
    if (!json["free_daily_gems"].IsAbsent()) entity.FreeDailyGems = json["free_daily_gems"].AsInt();
    if (!json["ads_reward_gems"].IsAbsent()) entity.AdsRewardGems = json["ads_reward_gems"].AsInt();
    if (!json["another_gems_reward"].IsAbsent()) entity.AnotherGemsReward = json["another_gems_reward"].AsInt();
}

}  // namespace Quillon::Core
