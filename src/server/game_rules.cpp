/*
 * Applies the game's rules to accounts: sign-in, book progress, purchases, rewards and ad credits.
 * A request is checked for form first, then runs as one piece of work inside a storage read or
 * write. WithAccount carries the common steps: it refuses callers that do not match the account,
 * brings the row up to the present and hands it to the work, whose changes to the row last only if
 * the work calls UpdateAccount. Sign-in, the frequent save, the developer calls and the ad credits
 * go to the storage directly because their checks on the caller differ.
 */
#include "server/game_rules.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "server/account_state.h"
#include "server/player_record.h"
#include "server/random_id.h"
#include "server/request_text.h"
#include "server/save_data_json.h"

namespace Quillon::Server {

using Core::JsonNode;

namespace {

// Most entries one owned list may gain from ids the catalogue does not know (free items are
// granted for any id, as on the client, where an absent price counts as 0).
constexpr std::int64_t kMaxUnknownItems = 10000;
// The video offered at a chapter's end.
constexpr std::string_view kAnotherGemsPlacement = "another_gems";

// The reward item that marks the chapter's extra video as paid.
std::string AnotherGemsRewardId(const std::string& bookId, const std::string& chapterId) {
    // The ids are joined into one item id, so chapter c2 of book b1 gives another_gems:b1:c2.
    // Stored grants are found by this text; changing the format would let chapters already paid
    // pay again.
    return fmt::format("another_gems:{}:{}", bookId, chapterId);
}

// Most used options one save may carry.
constexpr std::size_t kMaxUsedOptions = 10000;

std::string NewUserId() { return RandomHexId(); }

// "guest", "facebook", "google", "apple" (or their numbers); -1 for anything else.
int ParseSocialKind(const std::string& text) {
    // The position in this list is the number that callers cast to SocialKind, so the order must
    // match that enum. Both google and 2 give 2; 4 gives -1.
    static const char* names[] = {"guest", "facebook", "google", "apple"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i] || text == std::to_string(i)) return i;
    return -1;
}

// Points into the given row, so a write through it changes the account that is stored later.
// Guests (0) have no field and get null; callers dereference the result unchecked, so they must
// pass 1 to 3.
std::string* SocialIdField(AccountRow& row, int kind) {
    switch (kind) {
        case 1: return &row.FacebookId;
        case 2: return &row.GoogleId;
        case 3: return &row.AppleId;
        default: return nullptr;
    }
}

std::string* SocialMailField(AccountRow& row, int kind) {
    switch (kind) {
        case 1: return &row.FacebookMail;
        case 2: return &row.GoogleMail;
        case 3: return &row.AppleMail;
        default: return nullptr;
    }
}

bool HasAnySocial(const AccountRow& row) {
    return !row.FacebookId.empty() || !row.GoogleId.empty() || !row.AppleId.empty();
}

// Bought and discovered photos share one price table. Chapters are priced in keys by the
// catalogue's chapter entry and go through BuyChapter, so their case here just falls to the
// default.
PriceTable TableOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::Option: return PriceTable::Options;
        case ItemKind::Outfit: return PriceTable::Clothes;
        case ItemKind::Head: return PriceTable::Heads;
        case ItemKind::Photo:
        case ItemKind::DiscoveredPhoto: return PriceTable::Photos;
        case ItemKind::Reward: return PriceTable::Rewards;
        case ItemKind::Chapter: break;
    }
    return PriceTable::Options;
}

JsonNode Member(std::string_view key, JsonNode value) {
    JsonNode o = JsonNode::Object();
    o.Set(key, std::move(value));
    return o;
}

JsonNode Crystals(const AccountRow& row) { return Member("crystals", static_cast<std::int64_t>(row.Crystals)); }

// Expects a row that ApplyTime has brought up to date, as NextKeysUpdate does; rows handed out by
// WithAccount are.
JsonNode KeysState(const AccountRow& row, const ServerGameSettings& game) {
    JsonNode o = JsonNode::Object();
    o.Set("keys", static_cast<std::int64_t>(row.Keys));
    o.Set("next_keys_update", NextKeysUpdate(row, game));
    return o;
}

// The answer to a caller whose ids are missing or malformed; nothing when both are clean.
std::optional<ApiAnswer> MalformedCaller(const ApiCaller& caller) {
    if (!IsCleanId(caller.DeviceId)) return ApiAnswer::Fail("missing or malformed device-id");
    if (!IsCleanId(caller.UserId)) return ApiAnswer::Fail("missing or malformed user-id");
    return std::nullopt;
}

// The answer that refuses a caller: the account is unknown, the device is not one the account has
// been used on, or (with one active device per account) another device has signed in since.
// Nothing when the caller may go on.
std::optional<ApiAnswer> RefusedCaller(const ApiCaller& caller, bool known, bool deviceLinked,
                                       const std::string& activeDevice, bool singleActiveDevice) {
    // Suppose an account was used on devices A and B and B signed in last: C is told the user-id
    // is not its own, while A gets AccountUsedInAnotherDevice, a status of its own that the client
    // can tell from a plain failure. With singleActiveDevice off, A passes.
    if (!known) return ApiAnswer::Fail("unknown user");
    if (!deviceLinked) return ApiAnswer::Fail("the user-id does not belong to this device");
    if (singleActiveDevice && activeDevice != caller.DeviceId)
        return ApiAnswer::WithStatus(ServerStatus::AccountUsedInAnotherDevice,
                                     "the account is now in use on another device");
    return std::nullopt;
}

