#pragma once
// JSON documents from text resources.

#include "core/assets.h"
#include "core/json.h"

#include <stdexcept>
#include <string_view>

namespace Quillon::Core {

// A text resource that could not be found.
class MissingResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonProcessor {
public:
    // Loads the text resource at `path` through ObjectLoader and parses it. A resource that
    // cannot be found throws MissingResourceError; a text that does not parse gives an empty
    // node (the parse error is logged with its line and column).
    static JsonNode LoadFromTextAsset(std::string_view path);
    // Parses an already loaded text resource; empty node on a parse failure (logged).
    static JsonNode Parse(const TextAsset& textAsset);
    static JsonNode Parse(std::string_view text, std::string_view nameForLog = "");
};

}  // namespace Quillon::Core
