#include "server/player_record.h"

#include "server/account_state.h"
#include "server/save_data_json.h"
#include "server/server_clock.h"

namespace Quillon::Server {

using Core::JsonNode;

namespace {

JsonNode List(const std::vector<std::string>& items) {
    JsonNode array = JsonNode::Array();
    for (const auto& item : items) array.Push(JsonNode(item));
    return array;
}

}  // namespace

// Call it inside the transaction that loaded the row; otherwise the balances and the lists read
// here could come from different moments.
JsonNode MakePlayerRecord(StorageSession& session, const AccountRow& row, const ServerGameSettings& game) {
    const std::string& user = row.UserId;
    JsonNode p = JsonNode::Object();
    p.Set("user_id", user);
    p.Set("device_id", row.ActiveDevice);
    p.Set("facebook_id", row.FacebookId);
    p.Set("google_id", row.GoogleId);
    p.Set("apple_id", row.AppleId);
    p.Set("facebook_mail", row.FacebookMail);
    p.Set("google_mail", row.GoogleMail);
    p.Set("apple_mail", row.AppleMail);
    p.Set("user_devices ", List(session.AccountDevices(user)));
    p.Set("keys", static_cast<std::int64_t>(row.Keys));
    p.Set("crystals", static_cast<std::int64_t>(row.Crystals));
    p.Set("last_history_id", row.LastHistoryId);
    p.Set("available_chapters", List(session.Items(user, ItemKind::Chapter)));
    p.Set("available_options", List(session.Items(user, ItemKind::Option)));
    p.Set("available_outfits", List(session.Items(user, ItemKind::Outfit)));
    p.Set("available_heads", List(session.Items(user, ItemKind::Head)));
    p.Set("available_photos", List(session.Items(user, ItemKind::Photo)));
    p.Set("discovered_photos", List(session.Items(user, ItemKind::DiscoveredPhoto)));
    p.Set("rewards", List(session.Items(user, ItemKind::Reward)));
    p.Set("offerwall_crystals", static_cast<std::int64_t>(row.OfferwallCrystals));
    p.Set("next_keys_update", NextKeysUpdate(row, game));
    p.Set("add_social_reward", game.AddSocialReward);
    p.Set("country", row.Country);
    p.Set("idfa_status", row.IdfaStatus);
    p.Set("idfa_reward", row.IdfaReward);
    p.Set("language_change_available", game.LanguageChangeAvailable);
    JsonNode histories = JsonNode::Object();
    // Each stored text is parsed into a save-data entity and written out again, so the client
    // receives the shape the save-data parser produces and not the stored text itself.
    for (const auto& [bookId, text] : session.Histories(user))
        histories.Set(bookId, SaveDataJson(ReadSaveData(Core::ParseJson(text))));
    p.Set("histories", std::move(histories));
    return p;
}

JsonNode MakeRewardState(const AccountRow& row, const ServerGameSettings& game, std::int64_t now) {
    JsonNode r = JsonNode::Object();
    r.Set("available_daily_ads_rewards", List(AvailableVideoPlacements(row, game)));
    r.Set("available_daily_free_reward", AvailableFreeRewards(row, game));
    r.Set("next_update", FormatUtcDateTime(NextUtcMidnight(now)));
    r.Set("next_keys_update", NextKeysUpdate(row, game));
    r.Set("offerwall_crystals", static_cast<std::int64_t>(row.OfferwallCrystals));
    // The amounts the rewards pay, so that a client shows and credits what the server grants.
    r.Set("free_daily_gems", game.FreeDailyReward);
    r.Set("ads_reward_gems", game.VideoReward);
    r.Set("another_gems_reward", game.AnotherGemsReward);
    return r;
}

JsonNode MakeCurrencyData(const AccountRow& row, const ServerGameSettings& game, std::int64_t now) {
    JsonNode c = JsonNode::Object();
    c.Set("keys", static_cast<std::int64_t>(row.Keys));
    c.Set("crystals", static_cast<std::int64_t>(row.Crystals));
    const JsonNode state = MakeRewardState(row, game, now);
    // Copying the members one by one puts them beside the balances at the same level; a field
    // added to the reward state appears here too.
    for (const auto& [key, value] : state.Members()) c.Set(key, value);
    return c;
}

}  // namespace Quillon::Server
