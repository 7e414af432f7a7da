#pragma once
// The platform's advertising identifier and whether the player allows tracking by it.
//
// A request answers later, through the callback, with (identifier, tracking enabled, error
// text); a provider that cannot even start throws, and the caller reports that. This desktop
// platform has no advertising identifier: the installed provider answers an empty identifier
// with tracking disabled and says why, which the game sends as a refusal ("denied"). A provider
// that knows one (a test, a device build) is installed with Set().

#include <functional>
#include <memory>
#include <string>

namespace Quillon::Game {

class IAdvertisingIdProvider {
public:
    using Answer = std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;
    virtual ~IAdvertisingIdProvider() = default;
    virtual void RequestAdvertisingId(Answer answer) = 0;
};

// What a desktop has: no identifier, no tracking.
class DesktopAdvertisingIdProvider final : public IAdvertisingIdProvider {
public:
    void RequestAdvertisingId(Answer answer) override;
};

class AdvertisingIdProvider {
public:
    // The installed provider (the desktop one until another is set).
    static IAdvertisingIdProvider& Get();
    // nullptr goes back to the desktop provider.
    static void Set(std::shared_ptr<IAdvertisingIdProvider> provider);
};

}  // namespace Quillon::Game