// Whether the owned list of `kind` may not take one more id the catalogue does not know.
bool UnknownItemsFull(StorageSession& session, const std::string& userId, ItemKind kind, bool known) {
    // A known id skips the count query. With 9999 entries an unknown id still passes; at 10000 it
    // is refused.
    return !known && session.CountItems(userId, kind) >= kMaxUnknownItems;
}

// A text member of a JSON body: "" when absent; false when present but not clean.
bool BodyText(const JsonNode& body, std::string_view key, std::size_t maxBytes, std::string& out) {
    // The text is written out even when the check fails, so callers look at the return value
    // first. An absent member passes as empty, so a required field needs its own empty test.
    out = body[key].AsString();
    return IsCleanText(out, maxBytes);
}

}  // namespace

// Keeps references: the catalogue, the storage and the clock must outlive the rules.
GameRules::GameRules(const ServerCatalog& catalog, PlayerStorage& storage, const ServerClock& clock)
    : _catalog(catalog), _storage(storage), _clock(clock) {}

// Runs work on the caller's account inside one storage call and returns its answer. Returning Fail
// is an ordinary return, not an exception, so work must refuse before its first write. Since a
// storage may run the body again, work must not build up state outside itself; the answer here is
// simply overwritten.
template <typename Work>
ApiAnswer GameRules::WithAccount(const ApiCaller& caller, bool write, Work&& work) {
    if (auto malformed = MalformedCaller(caller)) return *malformed;
    const ServerGameSettings& game = _catalog.Game();
    // The time is read once, so the refill and whatever work computes from it agree on the same
    // second.
    const std::int64_t now = Now();
    ApiAnswer answer;
    auto body = [&](StorageSession& session) {
        auto row = session.LoadAccount(caller.UserId);
        const bool linked = row && session.IsAccountDevice(caller.UserId, caller.DeviceId);
        if (auto refused = RefusedCaller(caller, row.has_value(), linked, row ? row->ActiveDevice : std::string(),
                                         game.SingleActiveDevice)) {
            answer = *refused;
            return;
        }
        // In a read this touches just the loaded copy. In a write it is stored along with the
        // other changes if work calls UpdateAccount. A path that changes nothing may skip the
        // write and lose no refill, because it is computed again from the stored row.
        ApplyTime(*row, game, now);
        answer = work(session, *row, now);
    };
    if (write)
        _storage.Write(body);
    else
        _storage.Read(body);
    return answer;
}

// For calls that may come before sign-in. Without a user-id the work gets the session alone and no
// account is checked, so callers must validate the device-id first; with one, the account checks
// of WithAccount apply and the row is ignored.
template <typename Work>
ApiAnswer GameRules::WithDevice(const ApiCaller& caller, bool write, Work&& work) {
    if (caller.UserId.empty()) {
        ApiAnswer answer;
        auto body = [&](StorageSession& s) { answer = work(s); };
        if (write)
            _storage.Write(body);
        else
            _storage.Read(body);
        return answer;
    }
    return WithAccount(caller, write, [&](StorageSession& s, AccountRow&, std::int64_t) { return work(s); });
}

// Builds the row without storing it. Negative start balances in the settings count as 0. The
// refill count and the daily counters both begin at now, so a new account collects no keys for
// time before it existed.
AccountRow GameRules::NewAccount(const std::string& deviceId, std::int64_t now) const {
    const ServerGameSettings& game = _catalog.Game();
    AccountRow row;
    row.UserId = NewUserId();
    row.ActiveDevice = deviceId;
    row.Keys = std::max(0, game.StartKeys);
    row.Crystals = std::max(0, game.StartCrystals);
    row.KeysUpdatedAt = now;
    row.DailyDay = UtcDayNumber(now);
    row.CreatedAt = now;
    return row;
}

// ---------------------------------------------------------------- sign-in, player and account

ApiAnswer GameRules::SignIn(const std::string& deviceId, int kind, const std::string& socialId,
                            const std::string& socialMail) {
    // Result 1 means an existing account, 2 a new one. Guests are found by device, others by their
    // social id.
    const ServerGameSettings& game = _catalog.Game();
    const std::int64_t now = Now();
    ApiAnswer answer;
    _storage.Write([&](StorageSession& s) {
        std::optional<std::string> user =
            kind == 0 ? s.FindAccountByDevice(deviceId) : s.FindAccountBySocial(static_cast<SocialKind>(kind), socialId);
        std::optional<AccountRow> row;
        // A binding whose account cannot be loaded leaves row empty, and the sign-in goes on as a
        // first one.
        if (user) row = s.LoadAccount(*user);
        int result = 1;
        if (row) {
            ApplyTime(*row, game, now);
            // Signing in takes the account over: with one active device per account, RefusedCaller
            // turns the previous device away from here on.
            row->ActiveDevice = deviceId;
            // An empty mail keeps the stored one.
            if (kind != 0 && !socialMail.empty()) *SocialMailField(*row, kind) = socialMail;
            s.UpdateAccount(*row);
        } else {
            row = NewAccount(deviceId, now);
            if (kind != 0) {
                *SocialIdField(*row, kind) = socialId;
                *SocialMailField(*row, kind) = socialMail;
                // Born linked: the reward for linking a first account does not apply.
                row->SocialRewardGiven = true;
            }
            s.InsertAccount(*row);
            if (kind != 0) s.LinkSocial(static_cast<SocialKind>(kind), socialId, row->UserId);
            result = 2;
        }
        // The first call is what lets a guest sign-in find the account by device; the second adds
        // the device to the ones IsAccountDevice accepts. Without it the next request from a new
        // device would be refused.
        s.BindDevice(deviceId, row->UserId);
        s.AddAccountDevice(row->UserId, deviceId);
        answer = ApiAnswer::Ok(result, Member("player", MakePlayerRecord(s, *row, game)));
    });
    return answer;
}

