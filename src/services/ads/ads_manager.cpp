/*
 * Puts rewarded videos and the offerwall on top of a replaceable ad service and turns its
 * callbacks into game events and crystals. Init has to run first: it configures the service, hooks
 * up the callbacks and sets isEnabled, which both show methods test before they use the service. A
 * video request remembers its placement, and the service later answers through a callback that
 * leads either to NotRewarded or to OnRewarded. A paid reward is credited through a popup if the
 * scene has one, otherwise directly.
 */
#include "services/ads/ads_manager.h"

#include <exception>

#include <fmt/format.h>

#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "core/game_logger.h"
#include "platform/scene.h"
#include "player/player_manager.h"
#include "services/ads/i_ads_screens.h"
#include "services/analytics_helper.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

void HideWebRequestLoader() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Hide();
}

void HideMainPreloader() {
    if (auto* preloader = Platform::Scene::Current().FindObjectOfType<PreloaderWindow>()) preloader->Hide();
}

}  // namespace

void AdsManager::Init() {
    GameLogger::Log("AdsManager.Init: start");
    Setup();
}

// A non-empty key in the game configuration wins; _appKey is the fallback when that key is empty
// or no GameManager exists yet.
std::string AdsManager::AppKey() const {
    if (const GameManager* game = GameManager::Instance()) {
        const std::string& key = game->GetGameConfiguration().AdServiceAppKey;
        if (!key.empty()) return key;
    }
    return _appKey;
}

void AdsManager::Setup() {
    try {
        GameLogger::Log("[Quillon] AdsManager: initializing the ad service");
        // Caught by the outer handler below, so a missing service ends as isEnabled = false and no
        // exception reaches the caller of Init.
        if (!_service) throw std::runtime_error("no ad service is installed");
        _service->SetConsent(true);
        _service->SetUserId(DeviceIdHelper::GetDeviceIdMd5());
        // This inner handler keeps an Init failure from ending the setup: it is logged, the events
        // are still subscribed and isEnabled still becomes true.
        try {
            _service->Init(AppKey());
        } catch (const std::exception& e) {
            GameLogger::LogError("AdsManager.SetupAppKey: error", e);
        }
        _service->SetClientSideCallbacks(true);
        SubscribeToServiceEvents();
        isEnabled = true;
    } catch (const std::exception& e) {
        GameLogger::LogError("AdsManager.Setup: error", e);
        isEnabled = false;
    }
}

void AdsManager::SubscribeToServiceEvents() {
    // The callbacks keep a plain this, so each checks this token before touching the manager. They
    // hold it weakly because a strong copy stored in the service would keep it from ever expiring.
    std::weak_ptr<bool> alive = _alive;
    auto guarded = [this, alive](auto f) {
        return [this, alive, f](auto&&... args) {
            if (!alive.expired()) (this->*f)(std::forward<decltype(args)>(args)...);
        };
    };
    AdsServiceEvents events;
    // The closed event brings no placement of its own, so the one stored by ShowRewardedVideo is
    // reported.
    events.RewardedVideoAdClosed = [this, alive] {
        if (alive.expired()) return;
        GameLogger::Log(fmt::format("AdsManager.RewardedVideoAdClosedEvent {0}", ToString(lastAdsPlacementName)));
        NotRewarded(lastAdsPlacementName);
    };
    events.RewardedVideoAdShowFailed = [this, alive] {
        if (alive.expired()) return;
        GameLogger::Log(fmt::format("AdsManager.RewardedVideoAdShowFailedEvent {0}", ToString(lastAdsPlacementName)));
    };
    events.RewardedVideoAdRewarded = guarded(&AdsManager::OnRewarded);
    events.OfferwallOpened = [this, alive] {
        if (!alive.expired()) NotRewarded(lastAdsPlacementName);
    };
    events.OfferwallClosed = [alive] {
        if (!alive.expired()) HideMainPreloader();
    };
    events.OfferwallShowFailed = [alive] {
        if (!alive.expired()) HideMainPreloader();
    };
    _service->SetEvents(std::move(events));
}

