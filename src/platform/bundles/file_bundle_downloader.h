#pragma once
// A bundle downloader over a local folder laid out like the content server's bundle area (the
// output of quillon-pack): an address under `baseUrl` names the file of the same relative path
// under `root`. Serves a client without any server (a file:// base, say) and tests. Relative paths
// are checked so that none leaves the folder.

#include "platform/bundles/bundle_downloader.h"

#include <deque>
#include <filesystem>
#include <string>

namespace Quillon::Platform {

class FileBundleDownloader final : public IBundleDownloader {
public:
    FileBundleDownloader(std::string baseUrl, std::filesystem::path root);

    RequestId Start(const std::string& url, std::uint64_t maxBytes, Callback done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    bool HasPending() const override { return !_queue.empty(); }
    std::uint64_t BytesReceived() const override { return _bytesReceived; }

private:
    struct Pending {
        RequestId id;
        std::string url;
        std::uint64_t maxBytes;
        Callback done;
    };
    BundleDownloadAnswer Fetch(const std::string& url, std::uint64_t maxBytes) const;

    std::string _baseUrl;
    std::filesystem::path _root;
    std::deque<Pending> _queue;
    RequestId _nextId = 1;
    std::uint64_t _bytesReceived = 0;
};

}  // namespace Quillon::Platform