ApiAnswer GameRules::Auth(const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    std::string deviceId, type;
    if (!BodyText(body, "device_id", kMaxIdBytes, deviceId) || deviceId.empty())
        return ApiAnswer::Fail("missing or malformed device_id");
    if (!BodyText(body, "type", kMaxIdBytes, type)) return ApiAnswer::Fail("malformed type");
    return SignIn(deviceId, 0, "", "");
}

ApiAnswer GameRules::SocialAuth(const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    std::string deviceId, deviceType, socialId, socialMail;
    if (!BodyText(body, "device_id", kMaxIdBytes, deviceId) || deviceId.empty())
        return ApiAnswer::Fail("missing or malformed device_id");
    if (!BodyText(body, "device_type", kMaxIdBytes, deviceType)) return ApiAnswer::Fail("malformed device_type");
    const int kind = ParseSocialKind(body["social_type"].AsString());
    if (kind < 0) return ApiAnswer::Fail("unknown social_type");
    if (!BodyText(body, "social_id", kMaxIdBytes, socialId)) return ApiAnswer::Fail("malformed social_id");
    if (!BodyText(body, "social_mail", kMaxTextBytes, socialMail)) return ApiAnswer::Fail("malformed social_mail");
    if (kind != 0 && socialId.empty()) return ApiAnswer::Fail("a social sign-in needs a social_id");
    if (kind == 0) return SignIn(deviceId, 0, "", "");
    return SignIn(deviceId, kind, socialId, socialMail);
}

ApiAnswer GameRules::GetUser(const ApiCaller& caller) {
    return WithAccount(caller, false, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        return ApiAnswer::Ok(1, Member("player", MakePlayerRecord(s, row, _catalog.Game())));
    });
}

ApiAnswer GameRules::AddSocial(const ApiCaller& caller, const std::string& socialType, const std::string& socialId,
                               const std::string& socialMail) {
    const int kind = ParseSocialKind(socialType);
    // Guest (0) is refused along with unknown types, which keeps the field lookups below from
    // returning null.
    if (kind <= 0) return ApiAnswer::Fail("social_type must be facebook, google or apple");
    if (!IsCleanId(socialId)) return ApiAnswer::Fail("missing or malformed social_id");
    if (!IsCleanText(socialMail, kMaxTextBytes)) return ApiAnswer::Fail("malformed social_mail");
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t now) {
        auto owner = s.FindAccountBySocial(static_cast<SocialKind>(kind), socialId);
        // The id belongs to another account: its record goes back with result 2 and nothing is
        // linked, so both accounts stay as they were.
        if (owner && *owner != row.UserId) {
            auto other = s.LoadAccount(*owner);
            if (!other) return ApiAnswer::Fail("the owner of this social id is gone");
            ApplyTime(*other, game, now);
            return ApiAnswer::Ok(2, Member("player", MakePlayerRecord(s, *other, game)));
        }
        // Linked to this account already: a repeated request succeeds without a write or a second
        // reward.
        if (owner) return ApiAnswer::Ok(1, Member("player", MakePlayerRecord(s, row, game)));
        std::string& field = *SocialIdField(row, kind);
        if (!field.empty()) return ApiAnswer::Fail("another account of this social type is linked already");
        // Has to be read before the id is written, since HasAnySocial would then be true and the
        // reward would not be paid.
        const bool first = !HasAnySocial(row);
        field = socialId;
        *SocialMailField(row, kind) = socialMail;
        if (first && !row.SocialRewardGiven) {
            AddCrystals(row, game.AddSocialReward);
            row.SocialRewardGiven = true;
        }
        s.LinkSocial(static_cast<SocialKind>(kind), socialId, row.UserId);
        s.UpdateAccount(row);
        return ApiAnswer::Ok(1, Member("player", MakePlayerRecord(s, row, game)));
    });
}

ApiAnswer GameRules::DeleteAccount(const ApiCaller& caller) {
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        s.DeleteAccount(row.UserId);
        return ApiAnswer::Ok(1);
    });
}

ApiAnswer GameRules::CheckConsent(const ApiCaller& caller) {
    if (!IsCleanId(caller.DeviceId)) return ApiAnswer::Fail("missing or malformed device-id");
    // With version 3 in the settings, a device that accepted 3 gets result 1, one that accepted 2
    // gets 2, and one at 0 gets 0.
    const int actual = _catalog.Game().ConsentVersion;
    auto answerFor = [&](StorageSession& s) {
        const int accepted = s.DeviceConsentVersion(caller.DeviceId);
        JsonNode extra = JsonNode::Object();
        extra.Set("actual_version", actual);
        extra.Set("accepted_version", accepted);
        // 1: the current version is accepted; 2: an older one was (a player who must accept the
        // newer text); 0: none ever was on this device (a first start).
        return ApiAnswer::Ok(accepted >= actual ? 1 : (accepted > 0 ? 2 : 0), extra);
    };
    // Asked before sign-in, usually without a user-id; one that is sent must still be this device's.
    return WithDevice(caller, false, answerFor);
}

