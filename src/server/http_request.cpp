#include "server/http_request.h"

#include <algorithm>
#include <charconv>

namespace Quillon::Server {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const std::string* Find(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name,
                        bool anyCase) {
    for (const auto& [key, value] : list)
        if (anyCase ? SameName(key, name) : key == name) return &value;
    return nullptr;
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    const std::string* value = Find(Headers, name, true);
    return value ? *value : std::string();
}

bool HttpRequest::HasHeader(std::string_view name) const { return Find(Headers, name, true) != nullptr; }

std::string HttpRequest::Param(std::string_view name) const {
    const std::string* value = Find(Params, name, false);
    return value ? *value : std::string();
}

bool HttpRequest::HasParam(std::string_view name) const { return Find(Params, name, false) != nullptr; }

std::string DecodeUrl(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

void ParseFormFields(std::string_view text, std::vector<std::pair<std::string, std::string>>& params) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(start, end - start);
        const std::size_t equals = field.find('=');
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
        if (!key.empty()) params.emplace_back(DecodeUrl(key, true), DecodeUrl(value, true));
        start = end + 1;
    }
}

ByteRange ParseByteRange(std::string_view header, std::uint64_t size) {
    ByteRange range;
    constexpr std::string_view kUnit = "bytes=";
    if (header.substr(0, kUnit.size()) != kUnit) return range;
    const std::string_view spec = header.substr(kUnit.size());
    if (spec.find(',') != std::string_view::npos) return range;  // several ranges: the whole file
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return range;
    const std::string_view first = spec.substr(0, dash);
    const std::string_view last = spec.substr(dash + 1);
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    if (first.empty()) {
        // "bytes=-N": the last N bytes
        if (!ParseNumber(last, to) || to == 0) return range;
        range.What = ByteRange::Kind::Part;
        range.Length = std::min(to, size);
        range.Offset = size - range.Length;
        if (size == 0) range.What = ByteRange::Kind::Unsatisfiable;
        return range;
    }
    if (!ParseNumber(first, from)) return range;
    if (last.empty()) {
        to = size == 0 ? 0 : size - 1;
    } else if (!ParseNumber(last, to) || to < from) {
        return range;
    }
    if (from >= size) {
        range.What = ByteRange::Kind::Unsatisfiable;
        return range;
    }
    to = std::min(to, size - 1);
    range.What = ByteRange::Kind::Part;
    range.Offset = from;
    range.Length = to - from + 1;
    return range;
}

}  // namespace Quillon::Server
