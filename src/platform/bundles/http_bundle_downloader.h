#pragma once
// Bundle downloads over the game's HTTP client (libcurl, polled from the frame loop). A download's
// answer is handed on from the client's Poll; with `pollsClient` set this downloader's own Poll()
// polls the client, for a loop that does not poll the client elsewhere.

#include "platform/bundles/bundle_downloader.h"
#include "platform/net/http_client.h"

#include <map>
#include <memory>

namespace Quillon::Platform {

class HttpBundleDownloader final : public IBundleDownloader {
public:
    HttpBundleDownloader(std::shared_ptr<HttpClient> client, bool pollsClient);
    ~HttpBundleDownloader() override;

    RequestId Start(const std::string& url, std::uint64_t maxBytes, Callback done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    bool HasPending() const override { return !_pending.empty(); }
    std::uint64_t BytesReceived() const override { return *_bytesReceived; }

private:
    std::shared_ptr<HttpClient> _client;
    bool _pollsClient;
    // Shared with the completions, which may run after this downloader is gone.
    std::shared_ptr<std::map<RequestId, Callback>> _callbacks = std::make_shared<std::map<RequestId, Callback>>();
    std::shared_ptr<std::uint64_t> _bytesReceived = std::make_shared<std::uint64_t>(0);
    std::map<RequestId, HttpRequestId> _pending;  // our id -> the client's
    RequestId _nextId = 1;
};

}  // namespace Quillon::Platform