ApiAnswer GameRules::AcceptConsent(const ApiCaller& caller, const JsonNode& body) {
    if (!IsCleanId(caller.DeviceId)) return ApiAnswer::Fail("missing or malformed device-id");
    if (!body.IsObject() || !body["consent_version"].IsNumber())
        return ApiAnswer::Fail("the body must be {\"consent_version\": number}");
    const int version = body["consent_version"].AsInt();
    const int actual = _catalog.Game().ConsentVersion;
    auto accept = [&](StorageSession& s) {
        // Only the current text can be accepted: with version 3 in force, 2 and 4 both get result
        // 0 and the number to ask for, and nothing is stored.
        if (version != actual) {
            JsonNode extra = Member("actual_version", actual);
            return ApiAnswer::Ok(0, extra);
        }
        if (s.DeviceConsentVersion(caller.DeviceId) != version) s.SetDeviceConsentVersion(caller.DeviceId, version);
        return ApiAnswer::Ok(1, Member("actual_version", actual));
    };
    return WithDevice(caller, true, accept);
}

ApiAnswer GameRules::AddUserData(const ApiCaller& caller, const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    std::string advertisingId;
    if (!BodyText(body, "advertising_id", kMaxIdBytes, advertisingId)) return ApiAnswer::Fail("malformed advertising_id");
    const bool rewarded = body["is_rewarded"].AsInt() == 1;
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // An empty id and the word denied both count as refusal. IdfaReward is left alone, so a
        // player who refuses and later sends an id again is not paid twice.
        if (advertisingId.empty() || advertisingId == "denied") {
            row.IdfaStatus = 2;  // IdfaDenied
            row.AdvertisingId.clear();
            s.UpdateAccount(row);
            return ApiAnswer::Ok(2);
        }
        row.IdfaStatus = 1;  // IdfaSend
        row.AdvertisingId = advertisingId;
        // The reward is tied to IdfaReward rather than to the id: once it is 2, a new id is stored
        // with result 1 and no crystals. Result 3 tells the client that the balance changed.
        if (rewarded && row.IdfaReward != 2) {
            row.IdfaReward = 2;  // Rewarded
            AddCrystals(row, game.IdfaReward);
            s.UpdateAccount(row);
            return ApiAnswer::Ok(3, Crystals(row));
        }
        s.UpdateAccount(row);
        return ApiAnswer::Ok(1);
    });
}

ApiAnswer GameRules::CheckIdfa(const ApiCaller& caller, const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    std::string idfa, deviceId;
    if (!BodyText(body, "idfa", kMaxIdBytes, idfa)) return ApiAnswer::Fail("malformed idfa");
    if (!BodyText(body, "device_id", kMaxIdBytes, deviceId)) return ApiAnswer::Fail("malformed device_id");
    if (!deviceId.empty() && deviceId != caller.DeviceId)
        return ApiAnswer::Fail("device_id differs from the device-id header");
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        if (idfa.empty()) return ApiAnswer::Ok(0);
        if (row.AdvertisingId == idfa) return ApiAnswer::Ok(1);
        row.AdvertisingId = idfa;
        row.IdfaStatus = 1;
        s.UpdateAccount(row);
        return ApiAnswer::Ok(2);
    });
}

// ---------------------------------------------------------------- book progress

ApiAnswer GameRules::StartBook(const ApiCaller& caller, const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    const std::string bookId = body["book_id"].AsString();
    const std::string chapterId = body["chapter_id"].AsString();
    if (!IsCleanId(bookId) || !IsCleanId(chapterId)) return ApiAnswer::Fail("missing or malformed book_id or chapter_id");
    const CatalogBook* book = _catalog.FindBook(bookId);
    if (!book) return ApiAnswer::Fail("unknown book");
    if (!book->FindChapter(chapterId)) return ApiAnswer::Fail("the chapter is not in this book");
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // A chapter is read only once it is unlocked (free chapters unlock through the buy call too).
        if (!s.HasItem(row.UserId, ItemKind::Chapter, chapterId)) return ApiAnswer::Ok(0);
        // A book counts as started once a save exists; this call creates none, so it answers 1
        // until the first SaveBookProgress and 2 after it.
        const bool started = s.LoadHistory(row.UserId, bookId).has_value();
        // The last book is stored here so that later saves of it can take the single-statement
        // path in SaveBookProgress.
        if (row.LastHistoryId != bookId) {
            row.LastHistoryId = bookId;
            s.UpdateAccount(row);
        }
        return ApiAnswer::Ok(started ? 2 : 1);
    });
}

