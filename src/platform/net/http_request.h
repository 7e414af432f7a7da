#pragma once
// One HTTP exchange as the game's code describes it (HttpRequest) and as it ends (HttpResponse), with
// the download progress reported in between (HttpProgress).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/url_encoding.h"

namespace Quillon::Platform {

enum class HttpMethod : std::uint8_t { Get, Post };

struct HttpProgress {
    std::uint64_t received = 0;           // body bytes received so far
    std::optional<std::uint64_t> total;   // the body size the server announced, when it did
};

struct HttpResponse {
    // The HTTP status code the server answered with; 0 when no answer came (connection refused,
    // unknown host, unsupported address, aborted before the answer).
    long code = 0;
    // The status line of that answer ("HTTP/1.1 404 Not Found"); "" when none came.
    std::string statusLine;
    // The answer's headers in the order received (of the last answer, after redirects).
    HttpFields headers;
    // The body bytes as received. Empty whenever `error` is set: a transfer that failed midway never
    // hands on a partial body.
    std::string body;
    // The transport's error text; "" when the exchange completed (whatever its HTTP status).
    std::string error;
    // The address that answered (differs from the request's after redirects).
    std::string url;
    bool aborted = false;       // ended by HttpClient::Abort
    bool bodyTooLarge = false;  // ended because the body passed HttpRequest::maxBodyBytes

    bool TransportFailed() const noexcept { return !error.empty(); }
    bool IsHttpError() const noexcept { return code >= 400; }
    // The error as the game reports it: the transport's text, else for an HTTP error status the status
    // line (or "HTTP <code>"); "" when the exchange completed with a status below 400.
    std::string ErrorText() const;
    // The first header of that name (any case); "" when there is none.
    std::string_view Header(std::string_view name) const;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Applied in this order. A name given twice (in any case) keeps its first place with its last
    // value, as setting a header again replaces it.
    HttpFields headers;
    // The POST body (bytes). Ignored for GET.
    std::string body;
    // Stops the download with an error when the body would pass this many bytes.
    std::optional<std::uint64_t> maxBodyBytes;
    // Called from HttpClient::Poll when more of the body has come in.
    std::function<void(const HttpProgress&)> onProgress;
    // Called once, from HttpClient::Poll, when the exchange has ended in any way.
    std::function<void(HttpResponse)> onComplete;

    // A GET with the parameters URL-encoded onto the address.
    static HttpRequest Get(std::string url, const HttpFields& query = {});
    // A POST of the fields as application/x-www-form-urlencoded, in order; no fields: an empty form.
    static HttpRequest PostForm(std::string url, const HttpFields& fields);
    // A POST of a JSON text (UTF-8) as application/json.
    static HttpRequest PostJson(std::string url, std::string json);

    // Adds a header, or replaces the value of one of that name (any case) in its place.
    HttpRequest& SetHeader(std::string_view name, std::string_view value);
};

// Header names compare without regard to ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b) noexcept;

}  // namespace Quillon::Platform
