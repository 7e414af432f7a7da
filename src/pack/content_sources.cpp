/*
 * Turns the content folder into a map of assets keyed by asset path. ScanContent walks the known
 * subfolders in turn, derives a path and a catalogue list for each file from where it lies, and
 * hands it to Scanner, which writes into the ContentSources being filled. Single files and preset
 * folders both end in Scanner::Add, where asset paths are checked and duplicates refused. A
 * problem in the content is recorded and the walk goes on, so one run can report many. File
 * contents are not read here; the assets keep file paths for the packing step.
 */
#include "pack/content_sources.h"

#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_name.h"

#include <algorithm>

#include <fmt/format.h>

namespace Quillon::Pack {

namespace fs = std::filesystem;
using Core::AssetKind;

namespace {

// Looks at the last component only, so a dot folder higher up in the path does not hide what lies
// below it.
bool IsHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// Regular files under a folder (hidden files and folders left out), by relative path.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsHidden(it->path())) {
            // Skipping the entry alone would still descend into a hidden folder, so the descent is
            // turned off too.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder));
    }
    // Directory order is unspecified. Sorting fixes the order of entries and messages, and which
    // of two clashing files is kept.
    std::sort(files.begin(), files.end());
    return files;
}

// Direct entries only, files and folders alike, as full paths. A missing folder gives an empty
// list, so callers need no test for optional folders such as characters/.
std::vector<fs::path> Children(const fs::path& folder) {
    std::vector<fs::path> children;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return children;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!IsHidden(entry.path())) children.push_back(entry.path());
    std::sort(children.begin(), children.end());
    return children;
}

// "a/b/c.png" -> "a/b/c" and ".png"; the ending is everything from the last dot of the file name.
std::pair<std::string, std::string> SplitEnding(const fs::path& relative) {
    const std::string text = relative.generic_string();
    const std::size_t slash = text.rfind('/');
    const std::size_t dot = text.rfind('.');
    // There is no ending when the last dot is missing, belongs to a folder ("v1.2/readme": dot 2,
    // slash 4) or opens the file name ("a/.x": dot 2 = slash 1 + 1). "a/b.tar.gz" splits into
    // "a/b.tar" and ".gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return {text, ""};
    return {text.substr(0, dot), text.substr(dot)};
}

// Holds references only. The ContentSources must have its root and rootLabel set before the first
// call, because Label needs both for the messages.
class Scanner {
public:
    Scanner(ContentSources& sources, PackDiagnostics& diagnostics) : _sources(sources), _diagnostics(diagnostics) {}

    // One file, one asset.
    void AddFile(const fs::path& path, const std::string& assetStem, const std::string& ending, CatalogueList list,
                 const std::string& book, const std::string& chapter) {
        const std::string label = _sources.Label(path);
        // The ending alone decides the kind. A file without a kind, such as readme.md, is skipped
        // with a warning and does not refuse the run.
        auto kind = SourceKindOf(ending);
        if (!kind) {
            _diagnostics.Warning(label, "", fmt::format("skipped: \"{}\" is not an asset ending", ending));
            return;
        }
        SourceAsset asset;
        asset.assetPath = assetStem;
        asset.kind = *kind;
        asset.list = list;
        asset.book = book;
        asset.chapter = chapter;
        asset.file = label;
        asset.ending = ending;
        // The entry name does not depend on the source name: room.png and hall.png each get the
        // fixed stem plus ".png". The source name lives on in the asset path.
        asset.files.push_back(SourceFile{std::string(Platform::kSingleAssetEntryStem) + ending, path});
        Add(std::move(asset));
    }

    // Makes one asset with many entries out of a folder. Without the manifest nothing is added; a
    // file that breaks a rule is left out while the others still go in. The asset's file label
    // names the manifest, not the folder, and its ending and chapter stay empty.
    void AddPreset(const fs::path& folder, const std::string& assetPath, const std::string& book) {
        const std::string label = _sources.Label(folder);
        std::error_code ec;
        if (!fs::is_regular_file(folder / Platform::kPresetManifestEntry, ec)) {
            _diagnostics.Error(label, "", "a character preset folder needs a preset.json");
            return;
        }
        SourceAsset asset;
        asset.assetPath = assetPath;
        asset.kind = AssetKind::CharacterPreset;
        asset.list = CatalogueList::Book;
        asset.book = book;
        asset.file = _sources.Label(folder / Platform::kPresetManifestEntry);
        for (const fs::path& relative : FilesUnder(folder)) {
            const std::string name = relative.generic_string();
            const fs::path path = folder / relative;
            // FilesUnder descends into subfolders, so a nested "old/face.png" arrives here with
            // its slash and can be reported by name.
            if (name.find('/') != std::string::npos) {
                _diagnostics.Warning(_sources.Label(path), "", "skipped: a preset's pictures lie in its own folder");
                continue;
            }
            // The manifest passes by its full name, so another .json in the folder, say
            // notes.json, is skipped.
            if (name != Platform::kPresetManifestEntry && SplitEnding(relative).second != ".png") {
                _diagnostics.Warning(_sources.Label(path), "", "skipped: a preset holds preset.json and .png pictures");
                continue;
            }
            // Each name becomes an entry name in the bundle and is checked here, since Add sees
            // only the path of the preset folder.
            if (!IsValidAssetPath(name)) {
                _diagnostics.Error(_sources.Label(path), "",
                                   "file names use only a-z 0-9 _ - . (lower case); rename the file");
                continue;
            }
            asset.files.push_back(SourceFile{name, path});
        }
        Add(std::move(asset));
    }

