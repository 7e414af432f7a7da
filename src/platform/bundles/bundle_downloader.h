#pragma once
// How bundle files cross the network: an asynchronous GET whose answer arrives on the main thread.
// The bundle loader starts a download, and the frame loop calls Poll(), which runs the callbacks of
// the downloads that finished. A callback never runs from inside Start().

#include <cstdint>
#include <functional>
#include <string>

namespace Quillon::Platform {

struct BundleDownloadAnswer {
    bool ok = false;     // the transfer completed with a 2xx status
    long status = 0;     // HTTP status, 0 when the transfer itself failed
    std::string error;   // what went wrong, when not ok
    std::string body;
};

class IBundleDownloader {
public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(BundleDownloadAnswer)>;

    virtual ~IBundleDownloader() = default;

    // Starts fetching `url`. A body longer than maxBytes fails the download (the transfer is
    // stopped as soon as it is known to be too long). The callback runs later from Poll().
    virtual RequestId Start(const std::string& url, std::uint64_t maxBytes, Callback done) = 0;
    // Forgets a download; its callback will not run. Unknown ids are ignored.
    virtual void Cancel(RequestId id) = 0;
    // Runs the callbacks of finished downloads.
    virtual void Poll() = 0;
    // Whether any download is still running.
    virtual bool HasPending() const = 0;
    // Body bytes received so far, over all downloads (what crossed the network).
    virtual std::uint64_t BytesReceived() const = 0;
};

}  // namespace Quillon::Platform
