/*
 * Passes bundle downloads to the HTTP client and turns each response into one answer. The callback
 * table decides whether an answer is still wanted: cancelling or destroying removes the entry, and
 * a completion that finds none does nothing.
 */
#include "platform/bundles/http_bundle_downloader.h"

namespace Quillon::Platform {

HttpBundleDownloader::HttpBundleDownloader(std::shared_ptr<HttpClient> client, bool pollsClient)
    : _client(std::move(client)), _pollsClient(pollsClient) {}

HttpBundleDownloader::~HttpBundleDownloader() {
    // Emptied before the aborts, so a completion run from inside Abort would return early and not
    // change _pending during this loop.
    _callbacks->clear();
    for (auto& [id, clientId] : _pending) _client->Abort(clientId);
}

IBundleDownloader::RequestId HttpBundleDownloader::Start(const std::string& url, std::uint64_t maxBytes,
                                                         Callback done) {
    const RequestId id = _nextId++;
    (*_callbacks)[id] = std::move(done);
    HttpRequest request = HttpRequest::Get(url);
    request.maxBodyBytes = maxBytes;
    std::weak_ptr<std::map<RequestId, Callback>> callbacks = _callbacks;
    std::weak_ptr<std::uint64_t> bytes = _bytesReceived;
    // The raw this may dangle by the time this runs; it is used only once the weak table has
    // locked and still holds the id.
    request.onComplete = [this, id, callbacks, bytes](HttpResponse response) {
        auto table = callbacks.lock();
        if (!table) return;
        auto it = table->find(id);
        if (it == table->end()) return;  // cancelled
        // Taken out of both maps before it is called, so the callback can start or cancel
        // downloads, or destroy this object; no member is touched afterwards.
        Callback done = std::move(it->second);
        table->erase(it);
        _pending.erase(id);
        if (auto counter = bytes.lock()) *counter += response.body.size();
        BundleDownloadAnswer answer;
        answer.status = response.code;
        answer.error = response.bodyTooLarge ? "the bundle is larger than the limit" : response.ErrorText();
        answer.ok = answer.error.empty() && response.code >= 200 && response.code < 300;
        if (!answer.ok && answer.error.empty()) answer.error = "HTTP " + std::to_string(response.code);
        answer.body = std::move(response.body);
        if (done) done(std::move(answer));
    };
    _pending[id] = _client->Send(std::move(request));
    return id;
}

void HttpBundleDownloader::Cancel(RequestId id) {
    _callbacks->erase(id);
    if (auto it = _pending.find(id); it != _pending.end()) {
        _client->Abort(it->second);
        _pending.erase(it);
    }
}

void HttpBundleDownloader::Poll() {
    if (_pollsClient) _client->Poll();
}

}  // namespace Quillon::Platform
