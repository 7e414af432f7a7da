#pragma once
// The HTTP client of the game: libcurl's multi interface, driven from the frame loop.
//
// Send() starts a request and returns at once. Nothing happens on another thread's behalf: the frame
// loop calls Poll() once a frame, which moves every transfer on without blocking and then runs the
// progress and completion callbacks, on the caller's thread. Each request's completion runs exactly
// once, whatever the outcome (answered, refused, aborted, too large).
//
// Requests have no timeout (the game sets none); a request can be aborted. Redirects are followed
// (at most 32), only to http and https. TCP_NODELAY is on. Nothing here logs: header values such as
// "user-id" never reach a log through this class.
//
// Rules for callbacks: they may Send and Abort; requests they start are moved on by the next Poll,
// completions that become due during a Poll (an abort from a callback) run in the next Poll. Do not
// destroy the client from one of its callbacks. Destroying the client drops its pending requests
// without calling their callbacks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

#include "platform/net/http_request.h"

namespace Quillon::Platform {

using HttpRequestId = std::uint64_t;

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request; the answer comes to request.onComplete from a later Poll. Returns the
    // request's id (never 0). A request that cannot start (a header with a line break, a malformed
    // address) still completes, with code 0 and the reason in `error`.
    HttpRequestId Send(HttpRequest request);

    // Ends a request that has not completed yet: its completion runs on the next Poll with aborted set,
    // code as far as the server answered, no body, error "Request aborted". False when the id is
    // unknown or its completion has already run.
    bool Abort(HttpRequestId id);

    // Moves every transfer on without blocking, then runs the callbacks that became due.
    void Poll();

    // Blocks until a transfer has something to do or `timeoutMilliseconds` passed; answers false at
    // once when nothing is in flight. For tools and tests that have no frame loop; the game never
    // calls it.
    bool WaitForActivity(int timeoutMilliseconds);

    // Requests sent whose completion has not run yet.
    std::size_t PendingCount() const noexcept { return _active.size() + _finished.size(); }
    bool IsPending(HttpRequestId id) const;

private:
    struct Transfer;

    void Start(Transfer& transfer);
    void Finish(Transfer& transfer, int curlCode);
    void ReportProgress(Transfer& transfer);
    std::unique_ptr<Transfer> TakeActive(HttpRequestId id);

    void* _multi = nullptr;  // CURLM*
    HttpRequestId _nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _active;
    std::deque<std::unique_ptr<Transfer>> _finished;  // ended, completion not run yet, in end order
    bool _polling = false;
};

}  // namespace Quillon::Platform
