// Contents: the output folder's checks and its swap; reading the previous area; Pack.

#include "pack/packer.h"

#include "core/whole_file.h"
#include "pack/bundle_writer.h"
#include "pack/catalogue.h"
#include "pack/content_checker.h"
#include "pack/content_sources.h"
#include "platform/bundles/bundle.h"
#include "platform/bundles/bundle_hash.h"

#include <unistd.h>

#include <fstream>
#include <ostream>

#include <fmt/format.h>

namespace Quillon::Pack {

namespace fs = std::filesystem;
using Core::JsonNode;

namespace {

constexpr const char* kInfoVersion = "info_version.json";
constexpr const char* kBundlesList = "android/bundles_list.json";
constexpr const char* kServerCatalog = "server_catalog.json";
constexpr const char* kRemoteConfig = "remote_config.json";

// Throws instead of returning empty bytes, so a source file that cannot be read stops the run and
// no bundle is made with an empty entry in its place.
std::string ReadAll(const fs::path& path) {
    auto bytes = Core::ReadWholeFile(path);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    return std::move(*bytes);
}

// Makes missing parent folders first, because a bundle name holds slashes and so asks for nested
// folders.
void WriteAll(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing comes before the test because buffered bytes are flushed here, so a full disk may
    // show only now.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Compares whole path components, not text: /data/out lies inside /data, while /data2 does not. A
// folder counts as inside itself. Both paths must be normalised first, since ".." and links are
// not resolved here.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Gives one spelling per folder, with links resolved as far as the path exists, so an output
// folder not made yet can be compared too. Should that fail, the path is only tidied as text.
fs::path Normalised(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec) full = fs::absolute(path).lexically_normal();
    // With a trailing slash, filename() would be empty and parent_path() the folder itself, which
    // would put the staging folder inside OUT. A lone "/" is kept.
    std::string text = full.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The previous area in OUT: its bundle list text and version, when there is one.
struct Previous {
    std::string listText;
    std::map<std::string, std::string> hashes;
    int version = 0;
};

// Damaged files do not stop the run. A damaged version file leaves 0, so the next version is 1; a
// damaged list leaves no hashes, so each bundle counts as changed. The two files are read apart,
// so one can be lost without the other.
Previous ReadPrevious(const fs::path& out) {
    Previous previous;
    std::error_code ec;
    if (fs::is_regular_file(out / kInfoVersion, ec)) {
        try {
            previous.version = std::max(0, Core::ParseJson(ReadAll(out / kInfoVersion))["current_version_android"].AsInt());
        } catch (const std::exception&) {
        }
    }
    if (fs::is_regular_file(out / kBundlesList, ec)) {
        try {
            previous.listText = ReadAll(out / kBundlesList);
            previous.hashes = BundleHashesOf(Core::ParseJson(previous.listText));
        } catch (const std::exception&) {
        }
    }
    return previous;
}

// Puts the staged area in the place of OUT: OUT goes aside, the stage takes its name, the old one is
// removed. Should the second step fail, OUT is put back.
void Swap(const fs::path& staging, const fs::path& out) {
    std::error_code ec;
    const bool hadOld = fs::exists(out, ec);
    // The old area goes to a sibling name, so the move is a rename within one parent folder; the
    // process id keeps the name apart from that of another running pack.
    const fs::path aside = out.parent_path() / fmt::format(".{}.old-{}", out.filename().string(), ::getpid());
    fs::remove_all(aside, ec);
    if (hadOld) {
        fs::rename(out, aside, ec);
        if (ec) throw std::runtime_error(fmt::format("cannot move {} aside: {}", out.string(), ec.message()));
    }
    fs::rename(staging, out, ec);
    if (ec) {
        std::error_code back;
        if (hadOld) fs::rename(aside, out, back);
        throw std::runtime_error(fmt::format("cannot put the new area in place of {}: {}", out.string(), ec.message()));
    }
    // A failure here is ignored: the new area is already in place and only a leftover folder
    // remains.
    if (hadOld) fs::remove_all(aside, ec);
}

std::string BundleFileBytes(const SourceAsset& asset, const CheckedContent& content) {
    std::vector<BundleEntrySource> entries;
    const auto preset = content.presetEntries.find(asset.assetPath);
    for (const SourceFile& file : asset.files) {
        // An asset listed in presetEntries takes only the entries named there; any other asset
        // takes all its files.
        if (preset != content.presetEntries.end() && !preset->second.count(file.entryName)) continue;
        entries.push_back(BundleEntrySource{file.entryName, ReadAll(file.path)});
    }
    return MakeBundleArchive(std::move(entries));
}

}  // namespace

namespace {

PackReport PackUnchecked(const PackOptions& options) {
    PackReport report;
    PackDiagnostics diagnostics;
    std::ostream* progress = options.progress;
    const std::string label = options.sourceLabel.empty() ? options.source.generic_string() : options.sourceLabel;
    std::size_t forgiven = 0;  // content errors a forced pack goes on with
    auto finish = [&](bool ok) {
        report.problems = diagnostics.Problems();
        // The argument alone does not decide: finish(true) with three errors and none forgiven
        // still gives ok = false, which is why a check run can end with finish(true) whatever it
        // found. Errors added after forgiven was set make a forced pack fail too.
        report.ok = ok && diagnostics.ErrorCount() == forgiven && report.failure.empty();
        report.forcedErrors = report.ok ? forgiven : 0;
        return report;
    };

    std::error_code ec;
    if (!fs::is_directory(options.source, ec)) {
        report.failure = fmt::format("{} is not a folder", label);
        return finish(false);
    }
    const fs::path source = Normalised(options.source);
    const fs::path out = options.checkOnly ? fs::path() : Normalised(options.output);
    if (!options.checkOnly) {
        if (options.output.empty()) {
            report.failure = "no output folder given";
            return finish(false);
        }
        // With OUT inside the source, a later scan would meet the written bundles; with the source
        // inside OUT, Swap would move it aside with the old area and delete it.
        if (IsInside(out, source) || IsInside(source, out)) {
            report.failure = fmt::format("{} and {} overlap; the bundle area is written outside the sources",
                                         options.output.string(), label);
            return finish(false);
        }
        if (fs::exists(out, ec)) {
            if (!fs::is_directory(out, ec)) {
                report.failure = fmt::format("{} is not a folder", options.output.string());
                return finish(false);
            }
            // Swap deletes what OUT held, so a folder with something in it is accepted only when
            // info_version.json marks it as an earlier area. An empty folder passes.
            if (!fs::is_empty(out, ec) && !fs::is_regular_file(out / kInfoVersion, ec)) {
                report.failure = fmt::format("{} is not empty and holds no {}: it is not a bundle area this tool "
                                             "wrote, so it is left alone",
                                             options.output.string(), kInfoVersion);
                return finish(false);
            }
        }
    }

    // The book list first: it tells the chapter folders apart.
    JsonNode storiesList;
    // A book without chapters gets no entry. When the list is absent or does not parse, the map
    // stays empty and the scan still runs, so one run can tell more than the first problem.
    std::map<std::string, std::set<std::string>> chapterIds;
    if (fs::is_regular_file(source / kStoriesListFile, ec)) {
        if (auto doc = ParseJsonFile(source / kStoriesListFile, (fs::path(label) / kStoriesListFile).generic_string(),
                                     diagnostics)) {
            storiesList = std::move(*doc);
            for (const auto& [book, entry] : storiesList.Members())
                for (const auto& [chapter, info] : entry["chapters"].Members()) chapterIds[book].insert(chapter);
        }
    }
    const ContentSources sources = ScanContent(source, label, chapterIds, diagnostics);
    CheckedContent content = CheckContent(sources, storiesList, options.builtInResources, diagnostics,
                                          options.checkOnly ? options.scope : CheckScope{});
    // Built before a check run returns, so that the problems it adds to diagnostics are told there
    // as well.
    const JsonNode serverCatalog = MakeServerCatalog(sources, content, diagnostics);
    if (options.checkOnly) return finish(true);
    if (diagnostics.HasErrors()) {
        // Content that does not even parse cannot be packed, forced or not.
        const bool unreadable = storiesList.IsEmpty() || content.config.IsEmpty();
        if (!options.force || unreadable) return finish(true);
        forgiven = diagnostics.ErrorCount();
    }

    // Progress: what goes where.
    std::vector<PackedBundle> packed;
    // Hash and size stay blank until the bundle is made. The map hands out assets by path, so the
    // report's bundles come out sorted by name.
    for (const auto& [path, asset] : sources.assets)
        packed.push_back(PackedBundle{path, "", 0, asset.list, asset.book, asset.chapter});
    if (progress) {
        for (const auto& [book, entry] : storiesList.Members()) {
            const std::size_t count = entry["chapters"].Count();
            *progress << fmt::format("quillon-pack: book {}: {} chapter{}\n", book, count, count == 1 ? "" : "s");
            for (const auto& [chapter, info] : entry["chapters"].Members()) {
                std::size_t own = 0;
                for (const PackedBundle& b : packed) own += b.list == CatalogueList::Chapter && b.book == book && b.chapter == chapter;
                *progress << fmt::format("quillon-pack:   {}/{}: {} bundles, {} of them its own\n", book, chapter,
                                         ChapterBundleNames(packed, book, chapter).size(), own);
            }
        }
    }

    const fs::path staging = out.parent_path() / fmt::format(".{}.pack-{}", out.filename().string(), ::getpid());
    try {
        fs::remove_all(staging);
        fs::create_directories(staging / "android");
        // Must happen before Swap, which takes the old area away.
        const Previous previous = ReadPrevious(out);
        std::size_t index = 0;
        for (PackedBundle& bundle : packed) {
            const SourceAsset& asset = *sources.Find(bundle.name);
            const std::string bytes = BundleFileBytes(asset, content);
            // What the client would refuse is never published.
            std::string refusal;
            // Opens the bytes just made, before they are written. A refusal does not leave the
            // loop, so one run names every refused bundle.
            if (!Platform::Bundle::Open(bundle.name, bytes, Platform::BundleLimits{}, &refusal)) {
                diagnostics.Error(asset.file, "", "the client would refuse this bundle: " + refusal);
                continue;
            }
            bundle.hash = Platform::BundleHash::Md5Of(bytes).ToString();
            bundle.bytes = bytes.size();
            WriteAll(staging / "android" / bundle.name, bytes);
            auto old = previous.hashes.find(bundle.name);
            // A new name or another hash counts as changed; a bundle dropped since the last pack
            // is not counted.
            const bool changed = old == previous.hashes.end() || old->second != bundle.hash;
            report.bundles.push_back(PackedBundleSummary{bundle.name, bundle.hash, bundle.bytes, changed});
            report.bytes += bundle.bytes;
            report.changed += changed;
            if (progress && (++index % 50 == 0 || index == packed.size()))
                *progress << fmt::format("quillon-pack: written {}/{} bundles\n", index, packed.size());
        }
        // Compared with forgiven and not with zero, because a forced pack enters the loop with its
        // errors already counted. With 4 forgiven and 1 bundle refused, 5 > 4 ends the run and OUT
        // stays as it was.
        if (diagnostics.ErrorCount() > forgiven) {
            fs::remove_all(staging, ec);
            return finish(false);
        }
        // Has to follow the loop, which fills in the hashes and sizes of packed.
        const std::string listText = MakeBundlesList(packed, storiesList).ToString(2) + "\n";
        report.previousVersion = previous.version;
        // With version 7 in OUT, the same list text keeps 7 and a different one gives 8. Without a
        // usable old version the result is 1, even when the text matches.
        report.version = listText == previous.listText && previous.version > 0 ? previous.version : previous.version + 1;
        WriteAll(staging / kBundlesList, listText);
        WriteAll(staging / kServerCatalog, serverCatalog.ToString(2) + "\n");
        if (sources.remoteConfig) WriteAll(staging / kRemoteConfig, ReadAll(*sources.remoteConfig));
        WriteAll(staging / kInfoVersion, MakeInfoVersion(report.version).ToString(2) + "\n");
        Swap(staging, out);
    } catch (const std::exception& e) {
        // Clears the stage after a failed Swap too. This form does not throw, so the text of the
        // first failure is the one reported.
        fs::remove_all(staging, ec);
        report.failure = e.what();
        return finish(false);
    }
    return finish(true);
}

}  // namespace

// Warnings are passed over even when they come first. The last line answers for a report that is
// not ok but has neither a failure nor an error, such as a default one.
std::string PackReport::FailureText() const {
    if (ok) return {};
    if (!failure.empty()) return failure;
    for (const PackProblem& problem : problems)
        if (problem.isError) return problem.ToString();
    return "the content could not be packed";
}

// Turns what is thrown outside the inner try, during the path checks or the scan for instance,
// into failure text; that report carries nothing else.
PackReport Pack(const PackOptions& options) {
    try {
        return PackUnchecked(options);
    } catch (const std::exception& e) {
        PackReport report;
        report.failure = e.what();
        return report;
    }
}

}  // namespace Quillon::Pack
