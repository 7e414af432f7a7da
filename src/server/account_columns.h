#pragma once
// The columns of the accounts table, shared by every storage: their order in SQL, how a row's
// values are read into an AccountRow and how an AccountRow's values are handed to a statement.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "server/player_storage.h"

namespace Quillon::Server {

// The columns in the order below; statements select and bind them in this order.
inline constexpr const char* kAccountColumns =
    "user_id, active_device, keys, crystals, keys_updated_at, last_history_id, facebook_id, google_id, "
    "apple_id, facebook_mail, google_mail, apple_mail, country, idfa_status, idfa_reward, advertising_id, "
    "offerwall_crystals, daily_day, daily_free_claimed, daily_videos_claimed, social_reward_given, "
    "tech_reward_given, created_at";

// The claimed video placements are kept as a JSON array of texts.
inline std::string VideosToText(const std::vector<std::string>& list) {
    Core::JsonNode array = Core::JsonNode::Array();
    for (const auto& name : list) array.Push(Core::JsonNode(name));
    return array.ToString();
}

inline std::vector<std::string> VideosFromText(std::string_view text) {
    std::vector<std::string> list;
    if (text == "[]") return list;
    Core::JsonNode array = Core::ParseJson(text);
    for (const auto& e : array.Elements()) list.push_back(e.AsString());
    return list;
}

// Reads a row whose columns are kAccountColumns in order: `text(i)` and `integer(i)` answer column i.
template <typename Text, typename Integer>
AccountRow ReadAccountRow(Text&& text, Integer&& integer) {
    AccountRow r;
    int i = 0;
    r.UserId = text(i++);
    r.ActiveDevice = text(i++);
    r.Keys = integer(i++);
    r.Crystals = integer(i++);
    r.KeysUpdatedAt = integer(i++);
    r.LastHistoryId = text(i++);
    r.FacebookId = text(i++);
    r.GoogleId = text(i++);
    r.AppleId = text(i++);
    r.FacebookMail = text(i++);
    r.GoogleMail = text(i++);
    r.AppleMail = text(i++);
    r.Country = text(i++);
    r.IdfaStatus = static_cast<int>(integer(i++));
    r.IdfaReward = static_cast<int>(integer(i++));
    r.AdvertisingId = text(i++);
    r.OfferwallCrystals = integer(i++);
    r.DailyDay = integer(i++);
    r.DailyFreeClaimed = static_cast<int>(integer(i++));
    r.DailyVideosClaimed = VideosFromText(text(i++));
    r.SocialRewardGiven = integer(i++) != 0;
    r.TechRewardGiven = integer(i++) != 0;
    r.CreatedAt = integer(i++);
    return r;
}

// Hands the values of `r` to `bindText(value)` and `bindInteger(value)` in kAccountColumns order.
template <typename BindText, typename BindInteger>
void BindAccountRow(const AccountRow& r, BindText&& bindText, BindInteger&& bindInteger) {
    bindText(r.UserId);
    bindText(r.ActiveDevice);
    bindInteger(r.Keys);
    bindInteger(r.Crystals);
    bindInteger(r.KeysUpdatedAt);
    bindText(r.LastHistoryId);
    bindText(r.FacebookId);
    bindText(r.GoogleId);
    bindText(r.AppleId);
    bindText(r.FacebookMail);
    bindText(r.GoogleMail);
    bindText(r.AppleMail);
    bindText(r.Country);
    bindInteger(static_cast<std::int64_t>(r.IdfaStatus));
    bindInteger(static_cast<std::int64_t>(r.IdfaReward));
    bindText(r.AdvertisingId);
    bindInteger(r.OfferwallCrystals);
    bindInteger(r.DailyDay);
    bindInteger(static_cast<std::int64_t>(r.DailyFreeClaimed));
    bindText(VideosToText(r.DailyVideosClaimed));
    bindInteger(static_cast<std::int64_t>(r.SocialRewardGiven ? 1 : 0));
    bindInteger(static_cast<std::int64_t>(r.TechRewardGiven ? 1 : 0));
    bindInteger(r.CreatedAt);
}

}  // namespace Quillon::Server
