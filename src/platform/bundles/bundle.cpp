/*
 * Opens a zip archive held in memory, checks its whole entry table before a Bundle is handed out,
 * and unpacks entries on demand. Open fills _entries sorted by name, and the lookups rely on that
 * order. ReadEntry returns fresh bytes each time, while LoadAsset keeps the asset in _taken and
 * shares it with later callers. libzip reads straight from _archiveBytes, so that buffer must stay
 * unchanged for as long as _archive is open. Unload ends all of this and empties the assets
 * already given out.
 */
#include "platform/bundles/bundle.h"

#include <zip.h>

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace Quillon::Platform {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Entries up to this size (1 MiB) skip the ratio test, since small repetitive files can compress
// very strongly without unpacking to much.
constexpr std::uint64_t kRatioFloorBytes = 1ull << 20;

}  // namespace

// Swapping with an empty temporary gives the memory back, where clear() could keep the capacity.
// Holders of the shared pointer still have a valid object, now without contents.
void BundleAsset::Release() noexcept {
    _loaded = false;
    std::string().swap(_bytes);
}

Bundle::Bundle(std::string name, std::string archiveBytes, const BundleLimits& limits)
    : _name(std::move(name)), _archiveBytes(std::move(archiveBytes)), _limits(limits) {}

Bundle::~Bundle() { Unload(); }

std::shared_ptr<Bundle> Bundle::Open(std::string name, std::string archiveBytes, const BundleLimits& limits,
                                     std::string* error) {
    if (archiveBytes.size() > limits.maxArchiveBytes) {
        SetError(error, fmt::format("bundle {}: the archive is {} bytes, more than the limit of {}", name,
                                    archiveBytes.size(), limits.maxArchiveBytes));
        return nullptr;
    }
    // The bytes move into the bundle before libzip sees them, so the source below points at the
    // buffer that lives as long as the archive.
    std::shared_ptr<Bundle> bundle(new Bundle(std::move(name), std::move(archiveBytes), limits));
    const std::string& bytes = bundle->_archiveBytes;

    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer, which still belongs to the bundle.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (!source) {
        SetError(error, fmt::format("bundle {}: {}", bundle->_name, zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        return nullptr;
    }
    // A successful open takes over the source, so only the failure branch frees it. ZIP_CHECKCONS
    // asks libzip for stricter consistency checks while opening.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        SetError(error, fmt::format("bundle {}: not a readable zip archive ({})", bundle->_name,
                                    zip_error_strerror(&zipError)));
        zip_source_free(source);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    // From here on the bundle owns the archive, and each early return below closes it through the
    // destructor.
    bundle->_archive = archive;

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntryCount) {
        SetError(error, fmt::format("bundle {}: {} entries, more than the limit of {}", bundle->_name, count,
                                    limits.maxEntryCount));
        return nullptr;
    }
    std::uint64_t total = 0;
    std::set<std::string, std::less<>> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip flags the fields it could fill in. The name and both sizes are required because
        // the checks below calculate with them.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            SetError(error, fmt::format("bundle {}: entry {} cannot be read", bundle->_name, i));
            return nullptr;
        }
        const std::string entryName = st.name;
        // A trailing slash marks a folder. It is left out of _entries, though it has already
        // counted towards maxEntryCount.
        if (!entryName.empty() && entryName.back() == '/') {
            if (st.size != 0) {
                SetError(error, fmt::format("bundle {}: folder entry {} has contents", bundle->_name, entryName));
                return nullptr;
            }
            continue;
        }
        if (!IsSafeEntryName(entryName)) {
            SetError(error, fmt::format("bundle {}: unsafe entry name \"{}\"", bundle->_name, entryName));
            return nullptr;
        }
        // Lookups go by name alone, so with two equal names one entry could not be reached.
        if (!seen.insert(entryName).second) {
            SetError(error, fmt::format("bundle {}: entry \"{}\" appears twice", bundle->_name, entryName));
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            SetError(error, fmt::format("bundle {}: entry \"{}\" is encrypted", bundle->_name, entryName));
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            SetError(error, fmt::format("bundle {}: entry \"{}\" uses compression method {}, only stored and "
                                        "deflated entries are read",
                                        bundle->_name, entryName, st.comp_method));
            return nullptr;
        }
        // The size is tested by itself first because the sum could wrap: with total = 10 and a
        // declared size of 2^64 - 5, the sum would be 5 and pass.
        if (st.size > limits.maxTotalUncompressedBytes || total + st.size > limits.maxTotalUncompressedBytes) {
            SetError(error, fmt::format("bundle {}: more than {} bytes uncompressed", bundle->_name,
                                        limits.maxTotalUncompressedBytes));
            return nullptr;
        }
        total += st.size;
        // The division rounds down, so 2,097,152 bytes from 1,000 count as a ratio of 2097. Taking
        // at least 1 as the divisor avoids dividing by zero when the compressed size is given as
        // 0.
        if (st.size > kRatioFloorBytes && st.size / std::max<std::uint64_t>(st.comp_size, 1) > limits.maxCompressionRatio) {
            SetError(error, fmt::format("bundle {}: entry \"{}\" expands {} bytes to {}, refused as a zip bomb",
                                        bundle->_name, entryName, st.comp_size, st.size));
            return nullptr;
        }
        // The archive's own index is stored because the sort below changes the positions, and Read
        // opens entries by that index.
        bundle->_entries.push_back(BundleEntry{entryName, AssetKindOfEntry(entryName), st.size, st.comp_size,
                                               static_cast<std::uint64_t>(i)});
    }
    std::sort(bundle->_entries.begin(), bundle->_entries.end(),
              [](const BundleEntry& a, const BundleEntry& b) { return a.name < b.name; });
    return bundle;
}

