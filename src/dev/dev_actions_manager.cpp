/*
 * Sends two developer requests to the game server's data provider and handles the answers in
 * callbacks, where only Success leads to a further step.
 */
#include "dev/dev_actions_manager.h"

#include "core/game_logger.h"
#include "network/client_result.h"
#include "network/game_server_data_provider.h"
#include "player/player_manager.h"

#include <fmt/format.h>

namespace Quillon::Dev {

using Game::ClientResult;

void DevActionsManager::ClearServerData() {
    // The callback reads _quit when the answer arrives, so a quit function set after the request
    // was sent still counts.
    Game::GameServerDataProvider::Instance().ClearServerData([this](ClientResult result) {
        Core::GameLogger::Log(fmt::format("DevActionsManager.ClearServerData: {}", Game::ToString(result)));
        if (result != ClientResult::Success) return;
        if (_quit) _quit();
        else Core::GameLogger::LogWarning("DevActionsManager.ClearServerData: no way to quit is set");
    });
}

void DevActionsManager::RequestResource() {
    Game::GameServerDataProvider::Instance().RequestResources([](ClientResult result) {
        Core::GameLogger::Log(fmt::format("DevActionsManager.RequestResource: {}", Game::ToString(result)));
        if (result != ClientResult::Success) return;
        // The first callback is empty, so refreshed balances leave no log line from here; the
        // second one only logs.
        Game::PlayerManager::Instance().CheckCurrency([] {}, [] {
            Core::GameLogger::LogWarning("DevActionsManager.RequestResource: the balances could not be refreshed");
        });
    });
}

}  // namespace Quillon::Dev
