// Contents: reading the JSON files; references to assets; the book list and the game configuration;
// book configurations; character presets; chapter configurations and scenarios; outfit and head
// coverage by the hero presets.

#include "pack/content_checker.h"

#include "core/part_id.h"
#include "pack/scenario_flow.h"
#include "core/task_type.h"
#include "core/whole_file.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace Quillon::Pack {

namespace fs = std::filesystem;
using Core::AssetKind;
using Core::JsonNode;
using Core::TaskType;

namespace {

// Scenario tasks may use each of these names, "none" included, while CheckPresets refuses "none"
// for a face in a preset manifest. A new emotion has to be added here before either check accepts
// it.
constexpr std::array kEmotionNames = {"none",  "neutral", "sad",        "happy",  "shocked",
                                      "angry", "horny",   "suspicious", "flirty", "surprised"};
// "none" passes the type check in CheckCustomize but matches none of its branches, so nothing is
// offered and the default id is not compared with anything.
constexpr std::array kCustomizeTypeNames = {"none", "character", "head", "outfit"};

// Compares by content, because a string_view on one side of == turns the const char* into a view.
// N is deduced, so a name table can grow without touching the callers.
template <std::size_t N>
bool IsMember(const std::array<const char*, N>& names, std::string_view value) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

// The words end up inside messages such as "needs the asset path of a picture", so they read as
// nouns after an article. The switch has no default, which lets the compiler point out a new
// AssetKind; the return after it covers values outside the enum.
std::string_view KindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text: return "text";
        case AssetKind::Picture: return "picture";
        case AssetKind::Sound: return "sound";
        case AssetKind::CharacterPreset: return "character preset";
    }
    return "asset";
}