std::vector<BundleEntry> Bundle::ListAssets(Core::AssetKind kind) const {
    std::vector<BundleEntry> out;
    for (const BundleEntry& entry : _entries)
        if (entry.kind == kind) out.push_back(entry);
    return out;
}

// lower_bound gives the first name not less than the one asked for, which may be a different name,
// hence the comparison afterwards. The pointer is valid until Unload clears _entries.
const BundleEntry* Bundle::FindEntry(std::string_view entryName) const {
    auto it = std::lower_bound(_entries.begin(), _entries.end(), entryName,
                               [](const BundleEntry& e, std::string_view n) { return e.name < n; });
    if (it == _entries.end() || it->name != entryName) return nullptr;
    return &*it;
}

// Returns the entry complete or not at all. The archive must be open, which both callers check
// through IsLoaded.
std::optional<std::string> Bundle::Read(const BundleEntry& entry, std::string* error) {
    zip_file_t* file = zip_fopen_index(_archive, entry.index, 0);
    if (!file) {
        SetError(error, fmt::format("bundle {}: entry \"{}\" cannot be opened ({})", _name, entry.name,
                                    zip_strerror(_archive)));
        return std::nullopt;
    }
    std::string bytes;
    // The declared size was held to maxTotalUncompressedBytes in Open, which bounds this
    // allocation.
    bytes.resize(static_cast<std::size_t>(entry.size));
    std::uint64_t got = 0;
    bool failed = false;
    // zip_fread may deliver less than asked for, so the loop continues until the declared size is
    // reached or the data ends.
    while (got < entry.size) {
        const zip_int64_t n = zip_fread(file, bytes.data() + got, entry.size - got);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::uint64_t>(n);
    }
    // One more read: data beyond the declared size is a lie of the archive (a zip bomb's trick), and
    // the end of the stream is where libzip checks the CRC.
    char extra = 0;
    zip_int64_t beyond = failed ? -1 : zip_fread(file, &extra, 1);
    // The message belongs to the open file, so it is copied before zip_fclose.
    std::string zipText = (failed || beyond < 0) ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (failed || beyond < 0) {
        SetError(error, fmt::format("bundle {}: entry \"{}\" is damaged ({})", _name, entry.name, zipText));
        return std::nullopt;
    }
    if (beyond > 0) {
        SetError(error, fmt::format("bundle {}: entry \"{}\" holds more than the {} bytes it declares", _name,
                                    entry.name, entry.size));
        return std::nullopt;
    }
    // An entry that declares 100 bytes but yields 60 ends up here: the loop stops at 60 and the
    // extra read finds nothing.
    if (got != entry.size) {
        SetError(error, fmt::format("bundle {}: entry \"{}\" is shorter than it declares", _name, entry.name));
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Bundle::ReadEntry(std::string_view entryName, std::string* error) {
    if (!IsLoaded()) {
        SetError(error, fmt::format("bundle {} is unloaded", _name));
        return std::nullopt;
    }
    const BundleEntry* entry = FindEntry(entryName);
    if (!entry) {
        SetError(error, fmt::format("bundle {} has no entry \"{}\"", _name, entryName));
        return std::nullopt;
    }
    return Read(*entry, error);
}

std::shared_ptr<const BundleAsset> Bundle::LoadAsset(std::string_view entryName, std::string* error) {
    // Repeated calls get the same object without unpacking again. Unload empties _taken, so an
    // unloaded bundle falls through to the error below.
    if (auto it = _taken.find(entryName); it != _taken.end()) return it->second;
    if (!IsLoaded()) {
        SetError(error, fmt::format("bundle {} is unloaded", _name));
        return nullptr;
    }
    const BundleEntry* entry = FindEntry(entryName);
    if (!entry) {
        SetError(error, fmt::format("bundle {} has no entry \"{}\"", _name, entryName));
        return nullptr;
    }
    auto bytes = Read(*entry, error);
    // A failed read leaves nothing in _taken, so a later call tries again.
    if (!bytes) return nullptr;
    auto asset = std::make_shared<BundleAsset>(_name, entry->name, entry->kind, std::move(*bytes));
    _taken.emplace(entry->name, asset);
    return asset;
}

// Takes the first entry of the kind in name order. If that one cannot be read the call fails,
// without trying the next.
std::shared_ptr<const BundleAsset> Bundle::LoadFirstAsset(Core::AssetKind kind, std::string* error) {
    for (const BundleEntry& entry : _entries)
        if (entry.kind == kind) return LoadAsset(entry.name, error);
    SetError(error, fmt::format("bundle {} holds no {} asset", _name, Core::AssetKindName(kind)));
    return nullptr;
}

// The archive is closed before its buffer is freed, because libzip still refers to those bytes. A
// second call finds nothing left to do, which the destructor relies on after an explicit Unload.
void Bundle::Unload() {
    for (auto& [name, asset] : _taken) asset->Release();
    _taken.clear();
    _entries.clear();
    if (_archive) {
        // zip_discard closes without writing anything back.
        zip_discard(_archive);
        _archive = nullptr;
    }
    std::string().swap(_archiveBytes);
}

// Counts the compressed archive plus the unpacked assets in _taken: a 1,000 byte archive with
// assets of 3,000 and 500 bytes gives 4,500. Bytes returned by ReadEntry belong to the caller and
// are not included.
std::uint64_t Bundle::HeldBytes() const noexcept {
    std::uint64_t total = _archiveBytes.size();
    for (const auto& [name, asset] : _taken) total += asset->Bytes().size();
    return total;
}

}  // namespace Quillon::Platform
