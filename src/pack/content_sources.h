#pragma once
// The content source folder read as assets (docs/content_layout.md): every file or preset folder
// becomes one asset with its asset path (= bundle name), its kind, the bundle entries it will hold
// and the catalogue list it belongs to.
//
//   game/config.json, game/stories_list.json          config, stories_list
//   localization/<name>_<lang>.json                    localization/<name>_<lang>
//   books/<book>/icons/<file>                          icons/<book>/<file>
//   books/<book>/photos/<photo id>.png                 <book>/photos/<photo id>
//   books/<book>/characters/<preset>/ (preset.json)    stories/<book>/characters/<preset>
//   books/<book>/<chapter id>/<file>                   stories/<book>/<chapter id>/<file> (that chapter)
//   books/<book>/<other path>/<file>                   stories/<book>/<other path>/<file> (every chapter)
//
// Asset paths lose the file ending and use only a-z 0-9 _ - . and "/"; a file that breaks the rule,
// two files with one asset path, or an asset path that is also a folder of another is an error.

#include "core/assets.h"
#include "pack/pack_diagnostics.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Pack {

enum class CatalogueList { Config, StoriesList, Localization, BooksIcons, Photos, Book, Chapter };

struct SourceFile {
    std::string entryName;  // name inside the bundle ("asset.png", "face_happy.png")
    std::filesystem::path path;
};

struct SourceAsset {
    std::string assetPath;
    Core::AssetKind kind = Core::AssetKind::Text;
    CatalogueList list = CatalogueList::Book;
    std::string book;     // Book, Chapter, Photos, BooksIcons
    std::string chapter;  // Chapter
    std::string file;     // the source file (or preset folder) as the author names it
    std::string ending;   // ".json", ".png", ... ("" for a preset)
    std::vector<SourceFile> files;  // the bundle's entries, by entry name
};

struct ContentSources {
    std::filesystem::path root;
    std::string rootLabel;  // SRC as it was given, for messages
    std::map<std::string, SourceAsset, std::less<>> assets;  // by asset path
    std::optional<std::filesystem::path> remoteConfig;     // game/remote_config.json
    std::optional<std::filesystem::path> serverSettings;   // game/server.json

    // How the author names a file under the root ("content/books/demo/x.json").
    std::string Label(const std::filesystem::path& path) const;
    const SourceAsset* Find(std::string_view assetPath) const;
};

// The source file names, relative to the root, of the two files read before the scan.
inline constexpr std::string_view kConfigFile = "game/config.json";
inline constexpr std::string_view kStoriesListFile = "game/stories_list.json";

// Reads the folder. chapterIds: the chapter ids of each book of the book list, which tell the
// chapter folders apart.
ContentSources ScanContent(const std::filesystem::path& root, std::string rootLabel,
                           const std::map<std::string, std::set<std::string>>& chapterIds, PackDiagnostics& diagnostics);

// The kind of a source file, from its ending; nothing for a file that is no asset.
std::optional<Core::AssetKind> SourceKindOf(std::string_view ending);

// Whether an asset path uses only the packer's characters and is a safe bundle name.
bool IsValidAssetPath(std::string_view assetPath);

}  // namespace Quillon::Pack
