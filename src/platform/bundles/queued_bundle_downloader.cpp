/*
 * Keeps downloads in a first-in, first-out queue and works out each answer during Poll.
 */
#include "platform/bundles/queued_bundle_downloader.h"

#include <algorithm>

namespace Quillon::Platform {

IBundleDownloader::RequestId QueuedBundleDownloader::Start(const std::string& url, std::uint64_t maxBytes,
                                                           Callback done) {
    const RequestId id = _nextId++;
    _queue.push_back(Pending{id, url, maxBytes, std::move(done)});
    return id;
}

void QueuedBundleDownloader::Cancel(RequestId id) {
    _queue.erase(std::remove_if(_queue.begin(), _queue.end(), [id](const Pending& p) { return p.id == id; }),
                 _queue.end());
}

void QueuedBundleDownloader::Poll() {
    // Fixes the cut-off before any callback runs: with ids 1 and 2 queued it is 2, so a download
    // started as 3 waits.
    const RequestId lastDue = _nextId - 1;
    while (!_queue.empty() && _queue.front().id <= lastDue) {
        // Moved out and popped first, because the callback may change the queue.
        Pending pending = std::move(_queue.front());
        _queue.pop_front();
        BundleDownloadAnswer answer = Answer(pending.url, pending.maxBytes);
        _bytesReceived += answer.body.size();
        if (pending.done) pending.done(std::move(answer));
    }
}

}  // namespace Quillon::Platform
