/*
 * Finds picture sizes without decoding pixels. LoadPicture asks the size map first, then files
 * under the root folder, and last the fallback. Sizes read from files go into the same map that
 * AddPicture fills, so a repeated request skips the disk. Files and in-memory bytes go through one
 * header check.
 */
#include "platform/headless/headless_texture_source.h"

#include <array>
#include <fstream>

#include "core/assets.h"

namespace Quillon::Platform {

std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes) noexcept {
    static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes hold the signature (8), the chunk's length and type (8), and width and height (4
    // each), so every fixed index below is in range.
    if (bytes.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < kSignature.size(); ++i) {
        if (bytes[i] != kSignature[i]) return std::nullopt;
    }
    // The first chunk must be IHDR, 13 bytes long.
    const auto be32 = [&](std::size_t at) {
        // Most significant byte first: 00 00 04 38 gives 1080.
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    if (be32(8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
        return std::nullopt;
    }
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    // PNG limits dimensions to 2^31 - 1.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

namespace {
std::optional<PictureSize> ReadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<std::uint8_t, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (in.gcount() != static_cast<std::streamsize>(header.size())) return std::nullopt;
    return ReadPngSize(header);
}
}  // namespace

std::optional<PictureSize> HeadlessTextureSource::LoadPicture(std::string_view path) {
    ++_requestCount;
    _lastRequest.assign(path);
    if (auto it = _sizes.find(path); it != _sizes.end()) return it->second;
    if (_root && Core::IsSafeRelativeName(path)) {
        const std::filesystem::path base = *_root / std::filesystem::path(std::string(path));
        std::error_code ec;
        // The suffix is appended, not swapped in: "a/b.c" also tries "a/b.c.png". A candidate that
        // is no PNG falls through to the next.
        for (const auto& candidate : {base, std::filesystem::path(base.string() + ".png")}) {
            if (std::filesystem::is_regular_file(candidate, ec)) {
                if (auto size = ReadPngFile(candidate)) {
                    _sizes[std::string(path)] = *size;
                    return size;
                }
            }
        }
    }
    // A miss is not stored, so a file added later is still found.
    return _fallback;
}

bool HeadlessTextureSource::AddPicture(std::string_view key, std::span<const std::uint8_t> encoded) {
    const auto size = ReadPngSize(encoded);
    // On failure a size already stored under the key stays.
    if (!size) return false;
    _sizes[std::string(key)] = *size;
    return true;
}

void HeadlessTextureSource::RemovePicture(std::string_view key) {
    if (auto it = _sizes.find(key); it != _sizes.end()) _sizes.erase(it);
}

}  // namespace Quillon::Platform