void AdsManager::ApplicationOnPaused(bool paused) {
    if (_service) _service->OnApplicationPause(paused);
}

void AdsManager::ShowRewardedVideo(AdsPlacementName placement) {
    RewardedShown = true;
    // Stored before the service is called, since its callbacks read this value.
    lastAdsPlacementName = placement;
    GameLogger::Log("AdsManager.ShowRewardedVideo");
    if (!isEnabled || !_service || !_service->IsRewardedVideoAvailable()) {
        NotRewarded(placement);
        return;
    }
    _service->ShowRewardedVideo(std::string(ToString(placement)));
}

void AdsManager::SetRewardContext(const std::string& bookId, const std::string& chapterId) {
    if (_service) _service->SetRewardContext(bookId, chapterId);
}

void AdsManager::ShowOfferwall() {
    AnalyticsHelper::SendCustomEvent("offerwall_click", nullptr, nullptr);
    GameLogger::Log("ShowOfferwall: " + (_offerwallApp ? _offerwallApp() : std::string()));
    if (!isEnabled || !_service) {
        GameLogger::LogWarning("AdsManager.ShowOfferwall: ads are not enabled");
        // No offerwall opens on this path, so no closed or failed event would come to hide the
        // preloader.
        HideMainPreloader();
        return;
    }
    _service->ShowOfferwall();
}

void AdsManager::NotRewarded(AdsPlacementName placement) {
    GameLogger::Log("AdsManager.RewardedVideo not available or closed");
    // Cleared before the event, so listeners already see the flag as false.
    RewardedShown = false;
    RewardedNotAvailableOrClosed.Invoke(placement);
}

void AdsManager::OnRewarded(const std::string& placementName, int amount) {
    const std::optional<AdsPlacementName> placement = ParseAdsPlacementName(placementName);
    // Done before the placement is checked, so that an unknown name does not leave the loader on
    // screen.
    HideWebRequestLoader();
    if (!placement) {
        GameLogger::LogError(fmt::format("AdsManager: a reward for an unknown placement \"{0}\"", placementName));
        return;
    }
    const AdsPlacementName paid = *placement;
    const bool daily = IsDailyPlacement(paid);
    // Only daily placements and another_gems are paid here; any other known placement ends without
    // crystals or events.
    if (!daily && paid != AdsPlacementName::another_gems) return;
    if (daily) PlayerManager::Instance().RemoveDailyAds(std::string(ToString(paid)));
    RewardPaid.Invoke(paid);

    IAdsRewardPopups* popups = Platform::Scene::Current().FindObjectOfType<IAdsRewardPopups>();
    std::weak_ptr<bool> alive = _alive;
    // Captures amount by value because the popup may call it after OnRewarded has returned. With
    // amount 5, the player gets 5 crystals from the popup's callback, or immediately when there is
    // no popup.
    auto credit = [amount] { PlayerManager::Instance().IncrementCrystals(amount, CurrencyAccrualType::RewardedAds); };
    if (popups == nullptr) {
        GameLogger::LogWarning("AdsManager: no reward popup in the scene; the reward is credited at once");
        credit();
        WasRewarded.Invoke(paid);
        return;
    }
    popups->AdsRewardPopupOpen(amount, [this, alive, popups, paid, daily, credit] {
        if (alive.expired()) return;
        credit();
        // WasRewarded follows the credit in both branches, so listeners see the new balance; a
        // daily reward closes the popup before the event, another_gems after it.
        if (daily) {
            popups->RewardPopupClose();
            WasRewarded.Invoke(paid);
        } else {
            WasRewarded.Invoke(paid);
            popups->RewardPopupClose();
        }
    });
}

}  // namespace Quillon::Game
