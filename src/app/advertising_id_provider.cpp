/*
 * Keeps one provider per process in a function-local static; Get fills it with the desktop
 * provider whenever it is empty.
 */
#include "app/advertising_id_provider.h"

namespace Quillon::Game {

namespace {

std::shared_ptr<IAdvertisingIdProvider>& Installed() {
    static std::shared_ptr<IAdvertisingIdProvider> provider;
    return provider;
}

}  // namespace

void DesktopAdvertisingIdProvider::RequestAdvertisingId(Answer answer) {
    if (answer) answer("", false, "this platform has no advertising identifier");
}

IAdvertisingIdProvider& AdvertisingIdProvider::Get() {
    auto& provider = Installed();
    if (!provider) provider = std::make_shared<DesktopAdvertisingIdProvider>();
    return *provider;
}

// Releases the old provider, so a reference kept from an earlier Get needs another owner to stay
// valid.
void AdvertisingIdProvider::Set(std::shared_ptr<IAdvertisingIdProvider> provider) { Installed() = std::move(provider); }

}  // namespace Quillon::Game
