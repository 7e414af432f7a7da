/*
 * Joins the base address, the platform folder and a file or bundle name with single slashes. The
 * base must come without a trailing slash, because nothing trims it.
 */
#include "bundles/bundles_addresses.h"

#include "core/object_loader.h"

namespace Quillon::BooksBundlesSystem {

std::string InfoVersionUrl(std::string_view base) { return std::string(base) + "/" + std::string(kInfoVersionFileName); }

std::string GetPlatformUrl(std::string_view base, std::string_view target) {
    return std::string(base) + "/" + std::string(kPlatformFolder) + "/" + std::string(target);
}

std::string BundlesListUrl(std::string_view base) { return GetPlatformUrl(base, kBundlesListFileName); }

std::string BundleUrl(std::string_view base, std::string_view bundleName) {
    // Only the bundle name is lowered; the base keeps its case.
    return GetPlatformUrl(base, Core::ObjectLoader::ToLower(bundleName));
}

}  // namespace Quillon::BooksBundlesSystem
