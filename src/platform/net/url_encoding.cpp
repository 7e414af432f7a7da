/*
 * Turns text and name-value pairs into URL queries and form bodies. The public encoders are thin
 * choices over two helpers, one that escapes a single text and one that joins escaped pairs, with
 * a flag picking '+' or %20 for a space. AppendQuery fits the query form into an existing address.
 */
#include "platform/net/url_encoding.h"

namespace Quillon::Platform {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

std::string Encode(std::string_view text, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: every byte becomes three, so the string never regrows.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Plain char may be signed, and a negative value would index outside kHex. Byte 0xC3 gives
        // kHex[12] and kHex[3], so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ' && spaceAsPlus) {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::string Join(const HttpFields& fields, bool spaceAsPlus) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) {
            out.push_back('&');
        }
        // Escaped before joining, so an '&' or '=' inside a name or value cannot be taken for a
        // separator.
        out += Encode(name, spaceAsPlus);
        out.push_back('=');
        out += Encode(value, spaceAsPlus);
    }
    return out;
}

}  // namespace

std::string PercentEncode(std::string_view text) { return Encode(text, false); }
std::string FormEncode(std::string_view text) { return Encode(text, true); }
std::string EncodeQuery(const HttpFields& parameters) { return Join(parameters, false); }
std::string EncodeForm(const HttpFields& fields) { return Join(fields, true); }

std::string AppendQuery(std::string_view url, const HttpFields& parameters) {
    if (parameters.empty()) {
        return std::string(url);
    }
    const std::size_t hash = url.find('#');
    const std::string_view base = url.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    std::string out(base);
    const std::size_t question = base.find('?');
    if (question == std::string_view::npos) {
        out.push_back('?');
    } else if (question + 1 != base.size() && base.back() != '&') {
        // "p?x=1" needs the '&'; "p?" and "p?x=1&" already end in a separator.
        out.push_back('&');
    }
    out += EncodeQuery(parameters);
    out += fragment;
    return out;
}

}  // namespace Quillon::Platform
