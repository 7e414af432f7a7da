#pragma once
// Pictures without decoding them: sizes come from sizes given by the test, from PNG headers
// (of files under a resource folder, or of bytes added in memory), or from a fallback size.
// Nothing is drawn, so nothing more is needed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "core/string_helper.h"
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

    // LoadPicture calls so far (repeats included), and the path of the last one. Only counted:
    // views ask for their pictures every frame, so a log of every path would grow for as long as
    // the program runs.
    std::size_t RequestCount() const noexcept { return _requestCount; }
    const std::string& LastRequest() const noexcept { return _lastRequest; }

private:
    std::optional<std::filesystem::path> _root;
    std::unordered_map<std::string, PictureSize, Core::StringHash, std::equal_to<>> _sizes;
    std::optional<PictureSize> _fallback;
    std::size_t _requestCount = 0;
    std::string _lastRequest;
};

}  // namespace Quillon::Platform
