/*
 * Tells whether a social account is linked and formats the log line, whose numbered placeholders
 * print the last argument first.
 */
#include "core/player_entity.h"

#include <fmt/format.h>

namespace Quillon::Core {

bool PlayerEntity::IsUserLinkSocial() const { return !FacebookId.empty() || !GoogleId.empty() || !AppleId.empty(); }

std::string PlayerEntity::ToString() const {
    return fmt::format("Id={3};Keys={0};Crystals={1};LastHistoryId={2};", Keys, Crystals, LastBookId, UserId);
}

}  // namespace Quillon::Core
