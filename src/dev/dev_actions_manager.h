#pragma once
// The developer panel's two server buttons (`DevActionsManager`, a process-wide singleton):
// ClearServerData() asks the game server to clear the player's data and quits the application on
// Success (nothing happens otherwise); RequestResource() asks the server for test resources and
// on Success refreshes the player's balances from the server. Each answer is logged.

#include "platform/singleton.h"

#include <functional>

namespace Quillon::Dev {

class DevActionsManager final : public Platform::SimpleSingletone<DevActionsManager> {
public:
    // How the application quits (the game's own quit); without one a cleared account only logs.
    void SetQuit(std::function<void()> quit) { _quit = std::move(quit); }

    void ClearServerData();
    void RequestResource();

private:
    friend class Platform::SimpleSingletone<DevActionsManager>;
    DevActionsManager() = default;

    std::function<void()> _quit;
};

}  // namespace Quillon::Dev
