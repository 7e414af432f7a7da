/*
 * Runs HTTP requests over one libcurl multi handle, each owned by a heap-allocated transfer that
 * libcurl's callbacks write into. Send puts the transfer in _active and configures its handle;
 * Poll lets libcurl move data, and ended transfers pass through Finish into _finished. A failed
 * start or an Abort leads to the same queue, so completions are called from one place, at the end
 * of Poll. Callbacks may change both containers, which is why Poll works from ids and a fixed
 * count instead of iterating while it calls them.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Quillon::Platform {
namespace {

constexpr const char* kAbortedText = "Request aborted";

// If the initialisation throws, call_once leaves the flag unset, so the next client tries again.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

// Returns a view into the caller's buffer, so it is valid only as long as that buffer. CR and LF
// are cut only at the back, where a header line carries them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// A header name is an HTTP token: visible ASCII without separators.
bool IsHeaderName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and would
        // be refused by the wrong half of the test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            return false;
        }
        return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
    });
}

// A value must not break the header block (no CR, LF or NUL).
bool IsHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

// Everything one request needs until its completion. libcurl keeps raw pointers to this object,
// its error buffer and its body, so it must stay at one address: it cannot be copied, and only the
// owning unique_ptr moves between containers.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    // Body bytes stored so far, against the count last given to onProgress; a difference means
    // there is progress to report.
    std::uint64_t received = 0;
    std::uint64_t reported = 0;
    bool tooLarge = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) {
            // The handle goes before the header list, because libcurl does not copy the list and
            // may use it as long as the handle exists.
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
    }

    // Called by libcurl for each piece of body. With a limit of 10 and 8 bytes received, a piece
    // of 2 is stored, while a piece of 3 makes 11, sets tooLarge and stops the transfer without
    // storing any of it.
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (self.request.maxBodyBytes && self.received + bytes > *self.request.maxBodyBytes) {
            self.tooLarge = true;
            return bytes == 0 ? 1 : 0;  // any other count than `bytes` stops the transfer
        }
        self.response.body.append(data, bytes);
        self.received += bytes;
        return bytes;
    }

    // Called by libcurl with one complete header line at a time. The blank line that ends the
    // block trims to nothing and matches neither branch.
    static std::size_t HeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        const std::string_view line = Trim(std::string_view(data, bytes));
        if (line.substr(0, 5) == "HTTP/") {
            // A new answer begins (after a redirect or an interim 100): only the last one counts.
            self.response.statusLine.assign(line);
            self.response.headers.clear();
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            // Splits at the first colon only: "Host: a:80" gives "Host" and "a:80". Repeated names
            // are kept as separate entries.
            self.response.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
        return bytes;
    }
};

HttpClient::HttpClient() {
    GlobalInit();
    _multi = curl_multi_init();
    if (_multi == nullptr) {
        throw std::runtime_error("libcurl could not make a multi handle");
    }
    // As browsers do: at most six connections to one server; further requests wait for a free one
    // and reuse it, so a burst of requests does not flood the server with connections.
    curl_multi_setopt(Multi(_multi), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
}

HttpClient::~HttpClient() {
    for (auto& [id, transfer] : _active) {
        // Each easy handle must leave the multi handle before it is cleaned up, and the multi
        // handle itself goes last.
        curl_multi_remove_handle(Multi(_multi), transfer->easy);
    }
    _active.clear();
    _finished.clear();
    curl_multi_cleanup(Multi(_multi));
}

HttpRequestId HttpClient::Send(HttpRequest request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = _nextId++;
    transfer->request = std::move(request);
    transfer->response.url = transfer->request.url;
    const HttpRequestId id = transfer->id;
    Transfer& started = *transfer;
    // The transfer must be in _active before Start, since a failed start takes it from there. The
    // reference stays good because moving the unique_ptr does not move the object.
    _active.emplace(id, std::move(transfer));
    Start(started);
    return id;
}

void HttpClient::Start(Transfer& transfer) {
    // Queues the request as ended, so even a failed start is reported by a Poll and not from
    // inside Send. The transfer leaves _active here, so Start must return right after calling
    // this.
    auto failToStart = [&](std::string reason) {
        transfer.response.error = std::move(reason);
        auto owned = TakeActive(transfer.id);
        _finished.push_back(std::move(owned));
    };

    // The headers in the order given, a repeated name keeping its first place and its last value.
    HttpFields headers;
    const HttpFields& given = transfer.request.headers;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto& [name, value] = given[i];
        if (!IsHeaderName(name) || !IsHeaderValue(value)) {
            // The value is not quoted: it may be a secret.
            failToStart("request header #" + std::to_string(i + 1) + " has a name or value that cannot be sent");
            return;
        }
        // Given A: 1, B: 2, a: 3, the result is A: 3, B: 2.
        auto same = std::find_if(headers.begin(), headers.end(), [&](const auto& kept) { return SameHeaderName(kept.first, name); });
        if (same != headers.end()) {
            same->second = value;
        } else {
            headers.emplace_back(name, value);
        }
    }
    std::vector<std::string> lines;
    for (const auto& [name, value] : headers) {
        // "Name;" is libcurl's way to send a header with an empty value ("Name:" would remove it).
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    const bool expectGiven =
        std::any_of(headers.begin(), headers.end(), [](const auto& header) { return SameHeaderName(header.first, "Expect"); });
    if (!expectGiven) {
        lines.emplace_back("Expect:");  // no "Expect: 100-continue" round trip before a large body
    }
    for (const std::string& line : lines) {
        // libcurl copies the text, so `lines` may go away afterwards. On failure it returns null
        // and leaves the old list intact, so headerList is replaced only once the result is known
        // and the destructor can still free it.
        curl_slist* grown = curl_slist_append(transfer.headerList, line.c_str());
        if (grown == nullptr) {
            failToStart("out of memory for the request headers");
            return;
        }
        transfer.headerList = grown;
    }

    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        failToStart("libcurl could not make a request handle");
        return;
    }
    // Stored at once, so the transfer's destructor frees the handle on every later path.
    transfer.easy = easy;
    // This pointer is how Poll gets from a finished easy handle back to its transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillon");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::HeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    if (transfer.request.maxBodyBytes) {
        // Refused at once when the server announces a larger body; WriteBody catches the rest.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*transfer.request.maxBodyBytes));
    }
    if (transfer.request.method == HttpMethod::Post) {
        // When following a 301, 302 or 303, libcurl by default turns such a POST into a GET.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain NUL bytes; without it libcurl would measure the
        // body as a C string.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.request.body.size()));
        // The body lives in the transfer until the handle is gone.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.request.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Only registers the handle; the answer is processed by curl_multi_perform in Poll.
    if (curl_multi_add_handle(Multi(_multi), easy) != CURLM_OK) {
        failToStart("libcurl could not start the request");
    }
}

// Hands ownership to the caller, or null for an id that is not active. References to the transfer
// stay valid while the new owner lives.
std::unique_ptr<HttpClient::Transfer> HttpClient::TakeActive(HttpRequestId id) {
    auto it = _active.find(id);
    if (it == _active.end()) {
        return nullptr;
    }
    auto owned = std::move(it->second);
    _active.erase(it);
    return owned;
}

// Fills in the outcome and queues the transfer; it calls no callback itself. The code stays 0 when
// the server never answered.
void HttpClient::Finish(Transfer& transfer, int curlCode) {
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    transfer.response.code = code;
    char* effective = nullptr;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
        // The text belongs to the handle, so it is copied. After redirects this is the last
        // address, not the one requested.
        transfer.response.url = effective;
    }
    // An HTTP status such as 404 is not a failure here: libcurl returns CURLE_OK, the body is kept
    // and `error` stays empty.
    if (curlCode != CURLE_OK) {
        // Tested first, because a stop from WriteBody reaches this point as a plain write error,
        // whose text would hide the real reason.
        if (transfer.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
            transfer.response.bodyTooLarge = true;
            transfer.response.error = "the response body is larger than the limit of " +
                                      std::to_string(transfer.request.maxBodyBytes.value_or(0)) + " bytes";
        } else if (transfer.errorBuffer[0] != '\0') {
            transfer.response.error = transfer.errorBuffer;
        } else {
            transfer.response.error = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        }
        transfer.response.body.clear();
    }
    // The easy handle leaves the multi handle but is not freed yet: ReportProgress still reads the
    // content length from it.
    curl_multi_remove_handle(Multi(_multi), transfer.easy);
    _finished.push_back(TakeActive(transfer.id));
}

// Only marks and queues, so the completion never runs inside this call and Abort can be used from
// callbacks.
bool HttpClient::Abort(HttpRequestId id) {
    if (auto owned = TakeActive(id)) {
        if (owned->easy != nullptr) {
            long code = 0;
            curl_easy_getinfo(owned->easy, CURLINFO_RESPONSE_CODE, &code);
            owned->response.code = code;
            curl_multi_remove_handle(Multi(_multi), owned->easy);
        }
        owned->response.aborted = true;
        owned->response.error = kAbortedText;
        owned->response.body.clear();
        _finished.push_back(std::move(owned));
        return true;
    }
    for (auto& transfer : _finished) {
        if (transfer->id == id) {
            // Ended but not yet reported: it is reported as aborted, as the caller now expects.
            transfer->response.aborted = true;
            transfer->response.bodyTooLarge = false;
            transfer->response.error = kAbortedText;
            transfer->response.body.clear();
            return true;
        }
    }
    // Also reached from a request's own completion, since Poll takes the transfer off the queue
    // before calling it.
    return false;
}

bool HttpClient::IsPending(HttpRequestId id) const {
    return _active.count(id) != 0 ||
           std::any_of(_finished.begin(), _finished.end(), [id](const auto& transfer) { return transfer->id == id; });
}

// Reports the total so far, not each piece: three pieces of 4 bytes in one Poll give one call with
// 12. Poll also calls this just before a completion, so the last bytes are reported first; a
// request with an error reports nothing more.
void HttpClient::ReportProgress(Transfer& transfer) {
    if (transfer.received == transfer.reported || !transfer.response.error.empty() || !transfer.request.onProgress) {
        return;
    }
    transfer.reported = transfer.received;
    HttpProgress progress;
    progress.received = transfer.received;
    // libcurl answers -1 when the server gave no length; `total` then keeps its default.
    curl_off_t length = -1;
    if (transfer.easy != nullptr && curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0) {
        progress.total = static_cast<std::uint64_t>(length);
    }
    // A copy: the callback may abort this very request, which changes the transfer.
    auto callback = transfer.request.onProgress;
    callback(progress);
}

void HttpClient::Poll() {
    if (_polling) {
        return;  // called again from inside a callback: the outer Poll goes on
    }
    _polling = true;
    // Clears the flag on every way out, including an exception from a callback, which would
    // otherwise block all later Polls.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{_polling};

    if (!_active.empty()) {
        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // Copied before Finish, because removing the handle from the multi handle invalidates
            // the message.
            const CURLcode result = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer != nullptr) {
                Finish(*transfer, result);
            }
        }
    }

    // Completions due now; those that become due while callbacks run wait for the next Poll.
    const std::size_t due = _finished.size();

    // Ids are collected first because a progress callback may Send or Abort, and changing _active
    // would break a loop over it. Each id is then looked up again, as an earlier callback may have
    // aborted it.
    std::vector<HttpRequestId> moving;
    for (const auto& [id, transfer] : _active) {
        if (transfer->received != transfer->reported) {
            moving.push_back(id);
        }
    }
    std::sort(moving.begin(), moving.end());  // a stable order: the order they were sent in
    for (const HttpRequestId id : moving) {
        if (auto it = _active.find(id); it != _active.end()) {
            ReportProgress(*it->second);
        }
    }

    // With two due, an active request aborted by the first callback is queued third and waits for
    // the next Poll.
    for (std::size_t i = 0; i < due && !_finished.empty(); ++i) {
        // Taken off the queue before its callbacks run, so nothing they do to _finished can
        // destroy it.
        std::unique_ptr<Transfer> transfer = std::move(_finished.front());
        _finished.pop_front();
        ReportProgress(*transfer);
        if (transfer->request.onComplete) {
            transfer->request.onComplete(std::move(transfer->response));
        }
    }
}

// Moves no data itself, so a Poll must follow. It also answers true when the time runs out,
// meaning that requests are still pending.
bool HttpClient::WaitForActivity(int timeoutMilliseconds) {
    if (!_finished.empty()) {
        return true;
    }
    if (_active.empty()) {
        return false;
    }
    int ready = 0;
    // A negative timeout is raised to 0, since libcurl rejects negative values.
    curl_multi_poll(Multi(_multi), nullptr, 0, std::max(0, timeoutMilliseconds), &ready);
    return true;
}

}  // namespace Quillon::Platform
