#pragma once
// JSON documents from text resources.

#include "core/assets.h"
#include "core/json.h"
#include "core/json_dom.h"

#include <memory>
#include <optional>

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

    // The text resource at `path` through ObjectLoader; MissingResourceError when there is none.
    static std::shared_ptr<const TextAsset> LoadTextAsset(std::string_view path);
    // Parses a text resource into simdjson's document, for readers that build straight from it;
    // nothing when it does not parse (logged as Parse logs it).
    static std::optional<JsonDom> ParseDocument(const TextAsset& textAsset);
};

}  // namespace Quillon::Core
