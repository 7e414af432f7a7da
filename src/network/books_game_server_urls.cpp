/*
 * Joins the current game manager's server address and a relative endpoint path into one request
 * address, looked up anew on each call.
 */
#include "network/books_game_server_urls.h"

#include <fmt/format.h>

#include "app/game_manager.h"

namespace Quillon::Game {

std::string BooksGameServerUrls::GetDestination(std::string_view path) {
    const GameManager* manager = GameManager::Instance();
    const std::string_view server = manager != nullptr ? std::string_view(manager->GetServerUrl()) : std::string_view();
    return fmt::format("{0}/{1}", server, path);
}

}  // namespace Quillon::Game
