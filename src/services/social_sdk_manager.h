#pragma once
// The social SDK: app activation and the deferred deep link of the ad that brought the player.
//
// SocialSdkManager starts the SDK (Initialize): once initialized it activates the app, marks the
// SDK initialized (wasInit), allows advertiser tracking and asks for the deferred app link. An
// answer with a target URL stores it as AdsLink (the stored setting "facebook_link") and sets
// LinksChecked; an answer without one asks for the app link, whose raw answer is logged as an
// error line "GetLinkCallback : ...", whose target (if any) is stored, and LinksChecked is set.
// Start-up waits frame by frame for LinksChecked.
//
// This machine's SDK (DesktopSocialSdk) answers on a later frame; its deferred link is the one the
// install was started with (`--deep-link URL`), and its app events are written, one JSON line
// each, to "social_sdk.jsonl" in the data folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quillon::Platform {
class ISettingsStore;
class Scheduler;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class JsonLinesAnalyticsFile;

class ISocialSdk {
public:
    using LinkAnswer = std::function<void(const std::string& rawResult, const std::string& targetUrl)>;
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;
    // Throws when the event cannot be recorded.
    virtual void LogAppEvent(const std::string& eventName) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void FetchDeferredAppLinkData(LinkAnswer answer) = 0;
    virtual void GetAppLink(LinkAnswer answer) = 0;
};

class DesktopSocialSdk final : public ISocialSdk {
public:
    // `eventsFile` empty: the events are only logged.
    DesktopSocialSdk(Platform::Scheduler& scheduler, std::filesystem::path eventsFile,
                     std::optional<std::string> deferredLink);
    ~DesktopSocialSdk() override;

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitialized) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& eventName) override;
    void SetAdvertiserTrackingEnabled(bool enabled) override { _trackingEnabled = enabled; }
    void FetchDeferredAppLinkData(LinkAnswer answer) override;
    void GetAppLink(LinkAnswer answer) override;

    bool TrackingEnabled() const noexcept { return _trackingEnabled; }
    int Activations() const noexcept { return _activations; }

private:
    Platform::Scheduler& _scheduler;
    std::unique_ptr<JsonLinesAnalyticsFile> _events;
    std::optional<std::string> _deferredLink;
    bool _initialized = false;
    bool _trackingEnabled = false;
    int _activations = 0;
};

class SocialSdkManager {
public:
    static constexpr const char* kAdsLinkKey = "facebook_link";

    SocialSdkManager(std::shared_ptr<ISocialSdk> sdk, std::shared_ptr<Platform::ISettingsStore> settings);

    void Initialize();
    // On resume, and only after a first initialization: activates the app (or initializes again).
    void OnApplicationPause(bool paused);

    bool WasInit() const noexcept { return _wasInit; }
    bool LinksChecked() const noexcept { return _linksChecked; }
    std::string AdsLink() const;

private:
    void OnInitialized();
    void ActivateApp();
    void StoreLink(const std::string& url);

    std::shared_ptr<ISocialSdk> _sdk;
    std::shared_ptr<Platform::ISettingsStore> _settings;
    bool _wasInit = false;
    bool _linksChecked = false;
    bool _initializeCalled = false;
};

}  // namespace Quillon::Game
