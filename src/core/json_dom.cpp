#include "core/json_dom.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

namespace Quillon::Core {

namespace {

using simdjson::dom::element_type;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One parser a thread, allowing containers one level less deep than the tree does: the tree also
// refuses a value inside a container at the deepest level, which simdjson cannot tell, so a text
// that goes that deep takes the tree's road to be judged (a rare, pathological text).
simdjson::dom::parser& ThreadParser() {
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser made;
        if (made.allocate(0, kMaxJsonDepth - 1) != simdjson::SUCCESS) throw std::bad_alloc();
        return made;
    }();
    return parser;
}

// Members by key: a linear search while an object is narrow, a hash index once it is wide.
constexpr std::size_t kLinearMembers = 8;

}  // namespace

JsonType JsonDomValue::Type() const noexcept {
    if (!_present) return JsonType::Empty;
    switch (_element.type()) {
        case element_type::ARRAY: return JsonType::Array;
        case element_type::OBJECT: return JsonType::Object;
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE: return JsonType::Number;
        case element_type::STRING: return JsonType::String;
        case element_type::BOOL: return JsonType::Bool;
        case element_type::NULL_VALUE: return JsonType::Null;
    }
    return JsonType::Null;
}

std::string_view JsonDomValue::StringView() const noexcept {
    std::string_view text;
    if (!_present || _element.get_string().get(text) != simdjson::SUCCESS) return {};
    return text;
}

std::string JsonDomValue::AsString() const {
    if (!_present) return {};
    switch (_element.type()) {
        case element_type::STRING: return std::string(StringView());
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
        case element_type::BOOL: return ToNode().AsString();
        default: return {};
    }
}

JsonDomValue JsonDomValue::operator[](std::string_view key) const noexcept {
    simdjson::dom::object object;
    if (!_present || _element.get_object().get(object) != simdjson::SUCCESS) return {};
    JsonDomValue found;
    for (const simdjson::dom::key_value_pair field : object) {
        if (field.key == key) found = JsonDomValue(field.value);
    }
    return found;
}

std::vector<JsonDomMember> JsonDomValue::Members() const {
    std::vector<JsonDomMember> members;
    simdjson::dom::object object;
    if (!_present || _element.get_object().get(object) != simdjson::SUCCESS) return members;
    members.reserve(object.size());
    std::unordered_map<std::string_view, std::size_t> index;
    for (const simdjson::dom::key_value_pair field : object) {
        const std::string_view key = field.key;
        std::size_t at = members.size();
        if (!index.empty()) {
            if (const auto it = index.find(key); it != index.end()) at = it->second;
        } else {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == key) {
                    at = i;
                    break;
                }
            }
        }
        if (at < members.size()) {
            members[at].second = JsonDomValue(field.value);
            continue;
        }
        members.emplace_back(key, JsonDomValue(field.value));
        if (!index.empty()) {
            index.emplace(key, at);
        } else if (members.size() > kLinearMembers) {
            for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
        }
    }
    return members;
}

JsonDomValue::ElementRange JsonDomValue::Elements() const noexcept {
    simdjson::dom::array array;
    if (!_present || _element.get_array().get(array) != simdjson::SUCCESS) return {};
    return ElementRange(array);
}

JsonNode JsonDomValue::ToNode() const {
    if (!_present) return {};
    switch (_element.type()) {
        case element_type::ARRAY: {
            JsonNode array = JsonNode::Array();
            for (const JsonDomValue element : Elements()) array.Push(element.ToNode());
            return array;
        }
        case element_type::OBJECT: {
            // Set keeps a key's first place and takes its later value, as a parse does.
            JsonNode object = JsonNode::Object();
            const simdjson::dom::object fields = _element.get_object().value_unsafe();
            for (const simdjson::dom::key_value_pair field : fields) object.Set(field.key, JsonDomValue(field.value).ToNode());
            return object;
        }
        case element_type::INT64: return JsonNode(static_cast<std::int64_t>(_element.get_int64().value_unsafe()));
        // The tree holds an integer beyond the signed range as a double.
        case element_type::UINT64: return JsonNode(static_cast<double>(_element.get_uint64().value_unsafe()));
        case element_type::DOUBLE: return JsonNode(_element.get_double().value_unsafe());
        case element_type::STRING: return JsonNode(StringView());
        case element_type::BOOL: return JsonNode(_element.get_bool().value_unsafe());
        case element_type::NULL_VALUE: return JsonNode::Null();
    }
    return {};
}