ApiAnswer GameRules::SaveBookProgress(const ApiCaller& caller, const JsonNode& body) {
    if (!body.IsObject()) return ApiAnswer::Fail("the body is not a JSON object");
    const std::string bookId = body["id"].AsString();
    if (!IsCleanId(bookId)) return ApiAnswer::Fail("missing or malformed id");
    const CatalogBook* book = _catalog.FindBook(bookId);
    if (!book) return ApiAnswer::Fail("unknown book");
    // The body is read into the save structure and written out again below, so storage holds the
    // server's own form of the save rather than the client's text.
    Core::StorySaveDataEntity data = ReadSaveData(body);
    for (const std::string* text : {&data.HeroName, &data.LastBgImageId, &data.LastSoundId, &data.LastChapterId,
                                    &data.LastPartId, &data.LastHeroId, &data.LastHeroClothId, &data.LastHeroHeadId,
                                    &data.HeroOutfitIdBeforeForce, &data.HeroHeadIdBeforeForce})
        if (!IsCleanText(*text, kMaxTextBytes)) return ApiAnswer::Fail("a text of the save data is malformed");
    if (!data.LastChapterId.empty() && !book->FindChapter(data.LastChapterId))
        return ApiAnswer::Fail("last_chapter_id is not a chapter of this book");
    for (const auto& chapter : *data.CompletedChapters)
        if (!book->FindChapter(chapter)) return ApiAnswer::Fail("completed_chapters names a chapter of another book");
    if (data.UsedOptions->size() > kMaxUsedOptions) return ApiAnswer::Fail("too many used_options");
    for (const auto& option : *data.UsedOptions)
        if (!IsCleanText(option, kMaxIdBytes)) return ApiAnswer::Fail("a used option id is malformed");
    const std::string text = SaveDataText(data);
    // The most frequent write of all: usually one statement that checks the caller and stores the
    // save; the account row is touched only when the last book changes.
    if (auto malformed = MalformedCaller(caller)) return *malformed;
    const bool singleDevice = _catalog.Game().SingleActiveDevice;
    // The writes of all requests run one after another: only the queries and the writes happen in
    // there; the answer of a stored save is built afterwards.
    std::optional<ApiAnswer> refused;
    _storage.Write([&](StorageSession& s) {
        refused.reset();  // a storage may run the work again
        // True means the statement both accepted the caller and stored the save. False does not
        // say why, so the code below finds out whether the caller or the book was the reason.
        if (s.SaveHistoryOfLastBook(caller.UserId, caller.DeviceId, bookId, text, singleDevice)) return;
        // Another book than the last one, or a caller to refuse.
        const auto check = s.CheckCaller(caller.UserId, caller.DeviceId);
        // check may be empty; RefusedCaller then refuses the caller as unknown, so the code after
        // the return can dereference it.
        refused = RefusedCaller(caller, check.has_value(), check && check->DeviceLinked,
                                check ? check->ActiveDevice : std::string(), singleDevice);
        if (refused) return;
        s.SaveHistory(caller.UserId, bookId, text);
        if (check->LastHistoryId != bookId) s.SetLastHistory(caller.UserId, bookId);
    });
    if (refused) return *refused;
    return ApiAnswer::Ok(1);
}

ApiAnswer GameRules::CompleteLastChapter(const ApiCaller& caller, const std::string& bookId,
                                         const std::string& chapterId) {
    if (!IsCleanId(bookId)) return ApiAnswer::Fail("missing or malformed book_id");
    // Checked as text, not as an id, so an empty chapter_id passes and falls back to the chapter
    // of the save.
    if (!IsCleanText(chapterId, kMaxIdBytes)) return ApiAnswer::Fail("malformed chapter_id");
    const CatalogBook* book = _catalog.FindBook(bookId);
    if (!book) return ApiAnswer::Fail("unknown book");
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        auto stored = s.LoadHistory(row.UserId, bookId);
        if (!stored) return ApiAnswer::Ok(0);
        Core::StorySaveDataEntity data = ReadSaveData(Core::ParseJson(*stored));
        // The client names the last chapter it knows of; when that is not this book's, the
        // chapter the save stands in is the one just finished.
        const CatalogChapter* chapter = book->FindChapter(chapterId);
        // If the client sends c9, which this book lacks, and the save stands in c3, c3 is
        // completed.
        if (!chapter) chapter = book->FindChapter(data.LastChapterId);
        if (!chapter) return ApiAnswer::Fail("no chapter of this book to complete");
        // AdsRewardedVideo looks in this list before it pays the chapter's extra video, so the
        // chapter has to be stored here first.
        data.CompletedChapters->Add(chapter->Id);
        const bool last = chapter->IsLastOfBook();
        if (last) data.BookComplete = true;
        s.SaveHistory(row.UserId, bookId, SaveDataText(data));
        return ApiAnswer::Ok(last ? 2 : 1);
    });
}

ApiAnswer GameRules::ResetBook(const ApiCaller& caller, const std::string& bookId) {
    if (!IsCleanId(bookId)) return ApiAnswer::Fail("missing or malformed book_id");
    if (!_catalog.FindBook(bookId)) return ApiAnswer::Fail("unknown book");
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // Deletes the save alone; bought chapters and items stay with the account. Result 0 means
        // there was no save.
        return ApiAnswer::Ok(s.DeleteHistory(row.UserId, bookId) ? 1 : 0);
    });
}

