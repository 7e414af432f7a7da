/*
 * Adds picture assets to a view tree's texture source and remembers the paths that succeeded. The
 * other loading methods end in Ensure, which does the work; they only find the source or turn its
 * answer into a key. The memory belongs to one source at a time and is dropped when a different
 * one is passed.
 */
#include "ui/reading/picture_loader.h"

#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/image_view.h"
#include "platform/texture_source.h"
#include "platform/view_tree.h"

namespace Quillon::Game {

bool PictureLoader::Ensure(Platform::ITextureSource* textures, std::string_view path) {
    // Returns before the source comparison, so a null source does not wipe what is remembered.
    if (path.empty() || textures == nullptr) return false;
    if (textures != _textures) {
        // Another picture source knows none of what this loader added to the last one.
        _textures = textures;
        _loaded.clear();
        // The first source already counts as a change: _textures starts null, so the count goes
        // from 0 to 1.
        ++_generation;
    }
    if (_loaded.find(path) != _loaded.end()) return true;
    auto asset = Core::ObjectLoader::LoadResource<Core::PictureAsset>(path);
    if (!asset) {
        Core::GameLogger::LogError(fmt::format("PictureLoader: no picture \"{}\"", path));
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(asset->bytes.data());
    if (!textures->AddPicture(path, std::span<const std::uint8_t>(bytes, asset->bytes.size()))) {
        Core::GameLogger::LogError(fmt::format("PictureLoader: the picture \"{}\" cannot be read", asset->name));
        return false;
    }
    // Reached only after both steps succeeded, so a failed path is tried again on the next call.
    _loaded.emplace(path);
    return true;
}

bool PictureLoader::EnsureFor(const Platform::ImageView& view, std::string_view path) {
    Platform::ViewTree* tree = view.Tree();
    return Ensure(tree != nullptr ? tree->Textures() : nullptr, path);
}

std::string PictureLoader::Load(Platform::ITextureSource* textures, std::string_view path) {
    return Ensure(textures, path) ? std::string(path) : std::string();
}

std::string PictureLoader::LoadFor(const Platform::ImageView& view, std::string_view path) {
    return EnsureFor(view, path) ? std::string(path) : std::string();
}

bool PictureLoader::AddsToSourceOf(const Platform::ImageView& view) const noexcept {
    const Platform::ViewTree* tree = view.Tree();
    // The null test matters before any load: _textures is null then, and two nulls would compare
    // equal.
    return tree != nullptr && tree->Textures() != nullptr && tree->Textures() == _textures;
}

void SetPictureOrHide(Platform::ImageView& view, std::string_view key) {
    view.SetPicture(std::string(key));
    view.SetVisible(!key.empty());
}

}  // namespace Quillon::Game
