#pragma once
// One HTTP request as a route sees it, and the answer it gives: the transport (HttpServer) has
// already read the whole request, within the body and time limits, before a route runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Server {

struct HttpRequest {
    std::string Method;  // "GET", "POST", ...
    std::string Path;    // percent-decoded, without the query
    std::string Body;
    // In arrival order; names compare without regard to case.
    std::vector<std::pair<std::string, std::string>> Headers;
    // The query's fields, then (for an application/x-www-form-urlencoded body) the body's, decoded.
    std::vector<std::pair<std::string, std::string>> Params;
    std::string RemoteAddress;

    // The first header of that name, or "" when there is none.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // The first field of that name, or "" when there is none.
    std::string Param(std::string_view name) const;
    bool HasParam(std::string_view name) const;
};

struct HttpResponse {
    int Status = 200;
    std::string ContentType;
    std::string Body;
    // When set, the answer is this file (or its byte range with Status 206) instead of Body.
    std::filesystem::path File;
    std::uint64_t FileOffset = 0;
    std::uint64_t FileLength = 0;
    std::uint64_t FileSize = 0;  // the whole file's size, for Content-Range

    static HttpResponse Text(int status, std::string contentType, std::string body) {
        HttpResponse response;
        response.Status = status;
        response.ContentType = std::move(contentType);
        response.Body = std::move(body);
        return response;
    }
};

// Percent-decoding of a path ("+" stays) or of a form field ("+" is a space). A "%" without two
// hex digits after it is kept as it stands.
std::string DecodeUrl(std::string_view text, bool plusIsSpace);
// Appends the fields of "a=1&b=2" (a query or a form body), decoded, to `params`.
void ParseFormFields(std::string_view text, std::vector<std::pair<std::string, std::string>>& params);

// A "Range: bytes=..." header against a file of `size` bytes: one range only. Nothing (serve the
// whole file) for no header, a header of another unit or several ranges; Unsatisfiable when the
// range starts past the end.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable } What = Kind::Whole;
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
};
ByteRange ParseByteRange(std::string_view header, std::uint64_t size);

}  // namespace Quillon::Server
