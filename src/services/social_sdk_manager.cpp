/*
 * Answers the social SDK's calls locally and drives them through a chain of callbacks.
 * DesktopSocialSdk defers Init and both link requests with NextFrame, so those calls return before
 * their answers arrive. SocialSdkManager continues in OnInitialized, where either link answer ends
 * by setting _linksChecked, the flag start-up waits for. The stored link lives in the settings
 * rather than in a member, so AdsLink also gives a link saved by an earlier run.
 */
#include "services/social_sdk_manager.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/scheduler.h"
#include "platform/services/settings_store.h"
#include "services/json_lines_analytics_file.h"

namespace Quillon::Game {

using Core::GameLogger;

// ---------------------------------------------------------------- this machine's SDK

DesktopSocialSdk::DesktopSocialSdk(Platform::Scheduler& scheduler, std::filesystem::path eventsFile,
                                   std::optional<std::string> deferredLink)
    : _scheduler(scheduler), _deferredLink(std::move(deferredLink)) {
    if (!eventsFile.empty()) _events = std::make_unique<JsonLinesAnalyticsFile>(std::move(eventsFile));
}

DesktopSocialSdk::~DesktopSocialSdk() = default;

// The flag is set before the callback runs, so code called from it already sees IsInitialized() as
// true.
void DesktopSocialSdk::Init(std::function<void()> onInitialized) {
    _scheduler.NextFrame([this, onInitialized = std::move(onInitialized)] {
        _initialized = true;
        if (onInitialized) onInitialized();
    });
}

void DesktopSocialSdk::ActivateApp() { ++_activations; }

void DesktopSocialSdk::LogAppEvent(const std::string& eventName) {
    if (_events) _events->Append(eventName, nullptr);
}

void DesktopSocialSdk::FetchDeferredAppLinkData(LinkAnswer answer) {
    _scheduler.NextFrame([this, answer = std::move(answer)] {
        const std::string url = _deferredLink.value_or("");
        answer(url.empty() ? "{}" : fmt::format("{{\"target_url\":\"{}\"}}", url), url);
    });
}

void DesktopSocialSdk::GetAppLink(LinkAnswer answer) {
    // An install without an ad link has no app link either.
    _scheduler.NextFrame([answer = std::move(answer)] { answer("{\"url\":\"\"}", ""); });
}

// ---------------------------------------------------------------- the manager

SocialSdkManager::SocialSdkManager(std::shared_ptr<ISocialSdk> sdk, std::shared_ptr<Platform::ISettingsStore> settings)
    : _sdk(std::move(sdk)), _settings(std::move(settings)) {}

std::string SocialSdkManager::AdsLink() const { return _settings ? _settings->GetString(kAdsLinkKey) : std::string(); }

// Without a settings store the link is dropped, and AdsLink then returns an empty string.
void SocialSdkManager::StoreLink(const std::string& url) {
    if (_settings) _settings->SetString(kAdsLinkKey, url);
}

void SocialSdkManager::Initialize() {
    GameLogger::Log("[Quillon] SocialSdkManager.Initialize");
    _initializeCalled = true;
    try {
        if (_sdk->IsInitialized()) ActivateApp();
        else _sdk->Init([this] { OnInitialized(); });
    } catch (const std::exception& e) {
        GameLogger::LogError("SocialSdkManager.Initialize", e);
    }
}

void SocialSdkManager::OnInitialized() {
    ActivateApp();
    _wasInit = true;
    _sdk->SetAdvertiserTrackingEnabled(true);
    _sdk->FetchDeferredAppLinkData([this](const std::string&, const std::string& targetUrl) {
        if (!targetUrl.empty()) {
            StoreLink(targetUrl);
            // Set only after the link is stored, so whoever sees LinksChecked can read AdsLink at
            // once.
            _linksChecked = true;
            return;
        }
        _sdk->GetAppLink([this](const std::string& rawResult, const std::string& url) {
            GameLogger::LogError("GetLinkCallback : " + rawResult);
            if (!url.empty()) StoreLink(url);
            // Set even when there is no link, otherwise start-up would keep waiting.
            _linksChecked = true;
        });
    });
}

void SocialSdkManager::ActivateApp() {
    if (!_wasInit) return;
    _sdk->ActivateApp();
    // Recording the event may throw. It is caught here so that a failed write does not stop the
    // rest of initialization or the resume.
    try {
        _sdk->LogAppEvent("fb_mobile_activate_app");
    } catch (const std::exception& e) {
        GameLogger::LogError("Critical error in call FB.LogAppEvent ActivatedApp", e);
    }
}

void SocialSdkManager::OnApplicationPause(bool paused) {
    if (paused || !_initializeCalled) return;
    if (_sdk->IsInitialized()) ActivateApp();
    else _sdk->Init([this] { OnInitialized(); });
}

}  // namespace Quillon::Game
