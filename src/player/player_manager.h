#pragma once
// The live player record and the only way the rest of the game changes it: sign-in state,
// balances and their events, rewards, ownership, spending, and (player_manager_book_progress.cpp)
// the player's way through books. A process-wide singleton made on first use.
//
// Contents: record and sign-in state; events; balances; rewards; ownership; spending; chapters
// and progress; local snapshot; book suggestions; the parts installed from outside.
//
// The game server owns balances and ownership. Locally a balance changes only through
// IncrementCrystals / IncrementKeys (the currency display calls them while it animates) or when a
// server answer carries new values (CheckCurrency, GetFreeDailyReward). An unlock or a reward adds
// the id to the owned list and leaves the balances alone.
//
// Server calls answer through callbacks on the main thread; the ones a player starts keep the
// WebRequestLoader (found in the current scene) up until the answer. Only one progress save is
// in flight at a time: SaveBookProgress while another is pending is dropped without a callback.
//
// Choices left to us, all logged when they happen:
// - A progress step that has to save a book without save data (UnlockChapter answered Success,
//   moving on after a chapter, saving a chapter as completed) sends nothing: the unlock still
//   answers Success (the server unlocked it), moving on and saving as completed answer failure.
// - Those steps, when another progress save is in flight, do not wait for an answer that would
//   never come (the save would be dropped): the unlock answers Success without saving, moving on
//   and saving as completed answer failure, and the loader is hidden.
// - Without a book catalogue installed the catalogue's questions answer nothing (no chapters,
//   no books), and an error is logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chapter_config.h"
#include "core/json.h"
#include "core/player_entity.h"
#include "core/story_save_data_entity.h"
#include "network/client_result.h"
#include "network/player_session.h"
#include "app/social_type.h"
#include "platform/singleton.h"
#include "player/book_state.h"
#include "player/currency_types.h"
#include "player/game_event.h"
#include "player/i_book_catalog.h"
#include "player/i_player_analytics.h"
#include "player/unlock_status.h"

namespace Quillon::Game {

class PlayerManager : public Platform::SimpleSingletone<PlayerManager>, public IPlayerSession {
public:
    static constexpr std::string_view PART_DEFAULT = "__default";
    static constexpr std::string_view LOCAL_SAVE_KEY = "LOCAL_SAVE";

    using Action = std::function<void()>;
    using UnlockHandler = std::function<void(UnlockStatus)>;
    using BookCallback = std::function<void(const std::string& bookId)>;

    ~PlayerManager() override;

    // ---- record and sign-in state
    // The record; nullptr until sign-in starts (Instantiate) and after EraseSocial.
    Core::PlayerEntity* Player() const noexcept { return _player.get(); }
    // A new empty record (the start of every sign-in).
    void Instantiate();
    // Fills the record from a player record JSON (made first when there is none): the record's
    // members, then its books.
    void Initialize(const Core::JsonNode& json);
    std::string LastSocialId() const;
    void SetLastSocialId(const std::string& socialId);
    SocialType LastSocialType() const;
    void SetLastSocialType(SocialType socialType);
    // A stored sign-in, or a device on which the game has run before ("launch_date").
    bool IsUserPreviouslyLogged() const;
    void SetSocialId(SocialType socialType, const std::string& socialId);
    // Forgets the stored sign-in, the record and the local snapshot.
    void EraseSocial() override;
    void RemoveAllListenersForEvents();

    // ---- events
    GameEvent<> PlayerBooksDataWasChanged;
    GameEvent<bool> PlayerKeysUpdate;      // true for a rise
    GameEvent<bool> PlayerCrystalsUpdate;  // true for a rise
    GameEvent<> PlayerCurrencyDataSilentUpdate;

    // ---- balances
    void IncrementCrystals(std::int32_t delta, CurrencyAccrualType accrualType);
    void PureIncrementGems(std::int32_t delta);
    void IncrementKeys(std::int32_t delta);
    void CallEventsNeedUpdateKeys(std::int32_t newValue);
    void CheckCurrency(Action onSuccess, Action onFailure);
    void ReadCurrencyResponce(const Core::JsonNode& json);
    void ReadAwardResponce(const Core::JsonNode& json);

    // ---- rewards
    void GetFreeDailyReward(Action onSuccess, Action onFailure);
    void CheckOfferwallReward(Action onSuccess, Action onFailure);
    void RewardPlayer(const std::string& id, UnlockHandler rewardHandler);
    void RemoveDailyAds(const std::string& placementName);
    std::optional<std::string> GetNextAdsDailyReward() const;
    std::int32_t GetAvailableAdsDailyRewardCount() const;

    // ---- ownership
    bool ChapterIsAvailable(std::string_view id) const;
    bool OptionIsAvailable(std::string_view id) const;
    bool OutfitIsAvailable(std::string_view id) const;
    bool HeadIsAvailable(std::string_view id) const;
    PhotoStatus GetPhotoStatus(std::string_view id) const;
    // DiscoveredPhotos then AvailablePhotos, each id once, in order of first appearance.
    std::vector<std::string> GetPhotoForDownloading() const;

