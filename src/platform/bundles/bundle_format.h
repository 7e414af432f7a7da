#pragma once
// What a bundle file holds (see docs/bundles.md): a zip archive whose entries are named by what they
// are. A bundle of one asset holds one entry "asset" + the file ending of its kind; a character preset
// holds "preset.json" and its pictures. The file ending of an entry gives its asset kind. The packer
// writes these archives and the loader reads them, so both take the rules from here.

#include "core/assets.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Platform {

inline constexpr std::string_view kSingleAssetEntryStem = "asset";
inline constexpr std::string_view kPresetManifestEntry = "preset.json";

// The kind of asset an entry holds, from its name: "preset.json" at the top a character preset;
// ".json" and ".txt" text; ".png" and ".jpg" pictures; ".ogg" and ".wav" sounds; anything else none.
std::optional<Core::AssetKind> AssetKindOfEntry(std::string_view entryName);

// The entry name without its file ending ("heads/long.png" -> "heads/long").
std::string_view EntryStem(std::string_view entryName);

// Whether an entry name is usable: relative pieces joined by "/", none empty, "." or "..", no
// backslash or control character. Directory entries (ending in "/") are not entries of a bundle.
bool IsSafeEntryName(std::string_view entryName);

// What a bundle may hold before it is refused. The defaults are far above any real book asset.
struct BundleLimits {
    std::uint64_t maxArchiveBytes = 64ull << 20;            // the bundle file itself
    std::uint64_t maxTotalUncompressedBytes = 256ull << 20;  // the sum over all entries
    std::uint64_t maxEntryCount = 1024;
    // An entry whose uncompressed size is above this many times its compressed size (and above
    // 1 MiB) is refused as a likely zip bomb; deflate itself cannot pass about 1032.
    std::uint64_t maxCompressionRatio = 1100;
};

}  // namespace Quillon::Platform
