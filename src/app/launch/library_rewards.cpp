/*
 * Connects the library's reward requests to the currency popups and the ad manager. The popup
 * adapters hand their content to the popups window they were given and keep no state of a shown
 * popup. The video adapter turns a placement name into a request, listens to three ad manager
 * events and reduces them to a single call of the caller's callback.
 */
#include "app/launch/library_rewards.h"

#include <fmt/format.h>

#include <memory>

#include "books/library_manager.h"
#include "core/game_logger.h"
#include "player/player_manager.h"

namespace Quillon::App {

using Game::AdsManager;
using Game::AdsPlacementName;

void LibraryRewardPopup::Open(const Content& content, Action onAction, Action /*onDiscard*/) {
    // The flag is fixed at construction, so Close reaches the same popup that Open showed. The
    // compensation popup takes its amounts as text; the reward popup takes crystals only, and
    // content.keys is not passed on.
    if (_compensation) {
        _popups.TechRewardPopupOpen(content.title, content.text, fmt::format("{0}", content.keys),
                                    fmt::format("{0}", content.crystals), std::move(onAction));
    } else {
        _popups.RewardPopupOpen(content.title, content.text, content.crystals, content.showRewardIcon, std::move(onAction));
    }
}

void LibraryRewardPopup::Close() {
    if (_compensation) _popups.TechRewardPopupClose();
    else _popups.RewardPopupClose();
}

void LinkRewardPopup::Show(const std::string& title, const std::string& text, int amount,
                           std::function<void()> collect) {
    // The handler captures the window's address rather than this adapter, so it does not depend on
    // the adapter still being there when the player collects.
    Game::CurrencyPopupsWindow* popups = &_popups;
    popups->RewardPopupOpen(title, text, amount, true, [popups, collect = std::move(collect)] {
        // Closing comes first, so a popup opened by collect is not closed by this handler.
        popups->RewardPopupClose();
        if (collect) collect();
    });
}

void LibraryRewardedAds::ShowRewardedVideo(std::string_view placement, std::function<void(bool wasRewarded)> onEnd) {
    const auto parsed = Game::ParseAdsPlacementName(placement);
    if (!parsed) {
        Core::GameLogger::LogError(fmt::format("quillon: \"{0}\" is no video placement", placement));
        if (onEnd) onEnd(false);
        return;
    }
    AdsManager& ads = AdsManager::Instance();
    if (*parsed == AdsPlacementName::another_gems) {
        const std::string book = Game::LibraryManager::Instance().CurrentBookId();
        // Stays empty when the book has no save or no completed chapter. The context is set even
        // then, so this request does not run with the one before it.
        std::string chapter;
        if (const auto save = Game::PlayerManager::Instance().GetBookData(book); save && save->CompletedChapters) {
            for (const std::string& id : *save->CompletedChapters) chapter = id;  // the last completed
        }
        ads.SetRewardContext(book, chapter);
    }
    // A video the network paid ends once its reward is collected from the reward popup (the
    // video's close comes before that); any other ends with its close, unpaid. The listeners go
    // once it ended.
    struct Wait {
        Game::GameEvent<AdsPlacementName>::ListenerId paid = 0, rewarded = 0, closed = 0;
        bool wasPaid = false;
        std::function<void(bool)> onEnd;
    };
    // The listeners and end share this state because end needs the listener ids, which are known
    // only after it has been captured.
    auto wait = std::make_shared<Wait>();
    wait->onEnd = std::move(onEnd);
    auto end = [wait](bool rewarded) {
        AdsManager& manager = AdsManager::Instance();
        manager.RewardPaid.RemoveListener(wait->paid);
        manager.WasRewarded.RemoveListener(wait->rewarded);
        manager.RewardedNotAvailableOrClosed.RemoveListener(wait->closed);
        // The callback is moved out and the listeners are gone before it runs. It can therefore
        // start another video without this wait hearing its events, and a second call of end finds
        // nothing to run.
        auto callback = std::move(wait->onEnd);
        wait->onEnd = nullptr;
        if (callback) callback(rewarded);
    };
    wait->paid = ads.RewardPaid.AddListener([wait](AdsPlacementName) { wait->wasPaid = true; });
    wait->rewarded = ads.WasRewarded.AddListener([end](AdsPlacementName) { end(true); });
    wait->closed = ads.RewardedNotAvailableOrClosed.AddListener([wait, end](AdsPlacementName) {
        if (!wait->wasPaid) end(false);
    });
    // Asked for last, so that an event raised during this very call already finds the listeners.
    ads.ShowRewardedVideo(*parsed);
}

}  // namespace Quillon::App
