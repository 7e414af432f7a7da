/*
 * Shared conversions and shape checks between the JSON tree and the content formats' plain texts.
 */
#include "core/json_reading.h"

#include "core/format_error.h"

#include <fmt/format.h>

namespace Quillon::Core {

std::vector<std::string> ReadTextList(const JsonNode& node) {
    std::vector<std::string> list;
    const auto elements = node.Elements();
    list.reserve(elements.size());
    // Elements are not checked for type, so the list keeps one text per array element, whatever
    // AsString makes of it.
    for (const JsonNode& element : elements) list.push_back(element.AsString());
    return list;
}

std::string ReadScalarText(const JsonNode& node, std::string_view what) {
    if (node.IsArray() || node.IsObject()) throw FormatError(fmt::format("{} is not a text", what));
    return node.AsString();
}

void RequireObject(const JsonNode& node, std::string_view what) {
    if (!node.IsObject()) throw FormatError(fmt::format("{} is not an object", what));
}

}  // namespace Quillon::Core
