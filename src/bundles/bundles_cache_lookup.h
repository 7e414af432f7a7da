#pragma once
// The bundle manager as the rest of the game asks it for assets: ObjectLoader's downloaded
// assets (GetAssetFromCache, then the built-in resources) and LocalizationManager's lookups of a
// book's cached table (FindLocalizationAssetFromCache, AssetExist). The manager installs one when
// it comes into being and removes it when it goes; a lookup that outlives its manager answers
// nothing.

#include <memory>
#include <optional>
#include <string_view>

#include "core/assets.h"
#include "core/localization_bundle_lookup.h"

namespace Quillon::BooksBundlesSystem {

class BundlesListManager;

class BundlesCacheLookup final : public Core::IAssetProvider, public Core::ILocalizationBundleLookup {
public:
    explicit BundlesCacheLookup(BundlesListManager& manager) : _manager(&manager) {}

    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override;
    std::shared_ptr<const Core::TextAsset> FindLocalizationAssetFromCache(std::string_view bookName,
                                                                          std::string_view language) override;
    bool AssetExist(std::string_view assetName) override;

    // The manager is going: from now on nothing is found.
    void Detach() noexcept { _manager = nullptr; }

private:
    BundlesListManager* _manager;
};

}  // namespace Quillon::BooksBundlesSystem
