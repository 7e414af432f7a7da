/*
 * Keeps one settings store and one HTTP client in shared static state, and makes a default for
 * either on first request when none is installed.
 */
#include "app/platform_services.h"

#include "platform/services/memory_settings_store.h"

namespace Quillon::Game {

namespace {

struct Installed {
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<Platform::HttpClient> http;
};

// Built on the first call, so other static objects may use it whatever their initialisation order.
Installed& State() {
    static Installed installed;
    return installed;
}

}  // namespace

// SetSettings and Reset may destroy the store behind this reference, so fetch it anew instead of
// keeping it.
Platform::ISettingsStore& PlatformServices::Settings() {
    Installed& state = State();
    if (!state.settings) state.settings = std::make_shared<Platform::MemorySettingsStore>();
    return *state.settings;
}

void PlatformServices::SetSettings(std::shared_ptr<Platform::ISettingsStore> settings) {
    State().settings = std::move(settings);
}

Platform::HttpClient& PlatformServices::Http() {
    Installed& state = State();
    if (!state.http) state.http = std::make_shared<Platform::HttpClient>();
    return *state.http;
}

void PlatformServices::SetHttp(std::shared_ptr<Platform::HttpClient> http) { State().http = std::move(http); }

void PlatformServices::PollHttp() {
    if (State().http) State().http->Poll();
}

void PlatformServices::Reset() {
    Installed& state = State();
    state.http.reset();
    state.settings.reset();
}

}  // namespace Quillon::Game
