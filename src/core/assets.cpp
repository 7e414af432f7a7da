/*
 * Looks a resource up on disk by trying its name with each ending of the kind and returning the
 * first file that can be read. An empty root, a rejected name or no readable match gives an empty
 * result.
 */
#include "core/assets.h"

#include "core/whole_file.h"
#include <filesystem>
#include <initializer_list>

namespace Quillon::Core {

std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text: return "text";
        case AssetKind::Picture: return "picture";
        case AssetKind::Sound: return "sound";
        case AssetKind::CharacterPreset: return "character preset";
    }
    return "text";
}

FolderAssetProvider::FolderAssetProvider(std::string root) : _root(std::move(root)) {}

namespace {

// List order is search order: with both "a.json" and "a.txt" present, the first is taken. The
// last, empty ending matches a name that already carries its extension. The lists are static
// because a returned initializer_list does not own its elements.
std::initializer_list<const char*> EndingsFor(AssetKind kind) {
    static constexpr std::initializer_list<const char*> text = {".json", ".txt", ""};
    static constexpr std::initializer_list<const char*> picture = {".png", ".jpg", ""};
    static constexpr std::initializer_list<const char*> sound = {".ogg", ".wav", ""};
    static constexpr std::initializer_list<const char*> preset = {".json", ""};
    switch (kind) {
        case AssetKind::Text: return text;
        case AssetKind::Picture: return picture;
        case AssetKind::Sound: return sound;
        case AssetKind::CharacterPreset: return preset;
    }
    return text;
}

}  // namespace

std::optional<AssetData> FolderAssetProvider::FindAsset(std::string_view name, AssetKind kind) {
    if (!IsSafeRelativeName(name) || _root.empty()) return std::nullopt;
    for (const char* ending : EndingsFor(kind)) {
        const std::filesystem::path path = std::filesystem::path(_root) / (std::string(name) + ending);
        std::error_code ec;
        // The error_code overload reports a failed check as false instead of throwing, so the next
        // ending is tried.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto bytes = ReadWholeFile(path);
        if (!bytes) continue;
        return AssetData{std::string(name), kind, std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace Quillon::Core
