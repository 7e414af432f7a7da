#pragma once
// Pictures by resource path ("sprites/message_icons/error"), as views name them. A view asks
// for a picture's size (an image sized to its picture) and the renderer draws it by the same
// path; the backend loads it once and keeps it. Pictures that arrive in memory (a bundle's PNG)
// are added under a key and used like any path.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Quillon::Platform {

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

class ITextureSource {
public:
    virtual ~ITextureSource() = default;
    // Loads the picture if needed and answers its size in pixels; nullopt when there is no such
    // picture or it cannot be decoded. Paths that would leave the resource folder are refused.
    virtual std::optional<PictureSize> LoadPicture(std::string_view path) = 0;
    // Adds (or replaces) a picture from its encoded bytes (PNG) under `key`. False when the
    // bytes are not a picture the backend can read; nothing changes then.
    virtual bool AddPicture(std::string_view key, std::span<const std::uint8_t> encoded) = 0;
    // Forgets a picture (loaded or added). Unknown keys are ignored.
    virtual void RemovePicture(std::string_view key) = 0;
};

}  // namespace Quillon::Platform
