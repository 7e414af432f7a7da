#pragma once
// The 128-bit version hash of a bundle: the MD5 of the bundle file, written as 32 hexadecimal digits.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Platform {

class BundleHash {
public:
    static constexpr std::size_t kBytes = 16;
    static constexpr std::size_t kHexDigits = 32;

    BundleHash() = default;  // all zero
    explicit BundleHash(const std::array<std::uint8_t, kBytes>& bytes) : _bytes(bytes) {}

    // Exactly 32 hexadecimal digits, either case; nothing for anything else.
    static std::optional<BundleHash> Parse(std::string_view text);
    // The MD5 of the bytes.
    static BundleHash Md5Of(std::string_view bytes);
    // The MD5 of a file's contents, read in chunks; nothing (and *error) when it cannot be read.
    static std::optional<BundleHash> Md5OfFile(const std::filesystem::path& path, std::string* error = nullptr);

    // 32 lower-case hexadecimal digits.
    std::string ToString() const;
    const std::array<std::uint8_t, kBytes>& Bytes() const noexcept { return _bytes; }

    friend bool operator==(const BundleHash&, const BundleHash&) = default;

private:
    std::array<std::uint8_t, kBytes> _bytes{};
};

// Whether a file name looks like a cached version: 32 lower-case hexadecimal digits.
bool IsHashFileName(std::string_view name);

}  // namespace Quillon::Platform