// The document of the last JsonDom let go on this thread, kept for the next parse.
std::optional<simdjson::dom::document>& SpareDocument() {
    thread_local std::optional<simdjson::dom::document> spare;
    return spare;
}

JsonDom::JsonDom() {
    if (auto& spare = SpareDocument()) {
        _document = std::move(*spare);
        spare.reset();
    }
}

JsonDom::JsonDom(JsonDom&& other) noexcept : _document(std::move(other._document)), _parsed(other._parsed) {
    other._parsed = false;
}

JsonDom& JsonDom::operator=(JsonDom&& other) noexcept {
    _document = std::move(other._document);
    _parsed = other._parsed;
    other._parsed = false;
    return *this;
}

JsonDom::~JsonDom() {
    if (!_parsed) return;
    if (auto& spare = SpareDocument(); !spare) spare.emplace(std::move(_document));
}

namespace {

std::string_view WithoutByteOrderMark(std::string_view text) {
    // Editors may save a byte-order mark in front of UTF-8 text: it is no part of the document.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// A padded copy of a text (simdjson reads past the end of its input): in a buffer kept per
// thread for texts up to kKeptPaddedBytes, so that small documents parse without allocating; a
// larger text gets a buffer of its own, let go after the parse, so that a chapter's scenario or
// text table does not stay resident as a copy.
constexpr std::size_t kKeptPaddedBytes = 256 * 1024;

class PaddedCopy {
public:
    explicit PaddedCopy(std::string_view body) {
        thread_local std::unique_ptr<std::uint8_t[]> kept;
        thread_local std::size_t keptCapacity = 0;
        const std::size_t needed = body.size() + simdjson::SIMDJSON_PADDING;
        if (needed > kKeptPaddedBytes) {
            _own.reset(new std::uint8_t[needed]);
            _bytes = _own.get();
        } else {
            if (keptCapacity < needed) {
                kept.reset(new std::uint8_t[kKeptPaddedBytes]);
                keptCapacity = kKeptPaddedBytes;
            }
            _bytes = kept.get();
        }
        std::memcpy(_bytes, body.data(), body.size());
        std::memset(_bytes + body.size(), 0, simdjson::SIMDJSON_PADDING);
    }
    const std::uint8_t* Bytes() const noexcept { return _bytes; }

private:
    std::unique_ptr<std::uint8_t[]> _own;
    std::uint8_t* _bytes = nullptr;
};

}  // namespace

std::optional<JsonDom> JsonDom::Parse(std::string_view text, JsonParseError* error) {
    const std::string_view body = WithoutByteOrderMark(text);
    const PaddedCopy copy(body);
    return ParsePadded(copy.Bytes(), body.size(), text, error);
}

std::optional<JsonDom> JsonDom::Parse(std::string&& text, JsonParseError* error) {
    std::string owned = std::move(text);
    const std::size_t size = owned.size();
    if (owned.capacity() - size >= simdjson::SIMDJSON_PADDING) {
        // The bytes past the end are the string's own: zero them and read in place.
        owned.append(simdjson::SIMDJSON_PADDING, '\0');
        owned.resize(size);
        const std::string_view body = WithoutByteOrderMark(owned);
        return ParsePadded(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), owned, error);
    }
    const std::string_view body = WithoutByteOrderMark(owned);
    const PaddedCopy copy(body);
    const std::string_view copied(reinterpret_cast<const char*>(copy.Bytes()), body.size());
    std::string().swap(owned);  // gone before the document is built; a refused text is judged from the copy
    return ParsePadded(copy.Bytes(), copied.size(), copied, error);
}

std::optional<JsonDom> JsonDom::ParsePadded(const std::uint8_t* bytes, std::size_t size, std::string_view text,
                                            JsonParseError* error) {
    if (error != nullptr) *error = JsonParseError{};
    JsonDom dom;
    if (ThreadParser().parse_into_document(dom._document, bytes, size, false).error() == simdjson::SUCCESS) {
        dom._parsed = true;
        return dom;
    }
    // Refused: the tree's parse judges the text and names the fault. A text it takes nests as deep
    // as the tree allows and is read again by a parser that allows that much.
    JsonParseError local;
    if (ParseJson(text, error != nullptr ? error : &local).IsEmpty()) return std::nullopt;
    simdjson::dom::parser deep;
    if (deep.allocate(size, kMaxJsonDepth) != simdjson::SUCCESS ||
        deep.parse_into_document(dom._document, bytes, size, false).error() != simdjson::SUCCESS)
        return std::nullopt;
    dom._parsed = true;
    return dom;
}

}  // namespace Quillon::Core