ApiAnswer GameRules::ResetLastChapter(const ApiCaller& caller, const std::string& bookId) {
    if (!IsCleanId(bookId)) return ApiAnswer::Fail("missing or malformed book_id");
    const CatalogBook* book = _catalog.FindBook(bookId);
    if (!book) return ApiAnswer::Fail("unknown book");
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t now) {
        auto stored = s.LoadHistory(row.UserId, bookId);
        if (!stored) return ApiAnswer::Ok(0);
        Core::StorySaveDataEntity data = ReadSaveData(Core::ParseJson(*stored));
        const CatalogChapter* chapter = book->FindChapter(data.LastChapterId);
        // Restarting the first chapter (or a save that stands nowhere) is restarting the book.
        if (!chapter || chapter->Position == 0) {
            s.DeleteHistory(row.UserId, bookId);
            return ApiAnswer::Ok(1);
        }
        // A chapter that must be unlocked restarts for its unlock price, the price the client shows.
        const int cost = chapter->NeedBuy ? std::max(0, chapter->KeysPrice) : 0;
        // With a price of 2, a player holding 1 key gets result 3 and the save stays as it was;
        // one holding 5 goes on with 3.
        if (row.Keys < cost) return ApiAnswer::Ok(3, KeysState(row, game));
        if (cost > 0) {
            // The charge and the rewound save go into one transaction, so keys are not spent on a
            // restart that was not stored. AddKeys takes the time because spending from a full
            // balance starts the refill count.
            AddKeys(row, -cost, game, now);
            s.UpdateAccount(row);
        }
        // LastChapterId stays, so reading resumes at the start of this chapter. The completion
        // marks go because the chapter is to be finished again.
        data.LastStepId = 0;
        data.LastPartId = "__default";
        data.CompletedChapters->Remove(chapter->Id);
        data.BookComplete = false;
        // The underscores on both sides keep chapters apart: index 1 removes options with _ch1_
        // and leaves those with _ch12_.
        RemoveOptionsContaining(data, fmt::format("_ch{}_", chapter->Index));
        s.SaveHistory(row.UserId, bookId, SaveDataText(data));
        return ApiAnswer::Ok(2, KeysState(row, game));
    });
}

// ---------------------------------------------------------------- spending

ApiAnswer GameRules::BuyChapter(const ApiCaller& caller, const std::string& chapterId) {
    if (!IsCleanId(chapterId)) return ApiAnswer::Fail("missing or malformed id");
    const CatalogChapter* chapter = _catalog.FindChapter(chapterId);
    if (!chapter) return ApiAnswer::Fail("unknown chapter");
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t now) {
        // Ownership comes before the price, so a repeated request answers 3 and takes no keys.
        if (s.HasItem(row.UserId, ItemKind::Chapter, chapterId)) return ApiAnswer::Ok(3, KeysState(row, game));
        // A free chapter is still entered as owned, since StartBook looks for that entry. No
        // balance changed, so the account row is not written.
        if (!chapter->NeedBuy || chapter->KeysPrice == 0) {
            s.AddItem(row.UserId, ItemKind::Chapter, chapterId);
            return ApiAnswer::Ok(2, KeysState(row, game));
        }
        // For a price of 2, 1 key gives result 0 and 3 keys give result 1 with 1 left.
        if (row.Keys < chapter->KeysPrice) return ApiAnswer::Ok(0, KeysState(row, game));
        AddKeys(row, -chapter->KeysPrice, game, now);
        s.AddItem(row.UserId, ItemKind::Chapter, chapterId);
        s.UpdateAccount(row);
        return ApiAnswer::Ok(1, KeysState(row, game));
    });
}

ApiAnswer GameRules::BuyItem(const ApiCaller& caller, ItemKind kind, const std::string& itemId) {
    if (!IsCleanId(itemId)) return ApiAnswer::Fail("missing or malformed id");
    const PriceTable table = TableOf(kind);
    // A price of 0 may be a free item or an id the catalogue lacks; HasPrice tells the two apart,
    // and just the unknown ones are held to the list limit.
    const int price = _catalog.Price(table, itemId);
    const bool known = _catalog.HasPrice(table, itemId);
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // Results: 2 owned already, 0 too few crystals, 1 bought. At a price of 30, a balance of
        // 29 is refused and 30 leaves 0.
        if (s.HasItem(row.UserId, kind, itemId)) return ApiAnswer::Ok(2, Crystals(row));
        if (UnknownItemsFull(s, row.UserId, kind, known))
            return ApiAnswer::Fail("too many items the catalogue does not know");
        if (row.Crystals < price) return ApiAnswer::Ok(0, Crystals(row));
        s.AddItem(row.UserId, kind, itemId);
        // A bought photo also counts as discovered, so DiscoverPhoto answers 0 for it afterwards.
        if (kind == ItemKind::Photo) s.AddItem(row.UserId, ItemKind::DiscoveredPhoto, itemId);
        if (price > 0) {
            AddCrystals(row, -price);
            s.UpdateAccount(row);
        }
        return ApiAnswer::Ok(1, Crystals(row));
    });
}

ApiAnswer GameRules::DiscoverPhoto(const ApiCaller& caller, const std::string& photoId) {
    if (!IsCleanId(photoId)) return ApiAnswer::Fail("missing or malformed id");
    const bool known = _catalog.HasPrice(PriceTable::Photos, photoId);
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        if (s.HasItem(row.UserId, ItemKind::DiscoveredPhoto, photoId)) return ApiAnswer::Ok(0);
        if (UnknownItemsFull(s, row.UserId, ItemKind::DiscoveredPhoto, known))
            return ApiAnswer::Fail("too many photos the catalogue does not know");
        s.AddItem(row.UserId, ItemKind::DiscoveredPhoto, photoId);
        return ApiAnswer::Ok(1);
    });
}

