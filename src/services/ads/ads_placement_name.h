#pragma once
// The placements of rewarded videos: the five daily videos of the rewards window and the extra
// video offered at a chapter's end. The text sent to the ad service is the member's name; a name
// coming back with a reward is read without regard to case.

#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class AdsPlacementName : int {
    daily_gems_0 = 0,
    daily_gems_1 = 1,
    daily_gems_2 = 2,
    daily_gems_3 = 3,
    daily_gems_4 = 4,
    another_gems = 5,
};

std::string_view ToString(AdsPlacementName placement) noexcept;
// Nothing for a text that names no placement.
std::optional<AdsPlacementName> ParseAdsPlacementName(std::string_view text) noexcept;
// daily_gems_0 ... daily_gems_4.
bool IsDailyPlacement(AdsPlacementName placement) noexcept;

}  // namespace Quillon::Game