// Accepts # followed by 3, 4, 6 or 8 hexadecimal digits: "#fff" and "#ff8800" pass, "#12345" fails
// on its five digits, and color words such as "red" fail on the first character. The size test
// stands before front(), which must not be called on an empty view.
bool IsHtmlColor(std::string_view text) {
    if (text.size() < 2 || text.front() != '#') return false;
    const std::size_t digits = text.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// A picture name inside a preset manifest.
bool IsPresetPictureName(std::string_view name) {
    // all_of is true for an empty range, so without this test an empty name would count as valid.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The copy is sorted, so the ids that Listed prints from such a set come out in the same order on
// each run.
std::set<std::string> KeysOf(const JsonNode& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.Members()) keys.insert(key);
    return keys;
}

// Where an outfit or head id is used, to name it when no hero preset can dress it.
struct LookUse {
    // Compared letter for letter with the part ids of the hero presets in CheckLookCoverage.
    std::string id;
    std::string file;
    // The JSON path already turned into text, because uses from several documents are gathered
    // first and reported much later, together with the file they came from.
    std::string path;
};

// Where the source file of an asset path lies under the content folder, for a fix line.
std::string SourceFileHint(std::string_view assetPath) {
    const std::string path(assetPath);
    // Undoes the mapping from source folder to asset path. "stories/" has 8 characters, so
    // "stories/b1/x" becomes "books/b1/x".
    if (path.rfind("stories/", 0) == 0) return "books/" + path.substr(8);
    if (path.rfind("icons/", 0) == 0) {
        // The search starts after the 6 characters of "icons/". For "icons/b1/banner" the slash is
        // found at 8, the book is the 2 characters from 6, and the result is
        // "books/b1/icons/banner". Without a second slash the path falls through to the cases
        // below.
        const std::size_t slash = path.find('/', 6);
        if (slash != std::string::npos) return "books/" + path.substr(6, slash - 6) + "/icons" + path.substr(slash);
    }
    if (const std::size_t photos = path.find("/photos/"); photos != std::string::npos) return "books/" + path;
    return path;
}

// A few ids of a set, for a fix line.
std::string Listed(const std::set<std::string>& ids) {
    if (ids.empty()) return "(none defined)";
    std::string out;
    std::size_t shown = 0;
    for (const std::string& id : ids) {
        // The counter is compared before it is raised, so the ninth id triggers the ellipsis:
        // eight ids are listed in full, nine give the first eight and ", ...".
        if (shown++ == 8) return out + ", ...";
        out += (out.empty() ? "" : ", ") + id;
    }
    return out;
}

// What the checks remember of one book configuration. LoadBookConfig fills the id sets on the
// first load; the two use lists keep growing afterwards as chapter configurations and scenarios
// are read, and CheckLookCoverage reads them at the end.
struct BookConfig {
    std::string assetPath;
    std::string file;
    // Borrowed from _out.documents, not owned. ParseAll adds all the documents before the first
    // configuration is loaded, and nothing is added after that, so the pointer holds while the
    // checks run.
    const JsonNode* doc = nullptr;
    std::set<std::string> backgrounds, sounds, images, actors, characters, rewards;
    std::vector<LookUse> outfits, heads;  // every use, for the coverage check
};

// Runs all content checks over one set of sources. Documents are parsed first; the walk over the
// book list then goes from book to chapter to book configuration, chapter configuration and
// scenario, and leaves its findings in _bookConfigs, _flows and _bookTexts. The closing checks on
// outfits, heads and texts work from those maps. Problems go to the diagnostics and the walk
// carries on where it can, so one run reports as much as possible. An object is good for one Run.
class Checker {
public:
    // Sources and diagnostics are kept by reference and must outlive the checker; the resource
    // path and the scope are copied.
    Checker(const ContentSources& sources, const fs::path& resources, const CheckScope& scope,
            PackDiagnostics& diagnostics)
        : _sources(sources), _resources(resources), _scope(scope), _d(diagnostics) {}

    // The order matters: Doc finds nothing before ParseAll, and both CheckLookCoverage and
    // CheckTextTables read what CheckStoriesList collected, so they come after it. The book list
    // arrives already parsed, and problems found on the way do not stop the run.
    CheckedContent Run(const JsonNode& storiesList) {
        _out.storiesList = storiesList;
        ParseAll();
        // Without a parsed "config" document _out.config keeps its initial value, and
        // CheckGameConfig returns early when it finds it empty.
        if (auto* config = Doc("config")) _out.config = *config;
        if (_sources.serverSettings) {
            if (auto doc = ParseJsonFile(*_sources.serverSettings, _sources.Label(*_sources.serverSettings), _d)) {
                if (!doc->IsObject())
                    _d.Error(_sources.Label(*_sources.serverSettings), "$", "server settings are a JSON object");
                // Settings that are not an object are reported above but still handed on, so a
                // caller has to look at the diagnostics before relying on their shape.
                _out.serverSettings = std::move(*doc);
            }
        }
        // Parsed for the sake of its diagnostics: an unreadable or malformed file is reported, and
        // the document itself is dropped.
        if (_sources.remoteConfig) ParseJsonFile(*_sources.remoteConfig, _sources.Label(*_sources.remoteConfig), _d);
        CheckPresets();
        CheckStoriesList();
        // The game configuration speaks about books across the whole list, so a run limited to one
        // book leaves it out.
        if (_scope.book.empty()) CheckGameConfig();
        CheckLookCoverage();
        CheckTextTables();
        // A member is not moved implicitly on return, so the move is written out to avoid copying
        // every document. It leaves _out emptied, which is why Run must not be called twice on the
        // same object.
        return std::move(_out);
    }

private:
    // ---- documents

    void ParseAll() {
        // Fills _out.documents, keyed by asset path. A file that fails to parse is reported once
        // here and gets no entry; later checks see Doc return null and stay quiet about it. The
        // scope is not consulted, so documents of other books are parsed as well.
        for (const auto& [path, asset] : _sources.assets) {
            if (asset.kind == AssetKind::CharacterPreset) {
                // A preset is a folder of files, so its manifest path is rebuilt from the book and
                // the last component of the asset path: a preset of book b1 whose path ends in
                // "/anna" is read from books/b1/characters/anna/preset.json under the source root.
                const fs::path manifest = _sources.root / "books" / asset.book / "characters" /
                                          fs::path(asset.assetPath).filename() / "preset.json";
                if (auto doc = ParseJsonFile(manifest, asset.file, _d)) _out.documents.emplace(path, std::move(*doc));
            } else if (asset.ending == ".json") {
                if (auto doc = ParseJsonFile(asset.files.front().path, asset.file, _d))
                    _out.documents.emplace(path, std::move(*doc));
            }
        }
    }

    // Null covers several cases alike: no such asset, an asset that is not JSON, or a document
    // that failed to parse. Callers treat it as nothing to check, since the parse failure has its
    // own error already.
    const JsonNode* Doc(std::string_view assetPath) const {
        auto it = _out.documents.find(assetPath);
        return it == _out.documents.end() ? nullptr : &it->second;
    }

    // Gives diagnostics a file name to show. When no source asset has the path, the asset path
    // itself stands in, so the message still points somewhere.
    std::string FileOf(std::string_view assetPath) const {
        const SourceAsset* asset = _sources.Find(assetPath);
        return asset ? asset->file : std::string(assetPath);
    }

    // ---- asset references

    enum class Reach { Chapter, StartUp, Photos };

    // Tells whether the client's own resource folder holds the asset, so that a name without a
    // source file need not be an error. With no resource folder given, nothing counts as built in.
    bool IsBuiltIn(std::string_view path, AssetKind kind) const {
        if (_resources.empty()) return false;
        // Asset paths carry no ending, so each kind lists the endings to try in turn. For a preset
        // the ending is a file inside the folder: "x/anna" is looked up as "x/anna/preset.json".
        // at() below throws for a kind that has no row, so a new AssetKind needs one here.
        static const std::map<AssetKind, std::vector<const char*>> endings = {
            {AssetKind::Text, {".json", ".txt"}},
            {AssetKind::Picture, {".png", ".jpg"}},
            {AssetKind::Sound, {".ogg", ".wav"}},
            {AssetKind::CharacterPreset, {"/preset.json"}}};
        // With the error_code overload a file system error makes is_regular_file return false
        // instead of throwing, so such a path counts as not built in.
        std::error_code ec;
        for (const char* ending : endings.at(kind))
            if (fs::is_regular_file(_resources / (std::string(path) + ending), ec)) return true;
        return false;
    }

    // Checks that `value` names an asset of `kind` that the client holds when it needs it: for a
    // chapter, in the chapter's bundles; for the library, in the start-up batch; for photos, among
    // the photo bundles. Returns the asset when it is packed.
    const SourceAsset* CheckAsset(const std::string& file, const JsonPath& path, const JsonNode& value, AssetKind kind,
                                  Reach reach, const std::string& book, const std::string& chapter) {
        // Non-text and empty values get the same message. Callers for which the field is optional
        // test for an empty string before they call.
        if (!value.IsString() || value.StringView().empty()) {
            _d.Error(file, path, fmt::format("needs the asset path of a {}", KindName(kind)));
            return nullptr;
        }
        const std::string name(value.StringView());
        const SourceAsset* asset = _sources.Find(name);
        if (!asset) {
            // A built-in asset is accepted without a message, but the result is still null because
            // there is no source asset to return. CheckChapter therefore skips the deeper checks
            // of a document that exists only among the built-in resources.
            if (IsBuiltIn(name, kind)) return nullptr;
            _d.Error(file, path, fmt::format("asset \"{}\" is missing: no source file has that asset path", name),
                     {"missing-asset", fmt::format("add the file content/{} (with its ending) or name an asset that exists",
                                                   SourceFileHint(name))});
            return nullptr;
        }
        if (asset->kind != kind) {
            _d.Error(file, path, fmt::format("asset \"{}\" ({}) is a {}, not a {}", name, asset->file,
                                             KindName(asset->kind), KindName(kind)));
            // The asset is returned despite the wrong kind, so null means "not packed" and not
            // "has a problem". The reach test is skipped, since where it is packed matters little
            // while the kind is wrong.
            return asset;
        }
        // The asset exists and has the right kind; what remains is whether it will be on the
        // device at that moment. Each case compares the bundle list the asset is packed into with
        // what the place of use may rely on.
        switch (reach) {
            case Reach::Chapter: {
                // A chapter can load the book's own bundles and those of that same chapter. A
                // picture packed with chapter c2 passes when c2 names it, but is an error when c3
                // of the same book does, and an asset of another book fails both tests.
                const bool bookWide = asset->list == CatalogueList::Book && asset->book == book;
                const bool own = asset->list == CatalogueList::Chapter && asset->book == book && asset->chapter == chapter;
                if (!bookWide && !own) {
                    const std::string where =
                        asset->list == CatalogueList::Chapter
                            ? fmt::format("only with chapter {} of book {}", asset->chapter, asset->book)
                            : "outside this chapter's bundles";
                    _d.Error(file, path,
                             fmt::format("asset \"{}\" is packed {}, so chapter {} of book {} cannot load it", name,
                                         where, chapter, book));
                }
                break;
            }
            case Reach::StartUp:
                if (asset->list != CatalogueList::BooksIcons && asset->list != CatalogueList::Config &&
                    asset->list != CatalogueList::StoriesList)
                    _d.Error(file, path,
                             fmt::format("asset \"{}\" is not in the start-up batch; library pictures lie in "
                                         "books/<book>/icons/",
                                         name));
                break;
            case Reach::Photos:
                if (asset->list != CatalogueList::Photos)
                    _d.Error(file, path,
                             fmt::format("asset \"{}\" is not a photo bundle; photos lie in books/<book>/photos/", name));
                break;
        }
        return asset;
    }

    // Tests one id against the ids another document defines. `what` is a noun phrase with its
    // article, because it completes both "needs ..." and "... is not ...". `kind` is the code the
    // diagnostic carries; goto_part passes its own so that broken jumps can be told from other
    // unknown ids.
    void CheckId(const std::string& file, const JsonPath& path, const JsonNode& value, const std::set<std::string>& ids,
                 std::string_view what, bool required = true, std::string_view kind = "missing-id") {
        const std::string id = value.AsString();
        // An empty id is an error where the field is required and is otherwise accepted without a
        // message.
        if (id.empty()) {
            if (required) _d.Error(file, path, fmt::format("needs {}", what), {std::string(kind), ""});
            return;
        }
        if (!ids.count(id))
            _d.Error(file, path, fmt::format("\"{}\" is not {}", id, what),
                     {std::string(kind), fmt::format("use one of: {}", Listed(ids))});
    }

    // ---- character presets

    void CheckPresets() {
        // Checks each preset manifest against the pictures in its folder and records in
        // _out.presetEntries which files the manifest really uses. A picture left out of that set
        // gets the "not packed" warning at the end of the loop.
        for (const auto& [path, asset] : _sources.assets) {
            if (asset.kind != AssetKind::CharacterPreset) continue;
            if (!_scope.book.empty() && asset.book != _scope.book) continue;
            const JsonNode* doc = Doc(path);
            if (!doc) continue;
            std::set<std::string> pictures;
            // Manifests name pictures without an ending, so the last four characters are cut:
            // "smile.png" is remembered as "smile".
            for (const SourceFile& f : asset.files)
                if (f.entryName != "preset.json") pictures.insert(std::string(f.entryName.substr(0, f.entryName.size() - 4)));
            // A reference into the result, filled by the layer checks below. The manifest goes in
            // first, before the object check, so even a manifest of the wrong shape leaves an
            // entry with preset.json in it.
            std::set<std::string>& entries = _out.presetEntries[path];
            entries.insert("preset.json");
            const std::string& file = asset.file;
            const JsonPath root;
            if (!doc->IsObject()) {
                _d.Error(file, root, "a preset manifest is a JSON object");
                continue;
            }
            // Checks one layer of the figure: the body, cloth and head, every listed body part and
            // every face share this form. The picture is added to `entries` once its name is valid
            // and its file exists; an offset is judged after that, so a wrong offset does not take
            // the picture out of the pack.
            auto layer = [&](const JsonNode& node, const JsonPath& at, bool required) {
                // Absence is settled before the type test, so an optional layer may be left out,
                // while one that is present with the wrong type is an error either way.
                if (node.IsAbsent()) {
                    if (required) _d.Error(file, at, "is required");
                    return;
                }
                if (!node.IsObject()) {
                    _d.Error(file, at, "a layer is an object with \"image\"");
                    return;
                }
                const JsonNode& image = node["image"];
                const std::string name = image.AsString();
                // The characters are tested before the lookup, so "Face.png" gets the message
                // about allowed characters and not one about a missing file.
                if (!image.IsString() || !IsPresetPictureName(name)) {
                    _d.Error(file, at.Key("image"), "a picture name uses only a-z 0-9 _ - (no ending, no /)");
                    return;
                }
                if (!pictures.count(name)) {
                    _d.Error(file, at.Key("image"),
                             fmt::format("picture \"{}\" is missing: the folder has no {}.png", name, name));
                    return;
                }
                entries.insert(name + ".png");
                const JsonNode& offset = node["offset"];
                if (!offset.IsAbsent() && !(offset.IsArray() && offset.Count() == 2 && offset[0].IsNumber() &&
                                            offset[1].IsNumber()))
                    _d.Error(file, at.Key("offset"), "an offset is [x, y]");
            };
            const JsonNode& canvas = (*doc)["canvas"];
            if (!(canvas.IsArray() && canvas.Count() == 2 && canvas[0].IsNumber() && canvas[1].IsNumber()))
                _d.Error(file, root.Key("canvas"), "is required: [width, height]");
            // A preset marked as an actor must bring a fixed cloth and head. Others may omit them,
            // and what they do provide is still checked.
            const bool actor = (*doc)["is_actor"].AsBool();
            layer((*doc)["body"], root.Key("body"), true);
            layer((*doc)["cloth"], root.Key("cloth"), actor);
            layer((*doc)["head"], root.Key("head"), actor);
            // Ids from these two arrays are what PresetLooks later reports as wearable. A part
            // without an id is an error, yet its picture is checked all the same, so both problems
            // show up in one run.
            for (const char* list : {"clothes", "heads"}) {
                const JsonNode& parts = (*doc)[list];
                if (!parts.IsAbsent() && !parts.IsArray()) _d.Error(file, root.Key(list), "is an array of body parts");
                for (std::size_t i = 0; i < parts.Elements().size(); ++i) {
                    const JsonNode& part = parts[i];
                    if (part["id"].AsString().empty()) _d.Error(file, root.Key(list).Index(i).Key("id"), "needs an id");
                    layer(part, root.Key(list).Index(i), true);
                }
            }
            const JsonNode& emotions = (*doc)["emotions"];
            if (!emotions.IsAbsent() && !emotions.IsArray()) _d.Error(file, root.Key("emotions"), "is an array of faces");
            bool neutral = false;
            for (std::size_t i = 0; i < emotions.Elements().size(); ++i) {
                const std::string emotion = emotions[i]["emotion"].AsString();
                // "none" is in the shared name table, so it has to be excluded by hand: it is a
                // value a task may use, not a face that can be drawn.
                if (!IsMember(kEmotionNames, emotion) || emotion == "none")
                    _d.Error(file, root.Key("emotions").Index(i).Key("emotion"),
                             fmt::format("\"{}\" is no emotion of a face", emotion));
                // The flag depends on the name alone. A neutral face with a broken picture gets
                // its error from layer() and does not also raise the one about the missing neutral
                // face.
                neutral = neutral || emotion == "neutral";
                layer(emotions[i], root.Key("emotions").Index(i), true);
            }
            if (!neutral) _d.Error(file, root.Key("emotions"), "needs a \"neutral\" face, the fallback of every emotion");
            // This has to follow every layer() call, because `entries` is complete only then. A
            // leftover picture is a warning, since the preset works without it.
            for (const SourceFile& f : asset.files)
                if (!entries.count(f.entryName))
                    _d.Warning(_sources.Label(f.path), "", "not packed: the preset manifest does not name this picture");
        }
    }

    // Outfit and head ids a hero preset can dress.
    void PresetLooks(const std::string& presetPath, std::set<std::string>& clothes, std::set<std::string>& heads) const {
        // Adds to the two sets without clearing them, so the caller passes empty ones to get the
        // looks of a single preset. The fixed "cloth" and "head" layers do not count: they are no
        // selectable parts with ids.
        const JsonNode* doc = Doc(presetPath);
        if (!doc) return;
        for (const JsonNode& part : (*doc)["clothes"].Elements()) clothes.insert(part["id"].AsString());
        for (const JsonNode& part : (*doc)["heads"].Elements()) heads.insert(part["id"].AsString());
    }

    // ---- the book list

    void CheckStoriesList() {
        // Walks the book list and starts the check of each chapter in scope. Pictures, photos and
        // chapter ids are checked here; everything that hangs on a chapter's documents is left to
        // CheckChapter.
        const std::string file = FileOf("stories_list");
        const JsonNode& list = _out.storiesList;
        const JsonPath root;
        if (list.IsEmpty()) return;  // missing or malformed: told already
        if (!list.IsObject()) {
            _d.Error(file, root, "the book list is an object: book id -> book entry");
            return;
        }
        // Lives across all books of the walk, because chapter ids share one name space. In a run
        // limited to one book the other books are skipped before they register, so such a run
        // cannot see a clash between books.
        std::map<std::string, std::string> chapterOwner;  // chapter id -> book
        for (const auto& [book, entry] : list.Members()) {
            if (!_scope.book.empty() && book != _scope.book) continue;
            const JsonPath at = root.Key(book);
            if (!entry.IsObject()) {
                _d.Error(file, at, "a book entry is an object");
                continue;
            }
            // These pictures are optional, so an empty value is skipped; CheckAsset would report
            // it as a missing path.
            for (const char* key : {"banner", "info_icon", "preloader", "preloader_icon"})
                if (!entry[key].AsString().empty())
                    CheckAsset(file, at.Key(key), entry[key], AssetKind::Picture, Reach::StartUp, book, "");
            // The gray picture is found by name alone: with "icons/b1/info" as info_icon,
            // "icons/b1/info_gray" must exist among the sources or the built-in resources. Nothing
            // in the book list names it, which makes it easy to forget.
            if (const std::string icon = entry["info_icon"].AsString(); !icon.empty() && !_sources.Find(icon + "_gray") &&
                                                                      !IsBuiltIn(icon + "_gray", AssetKind::Picture))
                _d.Warning(file, at.Key("info_icon").ToString(),
                           fmt::format("no \"{}_gray\" picture for the completed-chapter card", icon));
            std::set<std::string> photoIds;
            const JsonNode& photos = entry["photos"];
            if (!photos.IsAbsent() && !photos.IsObject()) _d.Error(file, at.Key("photos"), "is an object: photo id -> photo");
            for (const auto& [photoId, photo] : photos.Members()) {
                // The id is recorded before the photo's path is checked, so a photo with a broken
                // path is reported here and not a second time at each show_photo task that uses
                // it.
                photoIds.insert(photoId);
                CheckAsset(file, at.Key("photos").Key(photoId).Key("path"), photo["path"], AssetKind::Picture,
                           Reach::Photos, book, "");
                if (!photo["price"].IsAbsent() && !photo["price"].IsNumber())
                    NotANumber(file, at.Key("photos").Key(photoId).Key("price"), photo["price"], "a price");
            }
            const JsonNode& chapters = entry["chapters"];
            if (!chapters.IsObject() || chapters.Count() == 0) {
                _d.Error(file, at.Key("chapters"), "a book needs its chapters: chapter id -> chapter entry");
                continue;
            }
            // Taken from all chapters of the book, not just those in scope, so next_chapter may
            // name a chapter that this run does not check.
            const std::set<std::string> chapterIds = KeysOf(chapters);
            for (const auto& [chapter, info] : chapters.Members()) {
                if (!_scope.chapter.empty() && chapter != _scope.chapter) continue;
                const JsonPath cat = at.Key("chapters").Key(chapter);
                // emplace leaves an existing entry alone, so it->second still names the book that
                // had the id first. If books b1 and b2 both have "c1", the error is placed at b2
                // and mentions b1. The chapter is checked further in spite of it.
                if (auto [it, inserted] = chapterOwner.emplace(chapter, book); !inserted)
                    _d.Error(file, cat,
                             fmt::format("chapter id \"{}\" is also a chapter of book {}; chapter ids are unique "
                                         "across all books",
                                         chapter, it->second));
                if (!info.IsObject()) {
                    _d.Error(file, cat, "a chapter entry is an object");
                    continue;
                }
                CheckChapter(file, cat, book, chapter, info, entry, chapterIds, photoIds);
            }
        }
    }

    // Checks one chapter: the assets it names, its place in the book, its languages, and then the
    // documents behind it. The book configuration is the hinge, because the other documents name
    // things by ids it defines; without it the chapter configuration, the scenario and the texts
    // are not looked into.
    void CheckChapter(const std::string& file, const JsonPath& at, const std::string& book, const std::string& chapter,
                      const JsonNode& info, const JsonNode& bookEntry, const std::set<std::string>& chapterIds,
                      const std::set<std::string>& photoIds) {
        const SourceAsset* bookConfigAsset =
            CheckAsset(file, at.Key("book_config"), info["book_config"], AssetKind::Text, Reach::Chapter, book, chapter);
        const SourceAsset* configAsset =
            CheckAsset(file, at.Key("config"), info["config"], AssetKind::Text, Reach::Chapter, book, chapter);
        const SourceAsset* scenarioAsset =
            CheckAsset(file, at.Key("scenario"), info["scenario"], AssetKind::Text, Reach::Chapter, book, chapter);
        // The last chapter names itself, which passes because its own id is among chapterIds. An
        // empty value gets its own error just below.
        if (const std::string next = info["next_chapter"].AsString(); !next.empty() && !chapterIds.count(next))
            _d.Error(file, at.Key("next_chapter"), fmt::format("\"{}\" is not a chapter of book {}", next, book));
        if (info["next_chapter"].AsString().empty())
            _d.Error(file, at.Key("next_chapter"), "needs the following chapter (the last chapter names itself)");
        if (!info["index"].IsNumber()) _d.Error(file, at.Key("index"), "needs the chapter's number");
        if (!info["keys_price"].IsAbsent() && !info["keys_price"].IsNumber())
            NotANumber(file, at.Key("keys_price"), info["keys_price"], "a price");

        // The book's text tables, in each language the chapter offers.
        const std::string localization = bookEntry["localization"].AsString();
        const JsonNode& languages = info["available_localizations"];
        if (!languages.IsArray() || languages.Count() == 0)
            _d.Warning(file, at.Key("available_localizations").ToString(), "the chapter is playable in no language");
        for (std::size_t i = 0; i < languages.Elements().size(); ++i) {
            const std::string language = languages[i].AsString();
            if (localization.empty()) {
                // The folder belongs to the book entry, so the error is placed there and not at
                // the language. The break keeps a chapter with five languages from giving the same
                // message five times.
                _d.Error(file, JsonPath().Key(book).Key("localization"), "needs the folder of the book's text tables");
                break;
            }
            // The table is found by building its path: the folder "stories/b1/texts" and the
            // language "en" give "stories/b1/texts/localization_en". CheckAsset takes a JSON node,
            // hence the temporary one, while the reported place stays the language entry.
            CheckAsset(file, at.Key("available_localizations").Index(i), JsonNode(localization + "/localization_" + language),
                       AssetKind::Text, Reach::Chapter, book, chapter);
        }

        BookConfig* config = bookConfigAsset ? LoadBookConfig(bookConfigAsset->assetPath, book, chapter) : nullptr;
        if (config) {
            // Chapters usually share a configuration, so the path is added once. A search through
            // the list keeps the order of first use, which a set would lose.
            if (std::find(_out.bookConfigs[book].begin(), _out.bookConfigs[book].end(), config->assetPath) ==
                _out.bookConfigs[book].end())
                _out.bookConfigs[book].push_back(config->assetPath);
            CheckId(file, at.Key("default_bg_image"), info["default_bg_image"], config->backgrounds,
                    "a background of the book configuration", false);
            CheckId(file, at.Key("default_sound"), info["default_sound"], config->sounds,
                    "a sound of the book configuration", false);
        }
        // The order is needed: CheckScenario stores the scenario's flow in _flows, and
        // CheckChapterTexts takes the text keys from there. Both this call and the next also add
        // outfit and head uses to `config`.
        if (configAsset && config) CheckChapterConfig(configAsset->assetPath, *config);
        if (scenarioAsset && config) CheckScenario(scenarioAsset->assetPath, *config, photoIds);
        if (scenarioAsset && configAsset && config)
            CheckChapterTexts(book, info, bookEntry, scenarioAsset->assetPath, configAsset->assetPath, *config);
    }

    // ---- book configurations

    BookConfig* LoadBookConfig(const std::string& assetPath, const std::string& book, const std::string& chapter) {
        // Checked once for each chapter that uses it: the asset paths must reach every such chapter.
        const std::string key = assetPath;
        // `first` separates two kinds of work. Findings that depend on the document alone are made
        // on the first load; asset references are tested on each call, since what is reachable
        // differs from chapter to chapter.
        auto it = _bookConfigs.find(key);
        const bool first = it == _bookConfigs.end();
        if (first) {
            const JsonNode* doc = Doc(assetPath);
            if (!doc) return nullptr;
            BookConfig config;
            config.assetPath = assetPath;
            config.file = FileOf(assetPath);
            config.doc = doc;
            // The entry is stored before its shape is examined, so a document that is no object is
            // reported on the first call and gives a quiet null afterwards. Entries of a std::map
            // stay where they are when others are added, so the returned pointer remains usable.
            it = _bookConfigs.emplace(key, std::move(config)).first;
        }
        BookConfig& config = it->second;
        const JsonNode& doc = *config.doc;
        const std::string& file = config.file;
        const JsonPath root;
        if (!doc.IsObject()) {
            if (first) _d.Error(file, root, "a book configuration is a JSON object");
            return nullptr;
        }
        // Returns the member by reference, so loops can run over it directly. The complaint about
        // its type is tied to `first`, or each further chapter would repeat it.
        auto mapOf = [&](const char* key) -> const JsonNode& {
            const JsonNode& node = doc[key];
            if (first && !node.IsAbsent() && !node.IsObject()) _d.Error(file, root.Key(key), "is an object");
            return node;
        };
        // With `ids` null the loop still tests every path but collects nothing. If chapters c1 and
        // c2 share a configuration and a picture is packed with c1 alone, the call for c1 is
        // silent and the call for c2 reports it.
        auto paths = [&](const char* key, AssetKind kind, std::set<std::string>* ids) {
            for (const auto& [id, value] : mapOf(key).Members()) {
                if (ids) ids->insert(id);
                CheckAsset(file, root.Key(key).Key(id), value, kind, Reach::Chapter, book, chapter);
            }
        };
        paths("backgrounds", AssetKind::Picture, first ? &config.backgrounds : nullptr);
        paths("images", AssetKind::Picture, first ? &config.images : nullptr);
        paths("sounds", AssetKind::Sound, first ? &config.sounds : nullptr);
        paths("characters", AssetKind::CharacterPreset, first ? &config.characters : nullptr);
        paths("wardrobe_backgrounds_for_parts", AssetKind::Picture, nullptr);
        if (!doc["wardrobe_background"].AsString().empty())
            CheckAsset(file, root.Key("wardrobe_background"), doc["wardrobe_background"], AssetKind::Picture,
                       Reach::Chapter, book, chapter);
        for (const auto& [id, actor] : mapOf("actors").Members()) {
            if (first) config.actors.insert(id);
            CheckAsset(file, root.Key("actors").Key(id).Key("character_preset"), actor["character_preset"],
                       AssetKind::CharacterPreset, Reach::Chapter, book, chapter);
        }
        // From here on nothing depends on the chapter. Running it again would repeat the messages
        // and enter every outfit and head use twice.
        if (!first) return &config;

        for (const char* key : {"rewards", "options", "clothes", "heads"})
            for (const auto& [id, value] : mapOf(key).Members()) {
                if (!value.IsNumber()) NotANumber(file, root.Key(key).Key(id), value, "a price or reward");
                // Of these four maps, only the keys of "rewards" are needed later as ids, for the
                // reward_player tasks; the keys of "clothes" and "heads" become uses below.
                if (std::string_view(key) == "rewards") config.rewards.insert(id);
            }
        // Having an entry here counts as a use, even if no scenario mentions the outfit, so each
        // hero preset has to be able to wear it. The same holds for heads.
        for (const auto& [id, value] : mapOf("clothes").Members()) config.outfits.push_back({id, file, root.Key("clothes").Key(id).ToString()});
        for (const auto& [id, value] : mapOf("heads").Members()) config.heads.push_back({id, file, root.Key("heads").Key(id).ToString()});
        // Turns every member of a set into a use with its exact position, so a head that no preset
        // has is reported at the set that offers it. A set of the wrong type is skipped, and the
        // other sets are still read.
        auto sets = [&](const char* key, std::vector<LookUse>& uses) {
            for (const auto& [setId, members] : mapOf(key).Members()) {
                if (!members.IsArray()) {
                    _d.Error(file, root.Key(key).Key(setId), "a set is an array of ids");
                    continue;
                }
                if (members.Count() == 0)
                    _d.Warning(file, root.Key(key).Key(setId), "the set is empty: the wardrobe has nothing to offer in it",
                               {"empty-style", "add the ids of its heads or outfits, or remove the set"});
                for (std::size_t i = 0; i < members.Elements().size(); ++i)
                    uses.push_back({members[i].AsString(), file, root.Key(key).Key(setId).Index(i).ToString()});
            }
        };
        sets("heads_sets", config.heads);
        sets("customize_task_heads_sets", config.heads);
        sets("clothes_sets", config.outfits);
        sets("customize_task_clothes_sets", config.outfits);
        // The keys of these maps are head and outfit ids, and the values are positions in the
        // story. The key therefore becomes a use, while the value must split into a chapter and a
        // part number, as "2_5" does.
        for (const auto& [key, uses] : {std::pair<const char*, std::vector<LookUse>*>{"min_level_availability_hairs_mapping", &config.heads},
                                        {"min_level_availability_outfits_mapping", &config.outfits}}) {
            for (const auto& [id, value] : mapOf(key).Members()) {
                uses->push_back({id, file, root.Key(key).Key(id).ToString()});
                if (!Core::ChapterAndPartOf(value.AsString()))
                    _d.Error(file, root.Key(key).Key(id),
                             fmt::format("\"{}\" is no position: chapter and part numbers joined by \"_\"", value.AsString()));
            }
        }
        // JSON keys are text, so the key has to be parsed to see whether it is a number, whereas
        // the value can be asked for its type.
        for (const auto& [chapterNumber, value] : mapOf("real_chapter_index").Members())
            if (!Core::ParseDecimalInt(chapterNumber) || !value.IsNumber())
                _d.Error(file, root.Key("real_chapter_index").Key(chapterNumber), "maps a chapter number to a number");
        return &config;
    }

    // ---- chapter configuration

    void CheckChapterConfig(const std::string& assetPath, BookConfig& config) {
        // The pair is remembered, not the chapter configuration alone, because the same file must
        // be checked again when another book configuration supplies the ids. The newline keeps the
        // two paths apart in the joined key.
        if (!_checkedChapterConfigs.insert(assetPath + "\n" + config.assetPath).second) return;
        const JsonNode* doc = Doc(assetPath);
        if (!doc) return;
        const std::string file = FileOf(assetPath);
        const JsonPath root;
        if (!doc->IsObject()) {
            _d.Error(file, root, "a chapter configuration is a JSON object");
            return;
        }
        const JsonNode& defaults = (*doc)["default"];
        const JsonPath at = root.Key("default");
        // A missing "default" is allowed: the checks below then find empty values, which they
        // accept.
        if (!defaults.IsAbsent() && !defaults.IsObject()) {
            _d.Error(file, at, "the default save data is an object");
            return;
        }
        CheckId(file, at.Key("last_bg_image"), defaults["last_bg_image"], config.backgrounds,
                "a background of the book configuration", false);
        CheckId(file, at.Key("last_sound"), defaults["last_sound"], config.sounds, "a sound of the book configuration", false);
        CheckId(file, at.Key("last_hero_id"), defaults["last_hero_id"], config.characters,
                "a character of the book configuration", false);
        // Outfits and heads are not looked up here. They join the configuration's uses and are
        // compared with every hero preset in CheckLookCoverage.
        for (const char* key : {"last_hero_cloth_id", "outift_id_before_force"})
            if (!defaults[key].AsString().empty())
                config.outfits.push_back({defaults[key].AsString(), file, at.Key(key).ToString()});
        for (const char* key : {"last_hero_head_id", "head_id_before_force"})
            if (!defaults[key].AsString().empty())
                config.heads.push_back({defaults[key].AsString(), file, at.Key(key).ToString()});
    }

    // ---- scenario

    struct ScenarioContext {
        // What the task checks need besides the task itself, passed down by reference through
        // nested tasks. Configuration and photo ids are borrowed from the caller and stay valid
        // during CheckScenario.
        std::string file;
        BookConfig* config;
        const std::set<std::string>* photoIds;
        std::set<std::string> parts;
    };

    void CheckScenario(const std::string& assetPath, BookConfig& config, const std::set<std::string>& photoIds) {
        // Remembered by pair as in CheckChapterConfig, so chapters that share both files do not
        // repeat the messages.
        if (!_checkedScenarios.insert(assetPath + "\n" + config.assetPath).second) return;
        const JsonNode* doc = Doc(assetPath);
        if (!doc) return;
        ScenarioContext context{FileOf(assetPath), &config, &photoIds, {}};
        const JsonPath root;
        if (!doc->IsObject() || doc->Count() == 0) {
            _d.Error(context.file, root, "a scenario is an object of parts: part id -> array of tasks");
            return;
        }
        // All part ids are gathered before the first task is checked, because a goto_part may name
        // a part that comes later in the file.
        context.parts = KeysOf(*doc);
        for (const auto& [partId, tasks] : doc->Members()) {
            if (partId == Core::kDefaultPartId)
                _d.Error(context.file, root.Key(partId), "\"__default\" is reserved and never names a part");
            if (!tasks.IsArray()) {
                _d.Error(context.file, root.Key(partId), "a part is an array of tasks");
                continue;
            }
            // The index is part of the reported path, so the third task of part "p1" is named by
            // the key p1 and index 2.
            for (std::size_t i = 0; i < tasks.Elements().size(); ++i) CheckTask(tasks[i], root.Key(partId).Index(i), context);
        }
        CheckFlow(assetPath, *doc, context);
    }

    // ---- the way through a scenario

    void CheckFlow(const std::string& assetPath, const JsonNode& doc, ScenarioContext& c) {
        // Looks at the scenario as a graph of parts, where CheckTask looks at one task at a time.
        // Unreachable parts and dead tasks are warnings, since the chapter still plays; a chapter
        // that cannot end, or loops without pause, is an error.
        ScenarioFlow flow = ReadScenarioFlow(doc);
        const std::set<std::string> reachable = flow.Reachable();
        for (const PartFlow& part : flow.parts) {
            if (!reachable.contains(part.id))
                _d.Warning(c.file, JsonPath().Key(part.id),
                           "no jump reaches this part and the part before it never runs into it, so no reader sees it",
                           {"unreachable-part",
                            "add a goto_part to it, let the part before it end without a jump, or remove it"});
            for (const JsonPath& dead : part.deadTasks)
                _d.Warning(c.file, dead, "never runs: a goto_part or complete_chapter before it ends the part",
                           {"dead-task", "move it before the jump or remove it"});
        }
        // Only reachable parts count. A complete_chapter in a part no reader gets to does not
        // help, which is why the set computed above is passed in, here and to InstantLoops.
        if (!flow.CanEnd(reachable))
            _d.Error(c.file, JsonPath(),
                     "the chapter cannot end: no part a reader reaches completes it (a complete_chapter, or the last "
                     "part's end)",
                     {"no-ending", "add a complete_chapter, or let the last part end without a jump"});
        for (const ScenarioFlow::Loop& loop : flow.InstantLoops(reachable)) {
            const std::string chain = loop.Chain();
            _d.Error(c.file, loop.at,
                     fmt::format("the parts {} jump in a loop with nothing for the reader in between: the chapter "
                                 "stops there with an error",
                                 chain),
                     {"jump-loop", "put a line or a choice on the way, or jump elsewhere"});
        }
        // A choice that only sells its options: a reader without crystals cannot go on.
        const JsonNode* options = c.config->doc ? &(*c.config->doc)["options"] : nullptr;
        for (const ChoiceUse& choice : flow.choices) {
            // all_of is true for an empty list, so a choice without option ids would otherwise be
            // called fully priced. CheckTask reports such options on its own.
            if (choice.optionIds.empty() || options == nullptr) continue;
            // With prices 10 and 20 the choice is reported; with 10 and an option that has no
            // entry it is not, because that option counts as free. One free option is enough.
            const bool allPriced = std::all_of(choice.optionIds.begin(), choice.optionIds.end(), [&](const std::string& id) {
                return (*options)[id].AsInt() > 0;
            });
            if (allPriced)
                _d.Warning(c.file, choice.at,
                           "every option of this choice costs crystals: a reader without crystals is stuck here",
                           {"priced-choice", "make at least one option free (no entry in the book configuration's \"options\")"});
        }
        // The move comes last because the loops above still read `flow`. A scenario that is not an
        // object never gets this far and has no entry, which CheckChapterTexts allows for.
        _flows[assetPath] = std::move(flow);
    }

    // ---- texts

    // The text keys a chapter looks up, each in every language the chapter offers.
    void CheckChapterTexts(const std::string& book, const JsonNode& info, const JsonNode& bookEntry,
                           const std::string& scenarioPath, const std::string& configPath, const BookConfig& config) {
        const std::string localization = bookEntry["localization"].AsString();
        if (localization.empty()) return;
        // Shared by all chapters of the book and extended by each, so that CheckTextTables can
        // judge a key by its use in the whole book and not in one chapter.
        BookTexts& texts = _bookTexts[book];
        const auto flow = _flows.find(scenarioPath);
        const std::string scenarioFile = FileOf(scenarioPath);
        // Keys outside the scenario: the narrator's and the actors' names, the default hero name.
        std::vector<std::pair<std::string, std::pair<std::string, JsonPath>>> others;
        // Each entry pairs a text key with the file and place that ask for it, so a missing text
        // is reported where the name is given. Empty names are left out, as they ask for no text.
        if (const std::string narrator = (*config.doc)["narrator_name"].AsString(); !narrator.empty())
            others.push_back({narrator, {config.file, JsonPath().Key("narrator_name")}});
        for (const auto& [id, actor] : (*config.doc)["actors"].Members())
            if (const std::string name = actor["name"].AsString(); !name.empty())
                others.push_back({name, {config.file, JsonPath().Key("actors").Key(id).Key("name")}});
        if (const JsonNode* chapterConfig = Doc(configPath))
            if (const std::string hero = (*chapterConfig)["default"]["hero_name"].AsString(); !hero.empty())
                others.push_back({hero, {FileOf(configPath), JsonPath().Key("default").Key("hero_name")}});

        // Keys count as used before any table is opened, so they are recorded even if a language's
        // table is missing or broken.
        if (flow != _flows.end())
            for (const TextUse& use : flow->second.texts) texts.used.insert(use.key);
        for (const auto& other : others) texts.used.insert(other.first);

        for (const JsonNode& language : info["available_localizations"].Elements()) {
            const std::string code = language.AsString();
            const std::string tablePath = localization + "/localization_" + code;
            const JsonNode* table = Doc(tablePath);
            if (table == nullptr || !table->IsObject()) continue;  // missing or broken: told already
            // Registered after the test for a parsed object. CheckTextTables relies on that when
            // it dereferences Doc for these paths without testing it.
            texts.tables.emplace(code, tablePath);
            const std::string tableFile = FileOf(tablePath);
            auto check = [&](const std::string& key, const std::string& file, const JsonPath& at) {
                // The value must be text; a key that holds a number or an object counts as
                // missing.
                if ((*table)[key].IsString()) return;
                _d.Error(file, at, fmt::format("text key \"{}\" is missing in language {} ({})", key, code, tableFile),
                         {"missing-text", fmt::format("add \"{}\" to {}", key, tableFile)});
            };
            if (flow != _flows.end())
                for (const TextUse& use : flow->second.texts) check(use.key, scenarioFile, use.at);
            for (const auto& [key, where] : others) check(key, where.first, where.second);
        }
        // The wardrobe names what it offers by their ids (and describes them by id + "_descr").
        for (const char* map : {"heads", "clothes", "heads_sets", "clothes_sets", "characters"})
            for (const auto& [id, value] : (*config.doc)[map].Members()) {
                texts.used.insert(id);
                texts.used.insert(id + "_descr");
            }
    }

    // Each book's tables together: keys one language has and another lacks, texts too long to
    // show, keys nothing uses; and every interface table's long texts.
    void CheckTextTables() {
        for (const auto& [book, texts] : _bookTexts) {
            // emplace keeps the first entry, and the tables are walked in order of language code.
            // A key found in both "de" and "en" is credited to "de", and that is the language the
            // warning quotes as having it.
            std::map<std::string, std::string> firstHolder;  // key -> the language that has it first
            for (const auto& [code, tablePath] : texts.tables)
                for (const auto& [key, value] : Doc(tablePath)->Members()) firstHolder.emplace(key, code);
            for (const auto& [code, tablePath] : texts.tables) {
                const JsonNode& table = *Doc(tablePath);
                const std::string file = FileOf(tablePath);
                // The inner conditions split the missing keys. One that the chapters use already
                // has an error at its place of use, so a warning here is left for keys that no
                // check has mentioned yet. The dangling else belongs to the `if` inside the loop.
                for (const auto& [key, holder] : firstHolder)
                    if (!table[key].IsString() && texts.used.contains(key))
                        continue;  // a key the chapters use: told where it is used
                    else if (!table[key].IsString())
                        _d.Warning(file, JsonPath().Key(key),
                                   fmt::format("text key \"{}\" is in language {} ({}) but not in language {}", key,
                                               holder, FileOf(texts.tables.at(holder)), code),
                                   {"missing-text", fmt::format("translate it into {} here", code)});
                // Keys nothing uses: only when every chapter of the book was read.
                for (const auto& [key, value] : table.Members())
                    if (_scope.chapter.empty() && !texts.used.contains(key))
                        _d.Warning(file, JsonPath().Key(key), "no chapter, actor or wardrobe item uses this text key",
                                   {"unused-text", "remove it, or check the spelling of the key where it should be used"});
            }
        }
        // This pass goes over the source assets and not over _bookTexts, so it also reaches the
        // interface tables and tables of languages that no chapter offers.
        for (const auto& [path, asset] : _sources.assets) {
            if (asset.ending != ".json" || !IsTextTable(asset)) continue;
            if (!_scope.book.empty() && asset.book != _scope.book) continue;
            const JsonNode* table = Doc(path);
            if (table == nullptr || !table->IsObject()) continue;
            for (const auto& [key, value] : table->Members())
                if (value.IsString() && value.StringView().size() > kLongestText)
                    _d.Error(asset.file, JsonPath().Key(key),
                             fmt::format("the text is {} bytes; the game cuts texts longer than {} bytes (16 KB) when "
                                         "it loads them",
                                         value.StringView().size(), kLongestText),
                             {"long-text", "split it into several lines or tasks"});
        }
    }

    // Interface tables are known by their bundle list. Those of a book share the Book list with
    // other documents, so there the file name decides: rfind with position 0 tests for the prefix,
    // and "localization_en" matches.
    static bool IsTextTable(const SourceAsset& asset) {
        if (asset.list == CatalogueList::Localization) return true;
        const std::string name = fs::path(asset.assetPath).filename().string();
        return asset.list == CatalogueList::Book && name.rfind("localization_", 0) == 0;
    }

    // "a price or reward is a number", saying what the game reads instead.
    void NotANumber(const std::string& file, const JsonPath& at, const JsonNode& value, std::string_view what) {
        // Called when the value is known not to be a number. If it is text that parses as one, the
        // fix line can be exact: for "15" in quotes it says to write 15 without quotes. Any other
        // value gets the general advice.
        const std::string text = value.IsString() ? fmt::format("\"{}\" is text", value.StringView()) : "this value is no number";
        const auto digits = Core::ParseDecimalInt(value.AsString());
        _d.Error(file, at, fmt::format("{} must be a number, but {}: the game reads it as 0", what, text),
                 {"not-a-number", digits ? fmt::format("write {} without quotes", *digits)
                                         : std::string("write the number of crystals, without quotes")});
    }

    // Checks a task held inside another one and calls back into CheckTask, so choices within
    // branches are followed to any depth and the path grows with them. A missing task is only a
    // warning, because the game has a defined behaviour for it.
    void Nested(const JsonNode& task, const char* key, const JsonPath& at, ScenarioContext& c) {
        const JsonNode& nested = task[key];
        if (nested.IsAbsent()) {
            _d.Warning(c.file, at.Key(key).ToString(), "missing: it runs as an empty task");
            return;
        }
        CheckTask(nested, at.Key(key), c);
    }

    // Accepts "none", unlike the faces of a preset. The empty case has wording of its own, since
    // quoting an empty name would tell the reader nothing.
    void Emotion(const JsonNode& task, const JsonPath& at, ScenarioContext& c) {
        const std::string emotion = task["emotion"].AsString();
        if (!IsMember(kEmotionNames, emotion))
            _d.Error(c.file, at.Key("emotion"),
                     emotion.empty() ? std::string("needs an emotion (neutral, happy, ...)")
                                     : fmt::format("\"{}\" is no emotion", emotion));
    }

    void CheckTask(const JsonNode& task, const JsonPath& at, ScenarioContext& c) {
        if (!task.IsObject()) {
            _d.Error(c.file, at, "a task is a JSON object with \"task\"");
            return;
        }
        const std::string name = task["task"].AsString();
        // Without a known kind there is no telling which fields the task should have, so the check
        // ends here with a single error.
        const auto type = Core::TaskTypeFromName(name);
        if (!type) {
            _d.Error(c.file, at.Key("task"),
                     name.empty() ? std::string("needs the task kind") : fmt::format("\"{}\" is no task kind", name));
            return;
        }
        BookConfig& config = *c.config;
        // Ids are resolved against the book configuration, the scenario's parts or the book's
        // photos, depending on the kind. Kinds that name nothing outside themselves fall to the
        // default, so a new kind that refers to an id needs a case here.
        switch (*type) {
            case TaskType::hero_dialog: Emotion(task, at, c); break;
            case TaskType::other_hero_dialog:
                Emotion(task, at, c);
                CheckId(c.file, at.Key("hero_id"), task["hero_id"], config.actors, "an actor of the book configuration");
                break;
            case TaskType::hero_dialog_chose: {
                Emotion(task, at, c);
                const JsonNode& options = task["chose"];
                if (!options.IsArray() || options.Count() == 0) {
                    _d.Error(c.file, at.Key("chose"), "a choice needs its options");
                    break;
                }
                for (std::size_t i = 0; i < options.Elements().size(); ++i) {
                    const JsonPath option = at.Key("chose").Index(i);
                    // An option without an id is reported, and its task is checked all the same.
                    if (options[i]["chose_id"].AsString().empty()) _d.Error(c.file, option.Key("chose_id"), "needs the option's id");
                    Nested(options[i], "execute", option, c);
                }
                break;
            }
            case TaskType::play_sound:
                CheckId(c.file, at.Key("sound"), task["sound"], config.sounds, "a sound of the book configuration");
                break;
            case TaskType::set_bg:
                CheckId(c.file, at.Key("image"), task["image"], config.backgrounds, "a background of the book configuration");
                break;
            case TaskType::change_bg: {
                CheckId(c.file, at.Key("image"), task["image"], config.backgrounds, "a background of the book configuration");
                const std::string color = task["color"].AsString();
                // Color and transition are optional, and the game replaces a wrong value with a
                // fallback, so these are warnings. The message says which fallback the reader will
                // see.
                if (!color.empty() && !IsHtmlColor(color))
                    _d.Warning(c.file, at.Key("color").ToString(), fmt::format("\"{}\" is no HTML color; black is shown", color));
                const std::string anim = task["anim_type"].AsString();
                if (!anim.empty() && anim != "none" && anim != "disolve")
                    _d.Warning(c.file, at.Key("anim_type").ToString(),
                               fmt::format("\"{}\" is no transition (none, disolve); none is used", anim));
                break;
            }
            // All three kinds ask a yes-or-no question and carry a task for each answer, so they
            // share one check.
            case TaskType::auto_check_premium:
            case TaskType::check_idfa:
            case TaskType::ask_idfa:
                Nested(task, "branch_true", at, c);
                Nested(task, "branch_false", at, c);
                break;
            case TaskType::goto_part:
                // A jump stays within its scenario: the target is looked up among the parts of
                // this file, and other chapters' parts are unknown here.
                CheckId(c.file, at.Key("goto"), task["goto"], c.parts, "a part of this scenario", true, "missing-part");
                break;
            // Whether the outfit can be worn depends on every hero preset, so the id is only noted
            // here, with its position, and judged in CheckLookCoverage. Heads go the same way
            // below.
            case TaskType::force_change_outfit:
                if (task["id"].AsString().empty()) _d.Error(c.file, at.Key("id"), "needs an outfit id");
                else config.outfits.push_back({task["id"].AsString(), c.file, at.Key("id").ToString()});
                break;
            case TaskType::force_change_head:
                if (task["id"].AsString().empty()) _d.Error(c.file, at.Key("id"), "needs a head id");
                else config.heads.push_back({task["id"].AsString(), c.file, at.Key("id").ToString()});
                break;
            case TaskType::force_change_character:
                CheckId(c.file, at.Key("id"), task["id"], config.characters, "a character of the book configuration");
                break;
            case TaskType::reward_player:
                CheckId(c.file, at.Key("reward_id"), task["reward_id"], config.rewards, "a reward of the book configuration");
                break;
            case TaskType::show_item:
                CheckId(c.file, at.Key("image"), task["image"], config.images, "an image of the book configuration");
                break;
            case TaskType::show_photo:
                // Photos belong to the book's entry in the book list and not to its configuration,
                // which is why the context carries their ids separately.
                CheckId(c.file, at.Key("image"), task["image"], *c.photoIds, "a photo of the book's entry in the book list");
                break;
            case TaskType::customize: CheckCustomize(task, at, c); break;
            case TaskType::options_check: {
                // The default task and each branch go through Nested, so leaving one out gives a
                // warning and not an error.
                Nested(task, "default_task", at, c);
                const JsonNode& branches = task["brunches"];
                if (!branches.IsAbsent() && !branches.IsArray()) _d.Error(c.file, at.Key("brunches"), "is an array of branches");
                for (std::size_t i = 0; i < branches.Elements().size(); ++i) {
                    const JsonPath branch = at.Key("brunches").Index(i);
                    const JsonNode& required = branches[i]["required"];
                    if (!required.IsAbsent() && !required.IsArray())
                        _d.Error(c.file, branch.Key("required"), "is an array of option ids");
                    Nested(branches[i], "execute", branch, c);
                }
                break;
            }
            default: break;
        }
    }

    // Checks that the wardrobe task opens something that exists and that its preselected item is
    // part of the offer. Heads and outfits come from a named set, characters from the whole
    // configuration.
    void CheckCustomize(const JsonNode& task, const JsonPath& at, ScenarioContext& c) {
        BookConfig& config = *c.config;
        const std::string type = task["type"].AsString();
        if (!IsMember(kCustomizeTypeNames, type)) {
            _d.Error(c.file, at.Key("type"),
                     type.empty() ? std::string("needs the type (character, head, outfit)")
                                  : fmt::format("\"{}\" is no customize type", type));
            return;
        }
        const std::string defaultId = task["default_id"].AsString();
        std::vector<std::string> offered;
        if (type == "head" || type == "outfit") {
            const char* key = type == "head" ? "customize_task_heads_sets" : "customize_task_clothes_sets";
            // The task's "id" names a set here, not a single head or outfit. The members of these
            // sets were already entered as uses by LoadBookConfig, so only the default id is added
            // to them below.
            const JsonNode& set = (*config.doc)[key][task["id"].AsString()];
            if (!set.IsArray()) {
                _d.Error(c.file, at.Key("id"),
                         fmt::format("\"{}\" is not a set of the book configuration's \"{}\"", task["id"].AsString(), key));
            } else {
                for (const JsonNode& id : set.Elements()) offered.push_back(id.AsString());
            }
            if (!defaultId.empty())
                (type == "head" ? config.heads : config.outfits).push_back({defaultId, c.file, at.Key("default_id").ToString()});
        } else if (type == "character") {
            offered.assign(config.characters.begin(), config.characters.end());
            CheckId(c.file, at.Key("default_id"), task["default_id"], config.characters,
                    "a character of the book configuration", false);
        }
        // An empty offer means the set was missing, already reported, or has no members, and then
        // the comparison would add nothing. With a set of h1 and h2, a default of h3 is an error
        // and h2 is fine.
        if (!defaultId.empty() && !offered.empty() &&
            std::find(offered.begin(), offered.end(), defaultId) == offered.end())
            _d.Error(c.file, at.Key("default_id"), fmt::format("\"{}\" is not among the ids the wardrobe offers", defaultId));
    }

    // ---- outfits and heads against the hero presets

    void CheckLookCoverage() {
        // Must run after every chapter, because scenarios and chapter configurations add to the
        // use lists until then. Each use is held against each hero preset on its own: the reader
        // may play any of them, so an outfit that one hero has and another lacks is still an
        // error.
        for (auto& [path, config] : _bookConfigs) {
            if (config.characters.empty()) {
                // With neither outfits nor heads in use, a configuration without hero presets is
                // fine and gets no warning.
                if (!config.outfits.empty() || !config.heads.empty())
                    _d.Warning(config.file, "$.characters", "no hero preset, so no outfit or head can be dressed");
                continue;
            }
            for (const auto& [characterId, presetPath] : (*config.doc)["characters"].Members()) {
                const std::string preset = presetPath.AsString();
                if (!Doc(preset)) continue;  // missing or broken: told already
                std::set<std::string> clothes, heads;
                PresetLooks(preset, clothes, heads);
                // Starts empty for each preset, so an outfit used in ten places gives one error
                // for every preset that lacks it, placed at its first use. The kind is part of the
                // key because an outfit and a head may share an id.
                std::set<std::string> told;
                auto cover = [&](const std::vector<LookUse>& uses, const std::set<std::string>& dressed, const char* what) {
                    for (const LookUse& use : uses) {
                        // The order of the two tests matters: an id the preset covers is skipped
                        // before it is entered in `told`.
                        if (dressed.count(use.id) || !told.insert(std::string(what) + use.id).second) continue;
                        _d.Error(use.file, use.path,
                                 fmt::format("{} \"{}\" is not in hero preset {} ({}), so the hero cannot wear it", what,
                                             use.id, preset, FileOf(preset)));
                    }
                };
                cover(config.outfits, clothes, "outfit");
                cover(config.heads, heads, "head");
            }
        }
    }

    // ---- the game configuration

    void CheckGameConfig() {
        // Compares the game configuration with the book list: every book id it mentions must be a
        // key there, and each language should have its interface tables.
        const std::string file = FileOf("config");
        const JsonNode& config = _out.config;
        const JsonPath root;
        // Empty here means the document is missing or could not be parsed, not that it is an
        // object without members.
        if (config.IsEmpty()) return;
        if (!config.IsObject()) {
            _d.Error(file, root, "the game configuration is a JSON object");
            return;
        }
        const std::set<std::string> books = KeysOf(_out.storiesList);
        // A missing list is fine. Each id is reported at its own index, so one unknown book does
        // not hide the next.
        auto bookIds = [&](const JsonNode& list, const JsonPath& at) {
            if (!list.IsAbsent() && !list.IsArray()) _d.Error(file, at, "is an array of book ids");
            for (std::size_t i = 0; i < list.Elements().size(); ++i)
                CheckId(file, at.Index(i), list[i], books, "a book of game/stories_list.json");
        };
        for (const char* key : {"must_play_books", "promoted_books", "removed_books"}) bookIds(config[key], root.Key(key));
        const JsonNode& languages = config["languages"];
        if (!languages.IsObject() || languages.Count() == 0) {
            _d.Error(file, root.Key("languages"), "needs the languages the game offers: code -> books");
            return;
        }
        for (const auto& [language, entry] : languages.Members()) {
            const JsonPath at = root.Key("languages").Key(language);
            // The default book may be left out, but if it is given it has to be in the book list.
            CheckId(file, at.Key("default_book"), entry["default_book"], books, "a book of game/stories_list.json", false);
            for (const char* key : {"available_books", "finished_books", "new_books"}) bookIds(entry[key], at.Key(key));
            for (const char* table : {"ui_localization", "library_localization"})
                if (!_sources.Find(fmt::format("localization/{}_{}", table, language)))
                    _d.Warning(file, at.ToString(),
                               fmt::format("no localization/{}_{}.json; the game falls back to English", table, language));
        }
    }

    const ContentSources& _sources;
    fs::path _resources;
    CheckScope _scope;
    PackDiagnostics& _d;
    // Built up during Run and moved out at its end; Doc and every BookConfig::doc look into it
    // until then.
    CheckedContent _out;
    // Keyed by asset path, so books or chapters that name the same configuration share one entry
    // and add their uses to it. CheckChapter holds pointers into this map, which needs a container
    // whose elements do not move.
    std::map<std::string, BookConfig, std::less<>> _bookConfigs;
    std::set<std::string> _checkedChapterConfigs, _checkedScenarios;
    std::map<std::string, ScenarioFlow, std::less<>> _flows;  // by the scenario's asset path
    // What the chapters of one book have shown about its texts: CheckChapterTexts adds to it
    // chapter by chapter, and CheckTextTables reads it once all are done.
    struct BookTexts {
        std::map<std::string, std::string> tables;  // language -> the table's asset path
        std::set<std::string> used;                 // keys the chapters, actors and wardrobe use
    };
    std::map<std::string, BookTexts> _bookTexts;
};

}  // namespace

