#pragma once
// Where the catalogue lives: addresses on the content server, names in local storage, and the
// asset names other parts of the game look bundles up by.
//
// The base address of the bundle area is set outside the code (build-time settings); none is
// built in. Bundle names may contain "/" and are appended as they stand.

#include <string>
#include <string_view>

namespace Quillon::BooksBundlesSystem {

inline constexpr std::string_view kPlatformFolder = "android";
inline constexpr std::string_view kInfoVersionFileName = "info_version.json";
inline constexpr std::string_view kInfoVersionKey = "current_version_android";
// The downloaded bundle list, stored verbatim in the persistent data folder.
inline constexpr std::string_view kBundlesListFileName = "bundles_list.json";
// The integer setting that holds the stored list's version; it reads -1 when never written.
inline constexpr std::string_view kBundlesListVersionKey = "bundles_list_version";
inline constexpr int kNoBundlesListVersion = -1;

// Asset names (each is also the name of the bundle that holds it).
inline constexpr std::string_view kBooksListAssetName = "stories_list";
inline constexpr std::string_view kGameConfigAssetName = "config";
inline constexpr std::string_view kUiLocalizationAssetName = "localization/ui_localization";
inline constexpr std::string_view kLibraryLocalizationAssetName = "localization/library_localization";

// base + "/info_version.json"
std::string InfoVersionUrl(std::string_view base);
// base + "/android/" + target
std::string GetPlatformUrl(std::string_view base, std::string_view target);
// base + "/android/bundles_list.json"
std::string BundlesListUrl(std::string_view base);
// base + "/android/" + the bundle's name in lower case
std::string BundleUrl(std::string_view base, std::string_view bundleName);

}  // namespace Quillon::BooksBundlesSystem
