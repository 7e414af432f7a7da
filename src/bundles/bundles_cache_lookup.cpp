/*
 * Forwards asset questions to the bundle manager through a plain pointer that does not own it.
 * Detach sets that pointer to null, so each method tests it first and answers nothing, null or
 * false, which lets other holders keep the lookup after the manager has gone.
 */
#include "bundles/bundles_cache_lookup.h"

#include "bundles/bundles_list_manager.h"

namespace Quillon::BooksBundlesSystem {

std::optional<Core::AssetData> BundlesCacheLookup::FindAsset(std::string_view name, Core::AssetKind kind) {
    if (_manager == nullptr) return std::nullopt;
    return _manager->FindAsset(name, kind);
}

std::shared_ptr<const Core::TextAsset> BundlesCacheLookup::FindLocalizationAssetFromCache(std::string_view bookName,
                                                                                        std::string_view language) {
    if (_manager == nullptr) return nullptr;
    return _manager->FindLocalizationAssetFromCache<Core::TextAsset>(bookName, language);
}

bool BundlesCacheLookup::AssetExist(std::string_view assetName) {
    return _manager != nullptr && _manager->AssetExist(assetName);
}

}  // namespace Quillon::BooksBundlesSystem
