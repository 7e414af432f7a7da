/*
 * Builds GET, form and JSON requests and reads answers back by header name or as an error text.
 * The lookups and SetHeader share one case-insensitive name comparison, so "content-type" finds
 * "Content-Type".
 */
#include "platform/net/http_request.h"

#include <utility>

namespace Quillon::Platform {

bool SameHeaderName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Folds only ASCII letters, so the result does not depend on the locale.
        x = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? static_cast<char>(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

// A transport error comes before the HTTP status. Code 404 without a status line gives "HTTP 404";
// codes below 400 give an empty text.
std::string HttpResponse::ErrorText() const {
    if (!error.empty()) {
        return error;
    }
    if (code >= 400) {
        return statusLine.empty() ? "HTTP " + std::to_string(code) : statusLine;
    }
    return {};
}

// The first match wins. The view points into `headers`, so it must not outlive the response; a
// missing header and an empty value look the same.
std::string_view HttpResponse::Header(std::string_view name) const {
    for (const auto& [headerName, value] : headers) {
        if (SameHeaderName(headerName, name)) {
            return value;
        }
    }
    return {};
}

HttpRequest HttpRequest::Get(std::string url, const HttpFields& query) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = AppendQuery(url, query);
    return request;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpFields& fields) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = EncodeForm(fields);
    request.SetHeader("Content-Type", "application/x-www-form-urlencoded");
    return request;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = std::move(json);
    request.SetHeader("Content-Type", "application/json");
    return request;
}

// Replacing a value keeps the name's existing spelling and place.
HttpRequest& HttpRequest::SetHeader(std::string_view name, std::string_view value) {
    for (auto& [headerName, headerValue] : headers) {
        if (SameHeaderName(headerName, name)) {
            headerValue.assign(value);
            return *this;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
    return *this;
}

}  // namespace Quillon::Platform
