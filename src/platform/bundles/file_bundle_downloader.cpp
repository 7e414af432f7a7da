/*
 * Answers downloads from a local folder in three steps: strip the base address, check the
 * remaining relative path, then read that file whole. A step that fails returns at once with an
 * error text, and ok is set only after the read has succeeded.
 */
#include "platform/bundles/file_bundle_downloader.h"

#include "core/whole_file.h"
#include "platform/bundles/bundle_format.h"


#include <fmt/format.h>

namespace Quillon::Platform {

namespace fs = std::filesystem;

FileBundleDownloader::FileBundleDownloader(std::string baseUrl, fs::path root)
    : _baseUrl(std::move(baseUrl)), _root(std::move(root)) {
    while (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
}

BundleDownloadAnswer FileBundleDownloader::Answer(const std::string& url, std::uint64_t maxBytes) {
    BundleDownloadAnswer answer;
    // The closing slash stops base "x/a" from matching "x/ab/f".
    const std::string prefix = _baseUrl + "/";
    if (url.compare(0, prefix.size(), prefix) != 0) {
        answer.error = fmt::format("{} is not under {}", url, prefix);
        return answer;
    }
    const std::string relative = url.substr(prefix.size());
    if (!IsSafeEntryName(relative)) {
        answer.status = 404;
        answer.error = fmt::format("HTTP 404: {} leaves the bundle area", url);
        return answer;
    }
    const fs::path path = _root / relative;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        answer.status = 404;
        answer.error = fmt::format("HTTP 404: {}", url);
        return answer;
    }
    // The size is compared before reading, so a file over the limit is never loaded into memory.
    const auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) {
        answer.error = ec ? fmt::format("cannot read {}: {}", path.string(), ec.message())
                          : fmt::format("{} is {} bytes, more than the limit of {}", url, size, maxBytes);
        return answer;
    }
    auto bytes = Core::ReadWholeFile(path);
    if (!bytes) {
        answer.error = fmt::format("cannot read {}", path.string());
        return answer;
    }
    answer.ok = true;
    answer.status = 200;
    answer.body = std::move(*bytes);
    return answer;
}

}  // namespace Quillon::Platform
