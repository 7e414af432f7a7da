#pragma once
// Assets by path: the kinds the game loads, and the providers that hold them.
// Downloaded content (the bundle cache) is one provider, the application's built-in resources
// another; ObjectLoader asks them in that order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "core/relative_name.h"

namespace Quillon::Core {

enum class AssetKind : std::uint8_t { Text, Picture, Sound, CharacterPreset };

std::string_view AssetKindName(AssetKind kind);

// The raw bytes of one asset, as a provider holds it.
struct AssetData {
    std::string name;   // the name it was found under
    AssetKind kind = AssetKind::Text;
    std::string bytes;  // file contents (UTF-8 text for Text assets)
};

class IAssetProvider {
public:
    virtual ~IAssetProvider() = default;
    // The asset of that kind under that exact name, or nothing.
    virtual std::optional<AssetData> FindAsset(std::string_view name, AssetKind kind) = 0;
};

// A text resource (a JSON table, a scenario, a configuration).
struct TextAsset {
    static constexpr AssetKind Kind = AssetKind::Text;
    std::string name;
    std::string text;
    static std::shared_ptr<const TextAsset> FromData(AssetData data) {
        return std::make_shared<const TextAsset>(TextAsset{std::move(data.name), std::move(data.bytes)});
    }
};

// Encoded picture bytes (PNG); the platform layer decodes them.
struct PictureAsset {
    static constexpr AssetKind Kind = AssetKind::Picture;
    std::string name;
    std::string bytes;
    static std::shared_ptr<const PictureAsset> FromData(AssetData data) {
        return std::make_shared<const PictureAsset>(PictureAsset{std::move(data.name), std::move(data.bytes)});
    }
};

// Encoded sound bytes (OGG or WAV); the platform layer decodes them.
struct SoundAsset {
    static constexpr AssetKind Kind = AssetKind::Sound;
    std::string name;
    std::string bytes;
    static std::shared_ptr<const SoundAsset> FromData(AssetData data) {
        return std::make_shared<const SoundAsset>(SoundAsset{std::move(data.name), std::move(data.bytes)});
    }
};

// Built-in resources: files under a folder, found by name plus the kind's file endings
// (Text: .json, .txt or none; Picture: .png, .jpg; Sound: .ogg, .wav; CharacterPreset: .json).
class FolderAssetProvider final : public IAssetProvider {
public:
    explicit FolderAssetProvider(std::string root);
    std::optional<AssetData> FindAsset(std::string_view name, AssetKind kind) override;
    const std::string& Root() const { return _root; }

private:
    std::string _root;
};

// Several providers asked in order: the first that has an asset answers.
class LayeredAssetProvider final : public IAssetProvider {
public:
    explicit LayeredAssetProvider(std::vector<std::shared_ptr<IAssetProvider>> layers) : _layers(std::move(layers)) {}
    std::optional<AssetData> FindAsset(std::string_view name, AssetKind kind) override {
        for (const auto& layer : _layers)
            if (auto found = layer->FindAsset(name, kind)) return found;
        return std::nullopt;
    }

private:
    std::vector<std::shared_ptr<IAssetProvider>> _layers;
};

}  // namespace Quillon::Core
