#pragma once
// A bundle downloader that answers every download on a later Poll(), in the order the downloads
// were started, with what Answer() works out for it then: the base of the local-folder downloader
// (file_bundle_downloader.h) and of the tests' scripted downloaders. Downloads started by a
// callback wait for the next Poll; one cancelled by a callback is never answered.

#include "platform/bundles/bundle_downloader.h"

#include <deque>
#include <string>

namespace Quillon::Platform {

class QueuedBundleDownloader : public IBundleDownloader {
public:
    RequestId Start(const std::string& url, std::uint64_t maxBytes, Callback done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    bool HasPending() const override { return !_queue.empty(); }
    std::uint64_t BytesReceived() const override { return _bytesReceived; }

protected:
    // The answer to one download, asked for when Poll() reaches it. A body over maxBytes must
    // be answered as a failure.
    virtual BundleDownloadAnswer Answer(const std::string& url, std::uint64_t maxBytes) = 0;

private:
    struct Pending {
        RequestId id;
        std::string url;
        std::uint64_t maxBytes;
        Callback done;
    };

    std::deque<Pending> _queue;
    RequestId _nextId = 1;
    std::uint64_t _bytesReceived = 0;
};

}  // namespace Quillon::Platform
