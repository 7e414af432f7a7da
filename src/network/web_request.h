#pragma once
// One request as the game-server client tracks it from sending to its answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/url_encoding.h"

namespace Quillon::Game {

struct WebRequest {
    std::string Url;
    // The form fields, in order; absent for requests without a form.
    std::optional<Platform::HttpFields> RequestData;
    // Applied in insertion order.
    Platform::HttpFields RequestHeaders;
    // Called with the HTTP status code (0 when no answer came) and the response or error text.
    std::function<void(std::int64_t code, const std::string& text)> ResponseResultCallback;
    // The request's number in this run, from 1.
    std::int32_t RequestId = 0;
};

}  // namespace Quillon::Game