// ---------------------------------------------------------------- rewards and balances

ApiAnswer GameRules::RewardUser(const ApiCaller& caller, const std::string& rewardId) {
    if (!IsCleanId(rewardId)) return ApiAnswer::Fail("missing or malformed id");
    const int amount = _catalog.Price(PriceTable::Rewards, rewardId);
    const bool known = _catalog.HasPrice(PriceTable::Rewards, rewardId);
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // The owned entry is the receipt: a second request for the same id finds it and pays
        // nothing.
        if (s.HasItem(row.UserId, ItemKind::Reward, rewardId)) return ApiAnswer::Ok(0, Crystals(row));
        if (UnknownItemsFull(s, row.UserId, ItemKind::Reward, known))
            return ApiAnswer::Fail("too many rewards the catalogue does not know");
        // Entered even when the amount is 0, so an id without a price is used up too; it answers 1
        // with reward 0 once and 0 after that.
        s.AddItem(row.UserId, ItemKind::Reward, rewardId);
        if (amount > 0) {
            AddCrystals(row, amount);
            s.UpdateAccount(row);
        }
        JsonNode extra = Crystals(row);
        extra.Set("reward", amount);
        return ApiAnswer::Ok(1, extra);
    });
}

ApiAnswer GameRules::GetCurrency(const ApiCaller& caller) {
    return WithAccount(caller, false, [&](StorageSession&, AccountRow& row, std::int64_t now) {
        return ApiAnswer::Ok(1, MakeCurrencyData(row, _catalog.Game(), now));
    });
}

ApiAnswer GameRules::GetFreeDailyReward(const ApiCaller& caller) {
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t now) {
        // Relies on WithAccount having run ApplyTime, which zeroes the counters of an earlier day;
        // otherwise yesterday's claims would count against today.
        const bool claimed = AvailableFreeRewards(row, game) > 0;
        if (claimed) {
            row.DailyFreeClaimed += 1;
            AddCrystals(row, game.FreeDailyReward);
            s.UpdateAccount(row);
        }
        // Built after the claim, so it shows what is left. If the settings allow one free reward a
        // day, the first call answers 1 and the second 0 with reward 0.
        JsonNode state = MakeRewardState(row, game, now);
        state.Set("crystals", static_cast<std::int64_t>(row.Crystals));
        state.Set("reward", claimed ? game.FreeDailyReward : 0);
        return ApiAnswer::Ok(claimed ? 1 : 0, state);
    });
}

ApiAnswer GameRules::GetAdditionalCrystals(const ApiCaller& caller) {
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t) {
        // Nothing earned (or a balance below zero) credits nothing.
        const std::int64_t credited = std::max<std::int64_t>(0, row.OfferwallCrystals);
        // Both balances change in one row write, so the sum is neither lost nor credited twice.
        // With 40 crystals and 12 waiting, this leaves 52 and 0 and reports 12 credited; the next
        // call reports 0.
        if (credited > 0) {
            AddCrystals(row, credited);
            row.OfferwallCrystals = 0;
            s.UpdateAccount(row);
        }
        JsonNode extra = JsonNode::Object();
        extra.Set("credited", credited);
        extra.Set("crystals", static_cast<std::int64_t>(row.Crystals));
        extra.Set("offerwall_crystals", 0);
        return ApiAnswer::Ok(credited > 0 ? 1 : 0, extra);
    });
}

ApiAnswer GameRules::IssueReward(const ApiCaller& caller, const std::string& isNewUser) {
    if (isNewUser != "0" && isNewUser != "1") return ApiAnswer::Fail("is_new_user must be 0 or 1");
    const ServerGameSettings& game = _catalog.Game();
    return WithAccount(caller, true, [&](StorageSession& s, AccountRow& row, std::int64_t now) {
        // The flag is stored together with the two credits below, so the reward is paid once per
        // account and later calls just get the record.
        if (row.TechRewardGiven) return ApiAnswer::Ok(0, Member("player", MakePlayerRecord(s, row, game)));
        row.TechRewardGiven = true;
        AddCrystals(row, game.TechRewardCrystals);
        AddKeys(row, game.TechRewardKeys, game, now);
        s.UpdateAccount(row);
        return ApiAnswer::Ok(1, Member("player", MakePlayerRecord(s, row, game)));
    });
}

// ---------------------------------------------------------------- developer operations

