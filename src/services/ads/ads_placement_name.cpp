/*
 * Converts rewarded-video placements to text and back through one name table, in which a name's
 * index is the placement's enum value.
 */
#include "services/ads/ads_placement_name.h"

#include <array>
#include <cctype>

namespace Quillon::Game {

namespace {

// The order must match the enum's values 0 to 5: index 3 is daily_gems_3 both when written and
// when parsed.
constexpr std::array<std::string_view, 6> kNames{"daily_gems_0", "daily_gems_1", "daily_gems_2",
                                                 "daily_gems_3", "daily_gems_4", "another_gems"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view ToString(AdsPlacementName placement) noexcept {
    // A negative value cast to size_t becomes huge, so the one bound check below catches it as
    // well as values above 5.
    const auto index = static_cast<std::size_t>(placement);
    return index < kNames.size() ? kNames[index] : std::string_view("unknown");
}

std::optional<AdsPlacementName> ParseAdsPlacementName(std::string_view text) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(text, kNames[i])) return static_cast<AdsPlacementName>(i);
    return std::nullopt;
}

bool IsDailyPlacement(AdsPlacementName placement) noexcept {
    return placement >= AdsPlacementName::daily_gems_0 && placement <= AdsPlacementName::daily_gems_4;
}

}  // namespace Quillon::Game
