/*
 * Records and logs each failed required lookup, so a controller can carry on and later list what
 * was absent.
 */
#include "ui/windows/view_binding.h"

#include <fmt/format.h>

#include "core/game_logger.h"

namespace Quillon::Game {

void ViewBinding::Report(std::string_view path, bool wrongType) {
    _missing.emplace_back(path);
    // An empty path would leave the log line without a location, so the view's name stands in.
    const std::string where = _root->Path().empty() ? _root->Name() : _root->Path();
    Core::GameLogger::LogError(fmt::format("{}: the layout \"{}\" {} \"{}\"", _owner, where,
                                           wrongType ? "has a view of another type at" : "has no view", path));
}

}  // namespace Quillon::Game
