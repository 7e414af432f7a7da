#pragma once
// Assets by path: downloaded content first (looked up by the name in lower case, the way bundles
// are named), then the built-in resources (by the name with its case unchanged).

#include "core/assets.h"
#include "core/game_logger.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace Quillon::Core {

class ObjectLoader {
public:
    // The bundle cache, once the bundle manager exists; nullptr for none.
    static void SetDownloadedAssets(std::shared_ptr<IAssetProvider> provider);
    // The application's built-in resources; nullptr for none.
    static void SetBuiltInResources(std::shared_ptr<IAssetProvider> provider);
    static std::shared_ptr<IAssetProvider> DownloadedAssets();
    static std::shared_ptr<IAssetProvider> BuiltInResources();

    // T is an asset type with `static constexpr AssetKind Kind` and `static FromData(AssetData)`
    // (TextAsset, PictureAsset, SoundAsset, ...). Answers nullptr when neither provider has it.
    template <typename T>
    static std::shared_ptr<const T> LoadResource(std::string_view fullAssetName) {
        try {
            if (auto data = Find(fullAssetName, T::Kind)) return T::FromData(std::move(*data));
        } catch (const std::exception& e) {
            GameLogger::LogError("ObjectLoader.LoadResource: error name=" + std::string(fullAssetName), e);
        }
        return nullptr;
    }

    static std::string ToLower(std::string_view text);

private:
    static std::optional<AssetData> Find(std::string_view fullAssetName, AssetKind kind);
};

}  // namespace Quillon::Core
