#pragma once
// A bundle downloader over a local folder laid out like the content server's bundle area (the
// output of quillon-pack): an address under `baseUrl` names the file of the same relative path
// under `root`. Serves a client without any server (a file:// base, say) and tests. Relative paths
// are checked so that none leaves the folder.

#include "platform/bundles/queued_bundle_downloader.h"

#include <filesystem>
#include <string>

namespace Quillon::Platform {

class FileBundleDownloader final : public QueuedBundleDownloader {
public:
    FileBundleDownloader(std::string baseUrl, std::filesystem::path root);

protected:
    BundleDownloadAnswer Answer(const std::string& url, std::uint64_t maxBytes) override;

private:
    std::string _baseUrl;
    std::filesystem::path _root;
};

}  // namespace Quillon::Platform
