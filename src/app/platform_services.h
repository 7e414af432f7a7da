#pragma once
// The platform services the game's managers reach without being handed them: the stored
// settings and the HTTP client. Start-up installs the real ones (the SQLite store in the data
// folder, the client the frame loop polls); tests install their own and Reset() afterwards.
//
// Until a store is installed, settings live in an in-memory store with the same rules, so a
// manager used before start-up (or by a tool) still reads and writes consistently. The HTTP
// client is made on first use when none was installed; someone must still poll it (the frame
// loop's poller calls PollHttp()), or its requests never complete.
//
// Main thread only.

#include <memory>

#include "platform/net/http_client.h"
#include "platform/services/settings_store.h"

namespace Quillon::Game {

class PlatformServices {
public:
    static Platform::ISettingsStore& Settings();
    static void SetSettings(std::shared_ptr<Platform::ISettingsStore> settings);

    static Platform::HttpClient& Http();
    static void SetHttp(std::shared_ptr<Platform::HttpClient> http);
    // Moves the HTTP client's transfers on and runs their completions (once a frame).
    static void PollHttp();

    // Forgets everything installed (tests).
    static void Reset();
};

}  // namespace Quillon::Game
