#pragma once
// What the localization tables need from the bundle manager: the fallback lookup of a book's
// table among the open bundles, and whether a bundle is open. The bundle manager implements it
// and installs itself with LocalizationManager::SetBundleLookup.

#include "core/assets.h"

#include <memory>
#include <string_view>

namespace Quillon::Core {

class ILocalizationBundleLookup {
public:
    virtual ~ILocalizationBundleLookup() = default;
    // A cached localization table of `bookName` for `language` (the open bundles whose names
    // contain "localization" and the book name), or nullptr.
    virtual std::shared_ptr<const TextAsset> FindLocalizationAssetFromCache(std::string_view bookName,
                                                                            std::string_view language) = 0;
    // Whether a bundle of that (lower-case) name is open.
    virtual bool AssetExist(std::string_view assetName) = 0;
};

}  // namespace Quillon::Core
