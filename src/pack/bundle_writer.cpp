/*
 * Builds a zip archive in memory with libzip and returns its bytes. The entries are sorted and
 * added one by one, each with a fixed compression, date and mode, and zip_close then writes
 * everything into a buffer source that is opened again and read back. Until zip_close succeeds, a
 * failing step must discard the archive before it throws, after copying the error text out of it.
 */
#include "pack/bundle_writer.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Quillon::Pack {

namespace {

constexpr zip_uint16_t kDosTime = 0;                   // 00:00:00
// Year offset from 1980 in the bits from 9 up, month from bit 5, day in the lowest five: 0, 1 and
// 1 give 33.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the first date a zip holds
constexpr zip_uint32_t kUnixFileMode = 0100644;

bool IsStored(const std::string& name) {
    auto endsWith = [&](const char* ending) {
        const std::size_t n = std::char_traits<char>::length(ending);
        // The size test comes first because name.size() - n would wrap around for a name shorter
        // than the ending.
        return name.size() >= n && name.compare(name.size() - n, n, ending) == 0;
    };
    return endsWith(".png") || endsWith(".jpg") || endsWith(".ogg");
}

std::string ZipErrorText(zip_t* archive) { return archive ? zip_strerror(archive) : "libzip failed"; }

}  // namespace

std::string MakeBundleArchive(std::vector<BundleEntrySource> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const BundleEntrySource& a, const BundleEntrySource& b) { return a.name < b.name; });
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error(zip_error_strerror(&error));
    // zip_close gives up the archive's reference to the buffer, so a second one is taken here to
    // read the result afterwards.
    zip_source_keep(target);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> targetHolder(target, zip_source_free);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("cannot make a zip archive: " + text);
    }
    zip_error_fini(&error);
    for (const BundleEntrySource& entry : entries) {
        // libzip keeps a pointer to these bytes and reads them in zip_close, so entries must stay
        // unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source belongs to the archive once zip_file_add succeeds, so it is freed here
            // after a failed add alone.
            if (source) zip_source_free(source);
            std::string text = ZipErrorText(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry.name + ": " + text);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, IsStored(entry.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kUnixFileMode << 16) != 0) {
            std::string text = ZipErrorText(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot set up " + entry.name + ": " + text);
        }
    }
    if (zip_close(archive) != 0) {
        std::string text = ZipErrorText(archive);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        throw std::runtime_error("cannot write the zip archive: " + text);
    }
    if (zip_source_open(target) != 0) throw std::runtime_error("cannot read the zip archive back");
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(std::max<zip_int64_t>(size, 0)), '\0');
    const zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    if (got != size) throw std::runtime_error("cannot read the zip archive back");
    return bytes;
}

}  // namespace Quillon::Pack
