/*
 * Decides what a bundle entry is from its name alone, without looking at its contents. The tests
 * compare bytes exactly, so case matters and "a.PNG" has no kind.
 */
#include "platform/bundles/bundle_format.h"

namespace Quillon::Platform {

namespace {

bool EndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

}  // namespace

std::optional<Core::AssetKind> AssetKindOfEntry(std::string_view entryName) {
    using Core::AssetKind;
    // Tested before the ".json" ending, which would otherwise make the manifest plain text. The
    // whole name is compared, so "heads/preset.json" is still text.
    if (entryName == kPresetManifestEntry) return AssetKind::CharacterPreset;
    if (EndsWith(entryName, ".json") || EndsWith(entryName, ".txt")) return AssetKind::Text;
    if (EndsWith(entryName, ".png") || EndsWith(entryName, ".jpg")) return AssetKind::Picture;
    if (EndsWith(entryName, ".ogg") || EndsWith(entryName, ".wav")) return AssetKind::Sound;
    return std::nullopt;
}

std::string_view EntryStem(std::string_view entryName) {
    const std::size_t slash = entryName.rfind('/');
    const std::size_t dot = entryName.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/long" has no ending and comes back
    // whole.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return entryName;
    if (dot == (slash == std::string_view::npos ? 0 : slash + 1)) return entryName;  // ".hidden"
    return entryName.substr(0, dot);
}

bool IsSafeEntryName(std::string_view entryName) {
    if (entryName.empty() || entryName.front() == '/') return false;
    for (char c : entryName) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
        // count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\') return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = entryName.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? entryName.size() : slash;
        const std::string_view piece = entryName.substr(start, end - start);
        // "heads/" ends in an empty piece and "a//b" has one in the middle, so both are refused
        // here.
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace Quillon::Platform
