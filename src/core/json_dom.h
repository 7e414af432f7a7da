#pragma once
// A parsed document kept as simdjson's DOM, for the readers that build their own structures
// straight from the parser's output instead of copying it into the document tree first (the
// scenario's tasks). JsonDomValue reads it by the rules of core/json.h, so a reader gives the same
// answers on either road:
// - a key that appears twice reads as its LAST value, listed at the place of its FIRST occurrence;
// - AsString(): a string as it stands, a number in its shortest JSON form, a boolean as
//   "true" / "false", null, empty, arrays and objects as "";
// - a missing key or index is an empty value that reads as "" and has no elements.
// JsonDom::Parse accepts and rejects exactly the texts ParseJson does, with the same errors.

#include "core/json.h"

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Core {

class JsonDomValue;
using JsonDomMember = std::pair<std::string_view, JsonDomValue>;

class JsonDomValue {
public:
    // An empty value: what a missing key yields.
    JsonDomValue() noexcept = default;
    explicit JsonDomValue(simdjson::dom::element element) noexcept : _element(element), _present(true) {}

    JsonType Type() const noexcept;
    bool IsEmpty() const noexcept { return !_present; }
    bool IsAbsent() const noexcept { return !_present || _element.is_null(); }
    bool IsArray() const noexcept { return _present && _element.is_array(); }
    bool IsObject() const noexcept { return _present && _element.is_object(); }

    std::string AsString() const;
    // The string's own text (in the document's buffer); "" for any value that is not a string.
    std::string_view StringView() const noexcept;

    // The member's last value; an empty value when there is none or this is no object.
    JsonDomValue operator[](std::string_view key) const noexcept;
    bool HasKey(std::string_view key) const noexcept { return !(*this)[key].IsEmpty(); }

    // The members of an object, each key once (its first place, its last value); none otherwise.
    std::vector<JsonDomMember> Members() const;

    // The elements of an array in order; none for anything else.
    class ElementRange {
    public:
        class Iterator {
        public:
            explicit Iterator(simdjson::dom::array::iterator at) noexcept : _at(at) {}
            JsonDomValue operator*() const noexcept { return JsonDomValue(*_at); }
            Iterator& operator++() noexcept {
                ++_at;
                return *this;
            }
            bool operator!=(const Iterator& other) const noexcept { return _at != other._at; }

        private:
            simdjson::dom::array::iterator _at;
        };
        ElementRange() noexcept = default;
        explicit ElementRange(simdjson::dom::array array) noexcept : _array(array), _present(true) {}
        Iterator begin() const noexcept { return Iterator(_present ? _array.begin() : simdjson::dom::array::iterator()); }
        Iterator end() const noexcept { return Iterator(_present ? _array.end() : simdjson::dom::array::iterator()); }
        std::size_t size() const noexcept { return _present ? _array.size() : 0; }

    private:
        simdjson::dom::array _array;
        bool _present = false;
    };
    ElementRange Elements() const noexcept;

    // simdjson's element, for a reader that walks it itself (a repeated key is then its to judge).
    const simdjson::dom::element& Element() const noexcept { return _element; }

    // The value as the document tree holds it (an empty node for an empty value).
    JsonNode ToNode() const;
    // ToNode().ToString(indent): the value written out as the tree writes it.
    std::string ToString(int indent = 0) const { return ToNode().ToString(indent); }

private:
    simdjson::dom::element _element;
    bool _present = false;
};

// The document holds its own copy of the strings: the text can go once it is parsed. The text is
// copied into a padded buffer (kept per thread for small texts), and a document let go is kept
// per thread for the next parse, so that parsing again does not touch fresh pages for its tape.
class JsonDom {
public:
    // Parses a whole document; nothing on a failure, with *error filled as ParseJson fills it.
    static std::optional<JsonDom> Parse(std::string_view text, JsonParseError* error = nullptr);
    // The same, letting the text go before the document is built: read in place when it has room
    // for the parser's padding, else copied into the thread's buffer and freed at once.
    static std::optional<JsonDom> Parse(std::string&& text, JsonParseError* error = nullptr);

    JsonDom(JsonDom&& other) noexcept;
    JsonDom& operator=(JsonDom&& other) noexcept;
    ~JsonDom();

    JsonDomValue Root() const noexcept { return JsonDomValue(_document.root()); }

private:
    JsonDom();
    // `bytes` is padded; `text` is the whole text (for the tree's judgement of a refused text).
    static std::optional<JsonDom> ParsePadded(const std::uint8_t* bytes, std::size_t size, std::string_view text,
                                              JsonParseError* error);

    simdjson::dom::document _document;
    bool _parsed = false;
};

}  // namespace Quillon::Core
