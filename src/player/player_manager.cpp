// PlayerManager: the record and sign-in state, balances, rewards, ownership and spending.
// Book progress and suggestions are in player_manager_book_progress.cpp.

#include "player/player_manager.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "app/platform_services.h"
#include "core/game_logger.h"
#include "core/player_parser.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"
#include "platform/scene.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using Core::GameLogger;
using Core::JsonNode;

namespace {

// Settings keys that outlive the process: changing one would cut the player off from values
// already saved under it.
constexpr std::string_view kLastSocialIdKey = "last_social_id";
constexpr std::string_view kLastSocialTypeKey = "last_social_type";
constexpr std::string_view kLaunchDateKey = "launch_date";

bool Holds(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Balances are 32-bit on the wire; a change never wraps around.
std::int32_t SaturatingAdd(std::int32_t value, std::int32_t delta) {
    // The sum is taken in 64 bits, where two 32-bit numbers cannot overflow, and then clamped:
    // 2147483647 + 1 becomes 2147483648 and is brought back to 2147483647. The lower end works the
    // same way.
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The questions of a catalogue nobody installed: nothing is known.
class NoBookCatalog final : public IBookCatalog {
public:
    // These answers are neutral values, empty text, nullptr, 0 or an empty list, so a caller
    // handles a lacking catalogue as it handles an unknown book.
    void UnlockWardrobeInBook(const std::string&) override {}
    std::string GetNextChapterForBook(const std::string&) const override { return {}; }
    std::string GetFirstChapterIdForBook(const std::string&) const override { return {}; }
    const Core::InfoChapter* GetInfoChapter(const std::string&, const std::string&) const override { return nullptr; }
    std::int32_t GetCountChaptersForBook(const std::string&) const override { return 0; }
    std::string GetPatternForOptions(const std::string&, const std::string&) const override { return {}; }
    std::int32_t GetPhotoCost(const std::string&, const std::string&) const override { return 0; }
    std::vector<std::string> GetAvailableBooks() const override { return {}; }
};

GameServerDataProvider& Provider() { return GameServerDataProvider::Instance(); }

}  // namespace

// Describes one kind of purchasable item so that UnlockItem can serve options, outfits and hair
// with a single flow. The member pointers select the ownership list in the player record, the
// price map in the chapter configuration and the server request to send. Entries are filled by
// position, so a change in field order must be carried into each table below.
struct PlayerManager::ItemKind {
    std::vector<std::string> Core::PlayerEntity::*owned;
    const char* ownedName;                // for the warning
    Core::CostMap Core::ChapterConfig::*costs;
    void (GameServerDataProvider::*buy)(GameServerDataProvider::JsonCallback, const std::string&);
    InAppPurchasesType type;
    const char* firstLog;  // nullptr: none
    const char* warningPrefix;
};

// The web client keeps a raw pointer to this manager as its session, which is why the destructor
// has to take it back.
PlayerManager::PlayerManager() { GameServerWebClient::SetPlayerSession(this); }

PlayerManager::~PlayerManager() {
    // Cleared only while it still points here: if a newer manager has registered in the meantime,
    // destroying the old one must not unregister it.
    if (GameServerWebClient::PlayerSession() == this) GameServerWebClient::SetPlayerSession(nullptr);
}

IBookCatalog& PlayerManager::Catalog() const {
    // Callers get a usable reference in either case. The fallback object is built on first need
    // and lives on as a function static, so the reference stays valid, while the error is logged
    // at each call made without a catalogue.
    if (_catalog) return *_catalog;
    static NoBookCatalog none;
    GameLogger::LogError("PlayerManager: no book catalogue installed");
    return none;
}

void PlayerManager::ShowLoader(bool withLoader) {
    // A scene without a loader is acceptable: the request goes on and nothing is displayed.
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Show(withLoader);
}

void PlayerManager::HideLoader() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Hide();
}

std::string PlayerManager::CurrentUserId() const { return _player ? _player->UserId : std::string(); }

// ---- record and sign-in state

void PlayerManager::Instantiate() { _player = std::make_shared<Core::PlayerEntity>(); }

// An existing record is parsed into rather than replaced, so whoever shares the pointer sees the
// new values. The player and history parts are read from the same JSON node.
void PlayerManager::Initialize(const JsonNode& json) {
    if (!_player) _player = std::make_shared<Core::PlayerEntity>();
    Core::PlayerParser::ParsePlayerPart(*_player, json);
    Core::PlayerParser::ParseHistoryPart(*_player, json);
}

std::string PlayerManager::LastSocialId() const { return PlatformServices::Settings().GetString(kLastSocialIdKey); }

void PlayerManager::SetLastSocialId(const std::string& socialId) {
    PlatformServices::Settings().SetString(kLastSocialIdKey, socialId);
}

SocialType PlayerManager::LastSocialType() const {
    // A missing key reads as 0, so the result is then whatever social type has that number.
    return static_cast<SocialType>(PlatformServices::Settings().GetInt(kLastSocialTypeKey, 0));
}

void PlayerManager::SetLastSocialType(SocialType socialType) {
    PlatformServices::Settings().SetInt(kLastSocialTypeKey, static_cast<int>(socialType));
}

// Either sign is enough: a saved social id or a launch date key. EraseSocial does not list the
// launch date among the keys it deletes, so signing out does not by itself make this false.
bool PlayerManager::IsUserPreviouslyLogged() const {
    if (!LastSocialId().empty()) return true;
    return PlatformServices::Settings().HasKey(kLaunchDateKey);
}

void PlayerManager::SetSocialId(SocialType socialType, const std::string& socialId) {
    SetLastSocialType(socialType);
    SetLastSocialId(socialId);
}

// Signing out drops the in-memory record along with the saved keys. From then on the methods here
// take their no-record branch until Instantiate or Initialize makes a new one; another holder of
// the shared pointer keeps the old object.
void PlayerManager::EraseSocial() {
    auto& settings = PlatformServices::Settings();
    settings.DeleteKey(kLastSocialIdKey);
    settings.DeleteKey(kLastSocialTypeKey);
    _player.reset();
    settings.DeleteKey(LOCAL_SAVE_KEY);
}

// Invoke works on a copy of its listeners, so a raise already under way still reaches those
// removed here.
void PlayerManager::RemoveAllListenersForEvents() {
    PlayerBooksDataWasChanged.RemoveAllListeners();
    PlayerKeysUpdate.RemoveAllListeners();
    PlayerCrystalsUpdate.RemoveAllListeners();
    PlayerCurrencyDataSilentUpdate.RemoveAllListeners();
}

// ---- balances

void PlayerManager::IncrementCrystals(std::int32_t delta, CurrencyAccrualType accrualType) {
    // A zero change ends here, so neither analytics nor the listeners hear of it.
    if (delta == 0) return;
    // Analytics gets the requested change, before any clamping and whether or not a record exists
    // to apply it to.
    if (IPlayerAnalytics* analytics = Analytics()) analytics->AccrualCrystals(delta, accrualType);
    PureIncrementGems(delta);
}

void PlayerManager::PureIncrementGems(std::int32_t delta) {
    if (!_player) {
        GameLogger::LogWarning(fmt::format("PureIncrementGems {}: no player record", delta));
        return;
    }
    _player->Crystals = SaturatingAdd(_player->Crystals, delta);
    // The flag tells listeners the direction, true for a gain, and not the amount; they read the
    // new balance from the record, which is why it is stored first.
    PlayerCrystalsUpdate.Invoke(delta > 0);
}

void PlayerManager::IncrementKeys(std::int32_t delta) {
    if (!_player) {
        GameLogger::LogWarning(fmt::format("IncrementKeys {}: no player record", delta));
        return;
    }
    _player->Keys = SaturatingAdd(_player->Keys, delta);
    // True means keys were gained, false that they were spent. With a zero change the listeners
    // are left alone.
    if (delta != 0) PlayerKeysUpdate.Invoke(delta > 0);
}

// Raises the event without storing the new value. With 5 keys in the record, 3 sends false, 8
// sends true and 5 sends nothing, so call it before the record is updated, while there is still a
// difference to compare.
void PlayerManager::CallEventsNeedUpdateKeys(std::int32_t newValue) {
    if (!_player) return;
    if (newValue != _player->Keys) PlayerKeysUpdate.Invoke(newValue > _player->Keys);
}

void PlayerManager::CheckCurrency(Action onSuccess, Action onFailure) {
    Provider().UserGetCurrency(Guarded([this, onSuccess, onFailure](ClientResult result, const JsonNode& node) {
        // The record is refreshed before onSuccess, so the callback sees the server's balances.
        // Results other than Success and Failed run neither callback, so a caller must not rely on
        // one of them firing.
        if (result == ClientResult::Success) {
            ReadCurrencyResponce(node);
            if (onSuccess) onSuccess();
        } else if (result == ClientResult::Failed) {
            if (onFailure) onFailure();
        }
    }));
}

void PlayerManager::ReadCurrencyResponce(const JsonNode& json) {
    if (!_player) return;
    // The silent event is raised in place of the key and crystal events because the parsed data
    // replaces balances without a direction of change. It carries no argument, so listeners have
    // to read the record again.
    Core::PlayerParser::ParsePlayerCurrencyData(*_player, json);
    PlayerCurrencyDataSilentUpdate.Invoke();
}

void PlayerManager::ReadAwardResponce(const JsonNode& json) {
    // Without a record the award answer is dropped and no event is raised, though the caller's
    // callback still runs.
    if (!_player) return;
    Core::PlayerParser::ParsePlayerAwardData(*_player, json);
    PlayerCurrencyDataSilentUpdate.Invoke();
}

// ---- rewards

void PlayerManager::GetFreeDailyReward(Action onSuccess, Action onFailure) {
    Provider().UserGetFreeDailyReward(Guarded([this, onSuccess, onFailure](ClientResult result, const JsonNode& node) {
        if (result == ClientResult::Success) {
            ReadAwardResponce(node);
            if (onSuccess) onSuccess();
        } else if (result == ClientResult::Error_AlreadyRewarded) {
            // An "already rewarded" answer is read like a successful one, so the record follows
            // the server before onFailure tells the caller that nothing new was granted.
            ReadAwardResponce(node);
            if (onFailure) onFailure();
        } else if (result == ClientResult::Failed) {
            if (onFailure) onFailure();
        }
    }));
}

void PlayerManager::CheckOfferwallReward(Action onSuccess, Action onFailure) {
    Provider().UserGetAdditionalCrystals(Guarded([this, onSuccess, onFailure](ClientResult result, const JsonNode&) {
        GameLogger::Log("callback call result=" + ToString(result));
        if (result == ClientResult::Success) {
            if (_player) {
                // The amount comes from the record, not from this answer. With 40 offerwall
                // crystals and a balance of 100, the balance becomes 140 and the pending amount 0,
                // which keeps the next call from crediting the same 40 again.
                IncrementCrystals(_player->OfferwallCrystals, CurrencyAccrualType::Offerwall);
                // Tested again because IncrementCrystals runs listeners, and one of them may have
                // dropped the record through EraseSocial.
                if (_player) _player->OfferwallCrystals = 0;
            }
            if (onSuccess) onSuccess();
        } else if (result == ClientResult::Failed) {
            if (onFailure) onFailure();
        }
    }));
}

void PlayerManager::RewardPlayer(const std::string& id, UnlockHandler rewardHandler) {
    // A reward already listed is answered at once, without a request. The handler therefore may
    // run before this method returns, and callers must be ready for that.
    if (_player && Holds(_player->Rewards, id)) {
        if (rewardHandler) rewardHandler(UnlockStatus::Already);
        return;
    }
    Provider().UserRewardUser(Guarded([this, id, rewardHandler](ClientResult result, const JsonNode&) {
                                  if (result == ClientResult::Success) {
                                      // The id is listed only after the server confirms, so a
                                      // failed request can be tried again.
                                      if (_player) _player->Rewards.push_back(id);
                                      if (rewardHandler) rewardHandler(UnlockStatus::Success);
                                  } else if (rewardHandler) {
                                      rewardHandler(UnlockStatus::Failure);
                                  }
                              }),
                              id);
}

void PlayerManager::RemoveDailyAds(const std::string& placementName) {
    if (!_player) return;
    auto& list = _player->AvailableDailyAdsRewards;
    const auto it = std::find(list.begin(), list.end(), placementName);
    // Removes one entry, the first match; a placement listed twice stays available once more. An
    // unknown name changes nothing.
    if (it != list.end()) list.erase(it);
}

std::optional<std::string> PlayerManager::GetNextAdsDailyReward() const {
    // The list is a queue: the front entry is offered until RemoveDailyAds takes it out, so the
    // order in the record decides which ad comes next.
    if (!_player || _player->AvailableDailyAdsRewards.empty()) return std::nullopt;
    return _player->AvailableDailyAdsRewards.front();
}

std::int32_t PlayerManager::GetAvailableAdsDailyRewardCount() const {
    return _player ? static_cast<std::int32_t>(_player->AvailableDailyAdsRewards.size()) : 0;
}

// ---- ownership

bool PlayerManager::ChapterIsAvailable(std::string_view id) const { return _player && Holds(_player->AvailableChapters, id); }
// This and the checks beside it treat a missing record as owning nothing, so they can be asked
// before sign-in.
bool PlayerManager::OptionIsAvailable(std::string_view id) const { return _player && Holds(_player->AvailableOptions, id); }
bool PlayerManager::OutfitIsAvailable(std::string_view id) const { return _player && Holds(_player->AvailableClothes, id); }
bool PlayerManager::HeadIsAvailable(std::string_view id) const { return _player && Holds(_player->AvailableHeads, id); }

PhotoStatus PlayerManager::GetPhotoStatus(std::string_view id) const {
    // Available is tested first because UnlockPhoto puts a bought photo in both lists; the other
    // order would report it as merely discovered.
    if (_player && Holds(_player->AvailablePhotos, id)) return PhotoStatus::open;
    if (_player && Holds(_player->DiscoveredPhotos, id)) return PhotoStatus::discovered;
    return PhotoStatus::locked;
}

std::vector<std::string> PlayerManager::GetPhotoForDownloading() const {
    std::vector<std::string> photos;
    if (!_player) return photos;
    // Photos present in both lists are returned once, at their first position. Discovered a, b and
    // available b, c give a, b, c.
    std::unordered_set<std::string> seen;
    for (const auto* list : {&_player->DiscoveredPhotos, &_player->AvailablePhotos}) {
        for (const std::string& id : *list)
            if (seen.insert(id).second) photos.push_back(id);
    }
    return photos;
}

// ---- spending

void PlayerManager::UnlockItem(const ItemKind& kind, const std::string& id, UnlockHandler rewardHandler) {
    // The shared purchase flow: cheap checks against the record answer immediately, and only a
    // purchase that passes them goes to the server. The handler may thus run either before this
    // method returns or later, from the request's callback.
    if (kind.firstLog != nullptr) GameLogger::Log(kind.firstLog + id);
    // Holds the handler by reference, which is fine only for the early returns below; the server
    // callback captures its own copy.
    auto answer = [&rewardHandler](UnlockStatus status) {
        if (rewardHandler) rewardHandler(status);
    };
    if (!_player) {
        GameLogger::LogWarning("Unlock " + id + ": no player record");
        return answer(UnlockStatus::Failure);
    }
    // Asked before the price, so an owned item gives Already even when the balance would not cover
    // it.
    if (Holds((*_player).*kind.owned, id)) return answer(UnlockStatus::Already);
    // The cost stays 0 when there is no configuration or it lists no price for the id. A balance
    // of 0 or more then passes the check below and the server decides.
    std::int32_t cost = 0;
    if (_storyConfiguration) {
        if (const Core::ChapterConfig* config = _storyConfiguration()) {
            if (const std::int32_t* price = (config->*kind.costs).Find(id)) cost = *price;
        }
    }
    // With 30 crystals and a price of 50 this gives Failure and no request is sent.
    // NotEnoughCurrency is kept for a refusal by the server.
    if (_player->Crystals < cost) return answer(UnlockStatus::Failure);
    ShowLoader(false);
    // The callback can run after this method has returned, so the table passed in must outlive the
    // request; a local ItemKind would leave this pointer dangling.
    const ItemKind* item = &kind;  // the kinds are static tables
    (Provider().*kind.buy)(Guarded([this, item, id, cost, rewardHandler](ClientResult result, const JsonNode&) {
                               // Hidden before the result is examined, so each outcome pairs with
                               // ShowLoader above and the handler runs with the loader already
                               // dismissed.
                               HideLoader();
                               UnlockStatus status = UnlockStatus::Failure;
                               if (result == ClientResult::Success) {
                                   // Success records the purchase and the ownership but leaves the
                                   // balance in the record as it was.
                                   if (IPlayerAnalytics* analytics = Analytics()) analytics->InAppPurchases(id, item->type, cost);
                                   if (_player) ((*_player).*item->owned).push_back(id);
                                   status = UnlockStatus::Success;
                               } else if (result == ClientResult::Error_AlreadyOwned) {
                                   // The server knows of a purchase the record lacks. Adding the
                                   // id brings the two into line, so the next attempt is answered
                                   // from the record; the check prevents a duplicate if the id
                                   // arrived while the request was under way.
                                   if (_player && !Holds((*_player).*item->owned, id)) {
                                       ((*_player).*item->owned).push_back(id);
                                       GameLogger::LogWarning(fmt::format("{}{} already owned but not exist in Player.{}",
                                                                          item->warningPrefix, id, item->ownedName));
                                   }
                                   status = UnlockStatus::Already;
                               } else if (result == ClientResult::Error_NotEnoughCrystals) {
                                   // A result matched by none of these branches keeps the initial
                                   // Failure.
                                   status = UnlockStatus::NotEnoughCurrency;
                               }
                               if (rewardHandler) rewardHandler(status);
                           }),
                           id);
}

void PlayerManager::UnlockOption(const std::string& id, UnlockHandler rewardHandler) {
    // Static so that it outlives the request, whose callback keeps a pointer to it. The null entry
    // means no log line at the start.
    static const ItemKind kind{&Core::PlayerEntity::AvailableOptions, "AvailableOptions", &Core::ChapterConfig::Options,
                               &GameServerDataProvider::BuyOption, InAppPurchasesType::option, nullptr, "Option "};
    UnlockItem(kind, id, std::move(rewardHandler));
}

void PlayerManager::UnlockOutfit(const std::string& id, UnlockHandler rewardHandler) {
    static const ItemKind kind{&Core::PlayerEntity::AvailableClothes, "AvailableClothes", &Core::ChapterConfig::Clothes,
                               &GameServerDataProvider::BuyOutfit, InAppPurchasesType::outfit, "UnlockCloth id=", "Item "};
    UnlockItem(kind, id, std::move(rewardHandler));
}

void PlayerManager::UnlockHair(const std::string& id, UnlockHandler rewardHandler) {
    // Hair is stored and priced under heads: the list, the price map and the request all use that
    // word, and only the analytics type says hair.
    static const ItemKind kind{&Core::PlayerEntity::AvailableHeads, "AvailableHeads", &Core::ChapterConfig::Heads,
                               &GameServerDataProvider::BuyHead, InAppPurchasesType::hair, nullptr, "Item "};
    UnlockItem(kind, id, std::move(rewardHandler));
}

void PlayerManager::UnlockPhoto(const std::string& bookId, const std::string& photoId, UnlockHandler rewardHandler) {
    GameLogger::Log("UnlockPhoto id=" + photoId);
    if (!_player) {
        GameLogger::LogWarning("UnlockPhoto " + photoId + ": no player record");
        if (rewardHandler) rewardHandler(UnlockStatus::Failure);
        return;
    }
    // The price comes from the catalogue rather than the chapter configuration, which is why
    // photos do not go through UnlockItem. An unknown photo costs 0 and is left for the server to
    // judge. Ownership is not checked locally, so a repeated purchase comes back as Already from
    // the server.
    const std::int32_t cost = Catalog().GetPhotoCost(bookId, photoId);
    if (_player->Crystals < cost) {
        if (rewardHandler) rewardHandler(UnlockStatus::Failure);
        return;
    }
    ShowLoader(false);
    Provider().BuyPhoto(Guarded([this, photoId, cost, rewardHandler](ClientResult result, const JsonNode&) {
                            HideLoader();
                            UnlockStatus status = UnlockStatus::Failure;
                            if (result == ClientResult::Success) {
                                if (IPlayerAnalytics* analytics = Analytics())
                                    analytics->InAppPurchases(photoId, InAppPurchasesType::photo, cost);
                                if (_player) {
                                    // A bought photo belongs in both lists, and each is checked
                                    // separately because a photo is often discovered before it is
                                    // bought.
                                    if (!Holds(_player->DiscoveredPhotos, photoId)) _player->DiscoveredPhotos.push_back(photoId);
                                    if (!Holds(_player->AvailablePhotos, photoId)) _player->AvailablePhotos.push_back(photoId);
                                }
                                status = UnlockStatus::Success;
                            } else if (result == ClientResult::Error_AlreadyOwned) {
                                if (_player) {
                                    // The discovered list is completed without a word; only a gap
                                    // in the available list, which is the ownership itself, is
                                    // worth the warning below.
                                    if (!Holds(_player->DiscoveredPhotos, photoId)) _player->DiscoveredPhotos.push_back(photoId);
                                    if (!Holds(_player->AvailablePhotos, photoId)) {
                                        _player->AvailablePhotos.push_back(photoId);
                                        GameLogger::LogWarning("Item " + photoId +
                                                               " already owned but not exist in Player.AvailablePhotos");
                                    }
                                }
                                status = UnlockStatus::Already;
                            } else if (result == ClientResult::Error_NotEnoughCrystals) {
                                status = UnlockStatus::NotEnoughCurrency;
                            }
                            // Runs last, when the record already holds the photo, so a handler
                            // that calls GetPhotoStatus gets open after Success, provided the
                            // record still exists.
                            if (rewardHandler) rewardHandler(status);
                        }),
                        photoId);
}

void PlayerManager::DiscoverPhoto(const std::string& id) {
    GameLogger::Log("DiscoverPhoto id=" + id);
    // There is no handler to report to: the outcome shows only in DiscoveredPhotos, which
    // GetPhotoStatus and GetPhotoForDownloading read.
    ShowLoader(false);
    Provider().DiscoverPhoto(Guarded([this, id](ClientResult result, const JsonNode&) {
                                 // The record can be erased while the request is under way, so it
                                 // is tested when the answer arrives and not just when the request
                                 // is sent.
                                 if (_player) {
                                     if (result == ClientResult::Success) {
                                         _player->DiscoveredPhotos.push_back(id);
                                     } else if (result == ClientResult::Error_AlreadyOwned &&
                                                !Holds(_player->DiscoveredPhotos, id)) {
                                         _player->DiscoveredPhotos.push_back(id);
                                         GameLogger::LogWarning("Item " + id +
                                                                " already owned but not exist in Player.DiscoverPhoto");
                                     }
                                 }
                                 // Kept outside the record test, so the loader goes away even when
                                 // the player signed out in the meantime.
                                 HideLoader();
                             }),
                             id);
}

}  // namespace Quillon::Game