// The path is what gets opened and the label is what the diagnostics show. The result is empty
// after a failure, which has then been reported here, so callers need no message of their own.
std::optional<JsonNode> ParseJsonFile(const fs::path& path, const std::string& label, PackDiagnostics& diagnostics) {
    const auto text = Core::ReadWholeFile(path);
    if (!text) {
        diagnostics.Error(label, "", "cannot be read");
        return std::nullopt;
    }
    Core::JsonParseError error;
    JsonNode doc = Core::ParseJson(*text, &error);
    // An empty node is the sign of a failed parse; the position and reason come from the error
    // object that ParseJson filled in.
    if (doc.IsEmpty()) {
        diagnostics.Error(label, "",
                          fmt::format("malformed JSON at line {}, column {}: {}", error.line, error.column, error.message));
        return std::nullopt;
    }
    return doc;
}

CheckedContent CheckContent(const ContentSources& sources, const JsonNode& storiesList, const fs::path& builtInResources,
                            PackDiagnostics& diagnostics, const CheckScope& scope) {
    // The checker is a temporary used for this one call, which fits Run giving its result away by
    // move. Problems in the content do not show in the return value, so the caller has to consult
    // the diagnostics.
    return Checker(sources, builtInResources, scope, diagnostics).Run(storiesList);
}

}  // namespace Quillon::Pack
