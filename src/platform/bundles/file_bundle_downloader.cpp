#include "platform/bundles/file_bundle_downloader.h"

#include "platform/bundles/bundle_format.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace Quillon::Platform {

namespace fs = std::filesystem;

FileBundleDownloader::FileBundleDownloader(std::string baseUrl, fs::path root)
    : _baseUrl(std::move(baseUrl)), _root(std::move(root)) {
    while (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
}

IBundleDownloader::RequestId FileBundleDownloader::Start(const std::string& url, std::uint64_t maxBytes,
                                                         Callback done) {
    const RequestId id = _nextId++;
    _queue.push_back(Pending{id, url, maxBytes, std::move(done)});
    return id;
}

void FileBundleDownloader::Cancel(RequestId id) {
    _queue.erase(std::remove_if(_queue.begin(), _queue.end(), [id](const Pending& p) { return p.id == id; }),
                 _queue.end());
}

BundleDownloadAnswer FileBundleDownloader::Fetch(const std::string& url, std::uint64_t maxBytes) const {
    BundleDownloadAnswer answer;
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
    const auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) {
        answer.error = ec ? fmt::format("cannot read {}: {}", path.string(), ec.message())
                          : fmt::format("{} is {} bytes, more than the limit of {}", url, size, maxBytes);
        return answer;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        answer.error = fmt::format("cannot read {}", path.string());
        return answer;
    }
    answer.ok = true;
    answer.status = 200;
    answer.body = std::move(buffer).str();
    return answer;
}

void FileBundleDownloader::Poll() {
    // Downloads started by a callback wait for the next Poll; one cancelled by a callback never runs.
    const RequestId lastDue = _nextId - 1;
    while (!_queue.empty() && _queue.front().id <= lastDue) {
        Pending pending = std::move(_queue.front());
        _queue.pop_front();
        BundleDownloadAnswer answer = Fetch(pending.url, pending.maxBytes);
        _bytesReceived += answer.body.size();
        if (pending.done) pending.done(std::move(answer));
    }
}

}  // namespace Quillon::Platform
