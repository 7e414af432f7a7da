/*
 * Converts between error codes and their names through one table, using the code as the index in
 * one direction and a linear search in the other.
 */
#include "bundles/bundles_error.h"

#include <array>

namespace Quillon::BooksBundlesSystem {

namespace {

// The position is the enum value, so a new member needs its name at the matching index and a
// larger array size. Index 7, for example, must stay the name of UpdateBundlesList_NetworkError.
constexpr std::array<std::string_view, 14> kNames = {
    "LoadBundles_BundleListJsonNullOrEmpty",
    "LoadBundles_BookBundleDataNullOrEmpty",
    "LoadBundles_ChapterBundleDataNullOrEmpty",
    "LoadBundles_UnexpectedError",
    "MakeBundlesList_BundleDownloadingError",
    "MakeBundlesList_BundleIsNull",
    "MakeBundlesList_UnexpectedError",
    "UpdateBundlesList_NetworkError",
    "UpdateBundlesList_WriteBundlesListError",
    "UpdateBundlesList_UnexpectedError",
    "GetInfoVersion_NetworkError",
    "GetInfoVersion_UnexpectedError",
    "BundlesRequest_ArgumentsError",
    "MakeBundlesList_LoadError",
};

}  // namespace

std::string_view BundlesErrorName(BundlesError error) noexcept {
    const auto value = static_cast<std::int32_t>(error);
    // A cast can produce a value outside the enum, such as -1 or 14; it must not reach the index
    // below.
    if (value < 0 || value >= static_cast<std::int32_t>(kNames.size())) return {};
    return kNames[static_cast<std::size_t>(value)];
}

std::optional<BundlesError> BundlesErrorFromName(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<BundlesError>(i);
    return std::nullopt;
}

}  // namespace Quillon::BooksBundlesSystem