    void Add(SourceAsset asset) {
        if (!IsValidAssetPath(asset.assetPath)) {
            _diagnostics.Error(asset.file, "",
                               fmt::format("its asset path \"{}\" may use only a-z 0-9 _ - . and /; rename the file",
                                           asset.assetPath));
            return;
        }
        // emplace changes nothing when the key exists, so the first asset stays and the message
        // can name it. Paths carry no ending, so room.png and room.jpg in one folder clash. The
        // asset is copied, not moved, because its file label is still needed below.
        auto [it, inserted] = _sources.assets.emplace(asset.assetPath, asset);
        if (!inserted)
            _diagnostics.Error(asset.file, "",
                               fmt::format("has the asset path \"{}\" of {} too; one asset path, one file",
                                           asset.assetPath, it->second.file));
    }

private:
    ContentSources& _sources;
    PackDiagnostics& _diagnostics;
};

}  // namespace

// The match is exact and case-sensitive: ".PNG" gives nothing. JSON and plain text share one kind,
// so code that must tell them apart needs SourceAsset::ending.
std::optional<AssetKind> SourceKindOf(std::string_view ending) {
    if (ending == ".json" || ending == ".txt") return AssetKind::Text;
    if (ending == ".png" || ending == ".jpg") return AssetKind::Picture;
    if (ending == ".ogg" || ending == ".wav") return AssetKind::Sound;
    return std::nullopt;
}

// The loop limits the characters, then the platform's bundle name test judges the form of the
// whole name. An empty path passes the loop and is left to that second test.
bool IsValidAssetPath(std::string_view assetPath) {
    for (char c : assetPath)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/'))
            return false;
    return Platform::IsSafeBundleName(assetPath);
}

// With root /tmp/c and rootLabel "content", /tmp/c/game/config.json becomes
// content/game/config.json. The file need not exist, which lets ScanContent name a missing one. A
// path that cannot be made relative is shown as it is.
std::string ContentSources::Label(const fs::path& path) const {
    std::error_code ec;
    fs::path relative = fs::relative(path, root, ec);
    if (ec || relative.empty()) return path.generic_string();
    return (fs::path(rootLabel) / relative).generic_string();
}

// Gives null for an unknown path. The pointer refers into the map, so it is good only while that
// entry stays there.
const SourceAsset* ContentSources::Find(std::string_view assetPath) const {
    auto it = assets.find(assetPath);
    return it == assets.end() ? nullptr : &it->second;
}

