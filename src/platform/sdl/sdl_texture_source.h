#pragma once
// Pictures for the window: decoded with SDL_image and kept as textures by path, so each picture
// is read from disk once. Paths are resource names ("sprites/message_icons/error"); the file is
// the name as given, then with ".png", then with ".jpg" added, inside the resources folder (a
// name that would leave it reads as missing). Pictures added from memory (a bundle's PNG) are
// kept under their key and found before files.
//
// A picture that cannot be found or decoded is remembered as missing, logged once, and draws
// nothing; adding it later under the same key makes it appear.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/services/resource_locator.h"
#include "platform/texture_source.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace Quillon::Platform {

class SdlTextureSource final : public ITextureSource {
public:
    SdlTextureSource(SDL_Renderer* renderer, ResourceLocator resources);
    SdlTextureSource(const SdlTextureSource&) = delete;
    SdlTextureSource& operator=(const SdlTextureSource&) = delete;
    ~SdlTextureSource() override;

    std::optional<PictureSize> LoadPicture(std::string_view path) override;
    bool AddPicture(std::string_view key, std::span<const std::uint8_t> encoded) override;
    void RemovePicture(std::string_view key) override;

    // The texture of a picture (loading it on first use); nullptr when it is missing.
    SDL_Texture* Texture(std::string_view path);

    struct Loaded {
        SDL_Texture* texture = nullptr;  // nullptr: missing
        PictureSize size;
        std::uint64_t id = 0;  // unique to this decoding: a replaced picture gets a new one
        bool opaque = false;   // every pixel fully opaque: drawn without blending at full opacity
    };
    Loaded Picture(std::string_view path);

    std::size_t LoadedCount() const noexcept;
    // Files decoded so far (a picture drawn every frame is decoded once).
    std::size_t DecodeCount() const noexcept { return _decodes; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: missing
        PictureSize size;
        std::uint64_t id = 0;
        bool opaque = false;
    };
    Entry* Find(std::string_view path);
    Entry MakeEntry(SDL_Surface* surface, std::string_view what);

    SDL_Renderer* _renderer;
    ResourceLocator _resources;
    std::map<std::string, Entry, std::less<>> _entries;
    std::size_t _decodes = 0;
    std::uint64_t _nextId = 1;
};

}  // namespace Quillon::Platform
