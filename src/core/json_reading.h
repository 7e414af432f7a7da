#pragma once
// The reading rules the content formats share, over the JSON tree of core/json.h.
//
// - text: the node's text value; an absent key gives "".
// - integer: the node's 32-bit value; absent or non-numeric gives 0 (see json.h for fractions
//   and out-of-range numbers).
// - list of texts: the elements of an array, each as its text value, in array order; an absent
//   key, a non-array value or an empty array gives an empty list.

#include "core/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Core {

// The elements of an array as texts; empty for anything that is not an array.
std::vector<std::string> ReadTextList(const JsonNode& node);

// A text that must be a single value: strings, numbers and booleans read as their text, null
// and absent as ""; an array or an object throws FormatError naming `what`.
std::string ReadScalarText(const JsonNode& node, std::string_view what);

// Throws FormatError ("<what> is not an object") unless the node is an object.
void RequireObject(const JsonNode& node, std::string_view what);

}  // namespace Quillon::Core
