#pragma once
// Pictures without decoding them: sizes come from sizes given by the test, from PNG headers
// (of files under a resource folder, or of bytes added in memory), or from a fallback size.
// Nothing is drawn, so nothing more is needed.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/texture_source.h"

namespace Quillon::Platform {

// The width and height of a PNG from its first 24 bytes; nullopt when the bytes are not a PNG
// (signature and IHDR chunk) or the size is zero.
std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes) noexcept;

class HeadlessTextureSource final : public ITextureSource {
public:
    HeadlessTextureSource() = default;
    // Pictures are also looked up as files under `resourceRoot`: the path as given, then with
    // ".png" added.
    explicit HeadlessTextureSource(std::filesystem::path resourceRoot) : _root(std::move(resourceRoot)) {}

    // Answers this size for the path, whatever is on disk.
    void SetPictureSize(std::string path, PictureSize size) { _sizes[std::move(path)] = size; }
    // Answers this size for any path not found otherwise (none by default: such a picture is missing).
    void SetFallbackSize(std::optional<PictureSize> size) noexcept { _fallback = size; }

    std::optional<PictureSize> LoadPicture(std::string_view path) override;
    bool AddPicture(std::string_view key, std::span<const std::uint8_t> encoded) override;
    void RemovePicture(std::string_view key) override;

    // Paths asked for, in order (repeats included).
    const std::vector<std::string>& Requests() const noexcept { return _requests; }

private:
    std::optional<std::filesystem::path> _root;
    std::map<std::string, PictureSize, std::less<>> _sizes;
    std::optional<PictureSize> _fallback;
    std::vector<std::string> _requests;
};

}  // namespace Quillon::Platform
