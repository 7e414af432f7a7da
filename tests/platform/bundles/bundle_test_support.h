/*
 * Builds zip archives through libzip in a memory buffer and stands in for the network with a map
 * from address to answer. The helpers throw when a file or archive step they check goes wrong, so
 * a broken setup ends the test instead of passing for a result of the code under test. A test
 * fills the map, starts requests directly or through a loader, and polls; the queueing is left to
 * the base class, and only the recording of requests and the choice of answer are made here. An
 * address that is not in the map gets a 404.
 */
#pragma once
// Shared by the bundle tests: a temporary folder, zip archives made in memory, files read and written
// whole, and a downloader whose answers the test decides.

#include "core/whole_file.h"
#include "platform/bundles/queued_bundle_downloader.h"
#include "platform/services/temp_folder.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Quillon::Platform::Testing {

// The bundle tests' temporary folder.
class BundleTempFolder : public TempFolder {
public:
    BundleTempFolder() : TempFolder("quillon-bundles") {}
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    auto bytes = Core::ReadWholeFile(path);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    // The string lies inside the returned holder and is not itself a local variable, so without
    // the move it would be copied.
    return std::move(*bytes);
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Opening a stream for writing does not create missing folders, so they are made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct ZipEntrySpec {
    std::string name;
    std::string bytes;
    // Set to false, the bytes are stored unchanged, which lets a test find and damage them in the
    // archive or rely on its size.
    bool deflate = true;
};

// A zip archive holding the entries in the given order.
inline std::string MakeZip(const std::vector<ZipEntrySpec>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error("zip_source_buffer_create failed");
    // The archive takes over the source, and zip_close releases that reference. The extra one
    // taken here keeps the buffer alive so that the finished bytes can be read afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source failed");
    for (const ZipEntrySpec& entry : entries) {
        // The final 0 leaves ownership with the caller: libzip neither frees nor copies the bytes.
        // They are read only in zip_close, so the entries must live until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0);  // same bytes on every run
    }
    // Compression and writing happen here; before this call the target holds no archive.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    // The size is found by seeking to the end and asking for the position; then the source goes
    // back to the start for reading.
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(target);
    // Gives back the reference taken by zip_source_keep, the last one left after zip_close.
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// Answers what the test put under each address, on Poll(); records every request.
class FakeBundleDownloader final : public QueuedBundleDownloader {
public:
    struct Served {
        long status = 200;
        std::string body;
        std::string transportError;  // non-empty: the transfer fails
    };
    std::map<std::string, Served> served;
    std::vector<std::string> requests;  // every Start, in order

    RequestId Start(const std::string& url, std::uint64_t maxBytes, Callback done) override {
        // Recorded before the request is queued, so the list also counts requests that are
        // cancelled or fail later.
        requests.push_back(url);
        return QueuedBundleDownloader::Start(url, maxBytes, std::move(done));
    }

protected:
    // The checks run in a fixed order: unknown address, failed transfer, length, then status. A
    // body longer than maxBytes is therefore "too long" whatever its status, while one of exactly
    // maxBytes passes. A failed transfer leaves the status at its default, as no HTTP answer came.
    BundleDownloadAnswer Answer(const std::string& url, std::uint64_t maxBytes) override {
        BundleDownloadAnswer answer;
        auto it = served.find(url);
        if (it == served.end()) {
            answer.status = 404;
            answer.error = "HTTP 404";
        } else if (!it->second.transportError.empty()) {
            answer.error = it->second.transportError;
        } else if (it->second.body.size() > maxBytes) {
            answer.error = "too long";
        } else {
            answer.status = it->second.status;
            // Any status from 200 to 299 is a success. With 500 the answer carries "HTTP 500" and
            // still has the body.
            answer.ok = answer.status >= 200 && answer.status < 300;
            if (!answer.ok) answer.error = "HTTP " + std::to_string(answer.status);
            answer.body = it->second.body;
        }
        return answer;
    }
};

}  // namespace Quillon::Platform::Testing
