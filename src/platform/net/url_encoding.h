#pragma once
// Percent-encoding of query strings and form bodies.
//
// Every byte except the unreserved characters (A-Z a-z 0-9 - . _ ~) is written as %XX with upper-case
// hex digits, so any text, UTF-8 or not, travels unchanged. Form bodies
// (application/x-www-form-urlencoded) write a space as '+', as browsers do; queries write it as %20.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Platform {

// Name-value pairs kept in the order given (query parameters, form fields, headers).
using HttpFields = std::vector<std::pair<std::string, std::string>>;

std::string PercentEncode(std::string_view text);
std::string FormEncode(std::string_view text);

// "a=1&b=x%20y": each name and value percent-encoded, pairs joined by '&' in order.
std::string EncodeQuery(const HttpFields& parameters);
// "a=1&b=x+y": the form body of the fields, in order.
std::string EncodeForm(const HttpFields& fields);

// The URL with the parameters added to its query: after "?" (or "&" when it has a query already),
// before any "#fragment". No parameters: the URL as it is.
std::string AppendQuery(std::string_view url, const HttpFields& parameters);

}  // namespace Quillon::Platform