ApiAnswer GameRules::DevAddResources(const ApiCaller& caller) {
    if (!IsCleanId(caller.DeviceId) || !IsCleanId(caller.UserId))
        return ApiAnswer::Fail("missing or malformed device-id or user-id");
    const ServerGameSettings& game = _catalog.Game();
    const std::int64_t now = Now();
    ApiAnswer answer;
    // Does not use WithAccount: an unknown user is result 0 here rather than a failure, and a
    // linked device passes even when another one is active.
    _storage.Write([&](StorageSession& s) {
        auto row = s.LoadAccount(caller.UserId);
        if (!row) {
            answer = ApiAnswer::Ok(0);
            return;
        }
        if (!s.IsAccountDevice(caller.UserId, caller.DeviceId)) {
            answer = ApiAnswer::Fail("the user-id does not belong to this device");
            return;
        }
        // The elapsed refill is added first, so it is worked out from the old balance and not from
        // the one with the developer keys.
        ApplyTime(*row, game, now);
        AddCrystals(*row, game.DevCrystals);
        AddKeys(*row, game.DevKeys, game, now);
        s.UpdateAccount(*row);
        answer = ApiAnswer::Ok(1, MakeCurrencyData(*row, game, now));
    });
    return answer;
}

ApiAnswer GameRules::DevDeleteUser(const ApiCaller& caller) {
    if (!IsCleanId(caller.DeviceId) || !IsCleanId(caller.UserId))
        return ApiAnswer::Fail("missing or malformed device-id or user-id");
    ApiAnswer answer;
    _storage.Write([&](StorageSession& s) {
        // Loaded just to see whether it exists: a missing account gives result 0, so deleting
        // twice is no failure.
        if (!s.LoadAccount(caller.UserId)) {
            answer = ApiAnswer::Ok(0);
            return;
        }
        if (!s.IsAccountDevice(caller.UserId, caller.DeviceId)) {
            answer = ApiAnswer::Fail("the user-id does not belong to this device");
            return;
        }
        s.DeleteAccount(caller.UserId);
        answer = ApiAnswer::Ok(1);
    });
    return answer;
}

// ---------------------------------------------------------------- the ad network

ApiAnswer GameRules::AdsRewardedVideo(const std::string& userId, const std::string& placement,
                                      const std::string& bookId, const std::string& chapterId) {
    if (!IsCleanId(userId) || !IsCleanId(placement)) return ApiAnswer::Fail("missing or malformed user_id or placement");
    const bool another = placement == kAnotherGemsPlacement;
    if (another && (!IsCleanId(bookId) || !IsCleanId(chapterId)))
        return ApiAnswer::Fail("another_gems needs the book_id and chapter_id of a completed chapter");
    const ServerGameSettings& game = _catalog.Game();
    const std::int64_t now = Now();
    ApiAnswer answer;
    _storage.Write([&](StorageSession& s) {
        auto row = s.LoadAccount(userId);
        if (!row) {
            answer = ApiAnswer::Fail("unknown user");
            return;
        }
        // Clears the claimed placements of an earlier day before they are looked at below, and
        // brings the keys up to date for the later write.
        ApplyTime(*row, game, now);
        int amount = 0;
        if (another) {
            // Once per completed chapter: the chapter must be in the book's save as completed,
            // and the grant is kept as a reward the account owns.
            auto stored = s.LoadHistory(userId, bookId);
            const bool completed =
                stored && ReadSaveData(Core::ParseJson(*stored)).CompletedChapters->Contains(chapterId);
            // AddItem runs only for a completed chapter and is false when the grant exists, so one
            // condition covers not earned and already paid. Both answer Ok with 0, which
            // FinishRewarded reports as not rewarded and not as a refusal.
            if (!completed || !s.AddItem(userId, ItemKind::Reward, AnotherGemsRewardId(bookId, chapterId))) {
                answer = ApiAnswer::Ok(0, Crystals(*row));
                return;
            }
            amount = game.AnotherGemsReward;
        } else {
            // A daily placement is available while it is configured and not yet claimed today; an
            // unknown name is simply absent from the list and gets result 0 too.
            const auto available = AvailableVideoPlacements(*row, game);
            if (std::find(available.begin(), available.end(), placement) == available.end()) {
                answer = ApiAnswer::Ok(0, Crystals(*row));
                return;
            }
            // Marks the placement as used for the day; it is stored by the same row write that
            // adds the crystals.
            row->DailyVideosClaimed.push_back(placement);
            amount = game.VideoReward;
        }
        AddCrystals(*row, amount);
        s.UpdateAccount(*row);
        JsonNode extra = Crystals(*row);
        extra.Set("reward", amount);
        answer = ApiAnswer::Ok(1, extra);
    });
    return answer;
}

ApiAnswer GameRules::AdsOfferwall(const std::string& userId, std::int64_t crystals) {
    if (!IsCleanId(userId)) return ApiAnswer::Fail("missing or malformed user_id");
    // The route passes 0 when the posted number cannot be read, so such a request ends here.
    if (crystals <= 0 || crystals > 1000000) return ApiAnswer::Fail("crystals must be between 1 and 1000000");
    ApiAnswer answer;
    _storage.Write([&](StorageSession& s) {
        auto row = s.LoadAccount(userId);
        if (!row) {
            answer = ApiAnswer::Fail("unknown user");
            return;
        }
        // Earned crystals wait in their own balance until GetAdditionalCrystals moves them. The
        // sum is formed in 64 bits and then cut to the 32-bit maximum: 2147483000 plus 1000 is
        // stored as 2147483647.
        row->OfferwallCrystals =
            std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(), row->OfferwallCrystals + crystals);
        s.UpdateAccount(*row);
        answer = ApiAnswer::Ok(1, Member("offerwall_crystals", static_cast<std::int64_t>(row->OfferwallCrystals)));
    });
    return answer;
}

}  // namespace Quillon::Server