    // ---- spending
    void UnlockOption(const std::string& id, UnlockHandler rewardHandler);
    void UnlockOutfit(const std::string& id, UnlockHandler rewardHandler);
    void UnlockHair(const std::string& id, UnlockHandler rewardHandler);
    void UnlockPhoto(const std::string& bookId, const std::string& photoId, UnlockHandler rewardHandler);
    void DiscoverPhoto(const std::string& id);

    // ---- chapters and progress (player_manager_book_progress.cpp)
    void UnlockChapter(const std::string& bookId, const std::string& chapterId, UnlockHandler action);
    void StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess, Action onFailure);
    // Sends a copy of `data` (with the book id under "id"); on Success the book's entry becomes a
    // clone of `data` as it is then. Dropped, without any callback, while another save is pending.
    void SaveBookProgress(const std::string& bookId, const Core::StorySaveDataPtr& data, Action onSuccess,
                          Action onFailure);
    void MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data);
    void LocalSaveBookProgress(const std::string& bookId, const Core::StorySaveDataEntity& data);
    void MakeChose(const std::string& bookId, const std::string& optionId);
    void SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure);
    void CompleteChapter(const std::string& bookId, Action onSuccess, Action onFailure);
    void ResetBook(const std::string& bookId, Action onSuccess, Action onFailure);
    void ResetLastChapter(const std::string& bookId, Action onSuccess, Action onFailure, Action onClearBook);
    bool IsFirstLaunchHistoryById(const std::string& bookId) const;
    BookState GetBookState(const std::string& bookId, const std::string& chapterId) const;
    bool IsProgressSavingActive() const noexcept { return _progressSavingProccessActive; }
    // The book's save data in the record; nullptr when it has none.
    Core::StorySaveDataPtr GetBookData(std::string_view bookId) const;

    // ---- local snapshot
    void WriteLocalSave();
    void TryLoadLocalSave();

    // ---- book suggestions
    std::optional<std::string> GetMustPlayBook(const std::vector<std::string>& excludedBooks) const;
    std::optional<std::string> GetPromotedBook() const;
    void GetRandomNotCompletedBook(BookCallback onSuccess, BookCallback onFailed,
                                   const std::vector<std::string>& excludedBooks) const;
    std::vector<std::string> GetBooksRandomOrder(std::int32_t count, const std::vector<std::string>& excludeBooks) const;

    // ---- parts installed from outside
    void SetBookCatalog(std::shared_ptr<IBookCatalog> catalog) { _catalog = std::move(catalog); }
    void SetAnalytics(std::shared_ptr<IPlayerAnalytics> analytics) { _analytics = std::move(analytics); }
    // The open book's chapter configuration, whose cost maps price options, outfits and heads.
    using StoryConfigurationSource = std::function<const Core::ChapterConfig*()>;
    void SetStoryConfigurationSource(StoryConfigurationSource source) { _storyConfiguration = std::move(source); }

    // IPlayerSession: the user id the web client sends.
    std::string CurrentUserId() const override;

private:
    friend class Platform::SimpleSingletone<PlayerManager>;
    PlayerManager();

    struct ItemKind;
    void UnlockItem(const ItemKind& kind, const std::string& id, UnlockHandler rewardHandler);

    // Progress steps (player_manager_book_progress.cpp).
    void SaveForProgressStep(const std::string& bookId, const char* step, Action onSuccess, Action onFailure);
    void GoToNextChapter(const std::string& bookId, const std::string& next, Action onSuccess, Action onFailure);
    void SaveAsCompletedOnly(const std::string& bookId, const std::string& next, Action onSuccess, Action onFailure);
    // The save of a progress step whose success starts chapter `next`: the loader goes, the chapter
    // start is reported, the caller's action runs and the books' change is announced either way.
    void SaveStepStartingChapter(const std::string& bookId, const char* step, const std::string& next, Action onSuccess,
                                 Action onFailure);
    bool AddLastChapterToCompleted(const std::string& bookId, bool completeBook);
    void RemoveOptionsForChapter(const std::string& bookId, const std::string& chapterId);
    void SendBookAnalytics(const std::string& bookId);
    void SafeUnlockWardrobeInBook(const std::string& bookId);
    void SetBookEntry(const std::string& bookId, const Core::StorySaveDataEntity& data);
    // The chapter of the save of the player's last book (its first chapter without a save).
    std::string LastChapterIdOfLastBook() const;
    std::vector<std::string> AvailableBooksWithout(const std::vector<std::string>& excluded) const;

    IBookCatalog& Catalog() const;
    IPlayerAnalytics* Analytics() const noexcept { return _analytics.get(); }
    static void ShowLoader(bool withLoader);
    static void HideLoader();

    // Wraps a callback so that it does nothing once this manager is gone.
    template <class F>
    auto Guarded(F f) {
        return [alive = std::weak_ptr<bool>(_alive), f = std::move(f)](auto&&... args) mutable {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::shared_ptr<Core::PlayerEntity> _player;
    bool _progressSavingProccessActive = false;
    std::shared_ptr<IBookCatalog> _catalog;
    std::shared_ptr<IPlayerAnalytics> _analytics;
    StoryConfigurationSource _storyConfiguration;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
