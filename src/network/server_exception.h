#pragma once
// An error that carries only a message: what the game-server client hands the crash reporter
// about a bad status or an unexpected result. It is recorded, never thrown across a boundary.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillon::Game {

class ServerException : public std::runtime_error {
public:
    static constexpr std::string_view TypeName = "ServerException";
    explicit ServerException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Quillon::Game