// The result can be incomplete when the content has problems; callers tell that from the
// diagnostics, not from the returned value.
ContentSources ScanContent(const fs::path& root, std::string rootLabel,
                           const std::map<std::string, std::set<std::string>>& chapterIds, PackDiagnostics& diagnostics) {
    ContentSources sources;
    sources.root = root;
    sources.rootLabel = std::move(rootLabel);
    Scanner scanner(sources, diagnostics);
    std::error_code ec;

    // game/
    for (const fs::path& child : Children(root / "game")) {
        // remote_config.json and server.json are kept as bare paths outside the asset map, so
        // neither becomes a bundle.
        const std::string name = child.filename().string();
        if (name == "config.json")
            scanner.AddFile(child, "config", ".json", CatalogueList::Config, "", "");
        else if (name == "stories_list.json")
            scanner.AddFile(child, "stories_list", ".json", CatalogueList::StoriesList, "", "");
        else if (name == "remote_config.json")
            sources.remoteConfig = child;
        else if (name == "server.json")
            sources.serverSettings = child;
        else
            diagnostics.Warning(sources.Label(child), "", "skipped: game/ holds config.json, stories_list.json, "
                                                          "remote_config.json and server.json");
    }
    // The loop above sees only what exists, so a missing file needs its own test. A folder with
    // the required name fails it too.
    for (std::string_view required : {kConfigFile, kStoriesListFile})
        if (!fs::is_regular_file(root / required, ec))
            diagnostics.Error(sources.Label(root / required), "", "missing: every content folder has it");

    // localization/
    for (const fs::path& relative : FilesUnder(root / "localization")) {
        const fs::path path = root / "localization" / relative;
        if (relative.has_parent_path()) {
            diagnostics.Warning(sources.Label(path), "", "skipped: localization tables lie directly in localization/");
            continue;
        }
        auto [stem, ending] = SplitEnding(relative);
        // AddFile would accept a .txt or a picture, so the stricter rule for tables has to be
        // applied before calling it.
        if (ending != ".json") {
            diagnostics.Warning(sources.Label(path), "", "skipped: a localization table is a .json file");
            continue;
        }
        scanner.AddFile(path, "localization/" + stem, ending, CatalogueList::Localization, "", "");
    }

    // books/<book>/
    for (const fs::path& bookFolder : Children(root / "books")) {
        const std::string book = bookFolder.filename().string();
        if (!fs::is_directory(bookFolder, ec)) {
            diagnostics.Warning(sources.Label(bookFolder), "", "skipped: books/ holds one folder per book");
            continue;
        }
        auto chaptersIt = chapterIds.find(book);
        // The scan goes on with an empty chapter set: the folders of such a book that would be
        // chapters count as shared, and their files land in the Book list.
        if (chaptersIt == chapterIds.end())
            diagnostics.Warning(sources.Label(bookFolder), "",
                                "this book is not in game/stories_list.json; its story files are in no chapter");
        // A named empty set gives the reference below something to bind to for the whole loop
        // body, without copying the real set.
        const std::set<std::string> noChapters;
        const std::set<std::string>& chapters = chaptersIt == chapterIds.end() ? noChapters : chaptersIt->second;

        std::set<std::string> presetFolders;
        // Presets are taken as whole folders first. The file walk below passes over everything
        // under characters/, so a loose file there is reported here.
        for (const fs::path& child : Children(bookFolder / "characters")) {
            const std::string preset = child.filename().string();
            if (fs::is_directory(child, ec)) {
                scanner.AddPreset(child, "stories/" + book + "/characters/" + preset, book);
                presetFolders.insert(preset);
            } else {
                diagnostics.Error(sources.Label(child), "",
                                  "characters/ holds one folder per character preset (preset.json and its pictures)");
            }
        }
        for (const fs::path& relative : FilesUnder(bookFolder)) {
            const fs::path path = bookFolder / relative;
            auto [stem, ending] = SplitEnding(relative);
            const std::string first = relative.begin()->string();
            // rest is the path without its first folder, for lists that put the book elsewhere in
            // the asset path. In book demo, icons/menu/top.png has the stem "icons/menu/top" and
            // the rest "menu/top", which gives "icons/demo/menu/top".
            const std::string rest = relative.has_parent_path()
                                         ? SplitEnding(relative.lexically_relative(*relative.begin())).first
                                         : stem;
            if (first == "characters" && relative.has_parent_path()) continue;  // presets, above
            // The order decides: icons and photos are tested before the chapter ids, so a chapter
            // with one of those names gets no files of its own. The parent test sends files lying
            // directly in the book folder to the last branch.
            if (first == "icons" && relative.has_parent_path())
                scanner.AddFile(path, "icons/" + book + "/" + rest, ending, CatalogueList::BooksIcons, book, "");
            else if (first == "photos" && relative.has_parent_path())
                scanner.AddFile(path, book + "/photos/" + rest, ending, CatalogueList::Photos, book, "");
            else if (relative.has_parent_path() && chapters.count(first))
                scanner.AddFile(path, "stories/" + book + "/" + stem, ending, CatalogueList::Chapter, book, first);
            else
                scanner.AddFile(path, "stories/" + book + "/" + stem, ending, CatalogueList::Book, book, "");
        }
    }

    for (const fs::path& child : Children(root)) {
        const std::string name = child.filename().string();
        if (name != "game" && name != "localization" && name != "books")
            diagnostics.Warning(sources.Label(child), "", "skipped: not part of the content layout");
    }

    // An asset path that is a folder of another cannot be a file on the server.
    for (const auto& [path, asset] : sources.assets) {
        // Keys that start with "a/b/" sort together, so the first key not below that prefix
        // settles the question. Looking at the next key after "a/b" would not do: "a/b-c" sorts in
        // between, because '-' comes before '/'.
        auto it = sources.assets.lower_bound(path + "/");
        if (it != sources.assets.end() && it->first.compare(0, path.size() + 1, path + "/") == 0)
            diagnostics.Error(asset.file, "",
                              fmt::format("its asset path \"{}\" is also the folder of \"{}\" ({})", path, it->first,
                                          it->second.file));
    }
    return sources;
}

}  // namespace Quillon::Pack
