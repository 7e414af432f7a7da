#pragma once
// Pictures of the story (backgrounds, items, photos, the layers of a character preset) arrive as
// assets by path: a downloaded bundle first, then the built-in resources (ObjectLoader). A view
// shows a picture by a key of the view tree's picture source, so an asset is decoded into that
// source once, under its own path, and shown by that path afterwards.
//
// A PictureLoader remembers which paths it has added to which picture source, so a figure that
// changes faces line after line decodes each face once. A path that cannot be found is not
// remembered (its bundle may arrive later) and answers "".

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/string_helper.h"

namespace Quillon::Platform {
class ITextureSource;
class ImageView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class PictureLoader {
public:
    // The key under which the picture at `path` is shown, or "" when `path` is empty, there is no
    // picture source, or no provider has a readable picture there (logged).
    std::string Load(Platform::ITextureSource* textures, std::string_view path);
    // Load() into the picture source of the view's tree.
    std::string LoadFor(const Platform::ImageView& view, std::string_view path);
    // Load() without making the key: whether the picture is in the source now (its key is then
    // `path`).
    bool Ensure(Platform::ITextureSource* textures, std::string_view path);
    bool EnsureFor(const Platform::ImageView& view, std::string_view path);

    std::size_t LoadedCount() const noexcept { return _loaded.size(); }
    // A count that changes whenever the loader forgets what it added (another picture source
    // came): a path it loaded under one count is still in the source while the count stays.
    std::uint64_t Generation() const noexcept { return _generation; }
    // Whether the view's tree shows pictures of the source this loader adds to.
    bool AddsToSourceOf(const Platform::ImageView& view) const noexcept;

private:
    Platform::ITextureSource* _textures = nullptr;
    std::unordered_set<std::string, Core::StringHash, std::equal_to<>> _loaded;
    std::uint64_t _generation = 0;
};

// Shows a picture that is already a key of the view's picture source (a background handed over
// by the book runner): an empty key empties the view and hides it, so no rectangle of the view's
// colour stands in for a missing picture.
void SetPictureOrHide(Platform::ImageView& view, std::string_view key);

}  // namespace Quillon::Game
