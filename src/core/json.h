#pragma once
// The JSON document tree every format of the game is read into and written from.
//
// Contents: JsonType, JsonNode (reading, building, iteration), JsonParseError, ParseJson, WriteJson.
//
// Reading is forgiving: a missing key or index yields an empty node that reads as "", 0 or false,
// so a reader never has to check before it looks. Object keys keep document order; lookups on
// wide objects go through a hash index kept once an object has more than a few members, so a
// 20,000-key text table is not a linear search.
//
// Rules a reader can rely on:
// - A key that appears twice in a document keeps one entry: the LAST value, at the position of
//   the FIRST occurrence (the same as assigning obj[key] = value twice).
// - AsInt(): integers in range read as they are; fractions are truncated toward zero; values
//   beyond the 32-bit range saturate at INT32_MIN / INT32_MAX; NaN reads 0. A string reads as
//   the number it spells when the whole string is a JSON number ("12" -> 12), else 0. Booleans
//   read 1 / 0. Everything else reads 0. An integer literal beyond the 64-bit range is a parse error
//   (fractions and exponents are not: 1e300 reads as a double and saturates).
// - AsString(): a string as it stands; a number in its shortest JSON form (12, 1.5); a boolean as
//   "true" / "false"; null, empty, arrays and objects as "".
// - AsBool(): a boolean as it stands; a number is true when it is not 0; a string is true when it
//   is "true" (any case) or a non-zero number; everything else false.
// - Nesting deeper than kMaxJsonDepth is a parse error, never a stack overflow.
// - A parsed document keeps its arrays and long strings in one arena that its root owns and frees
//   at once. The root moves like any node (cheaply, arena and all); a part of the document that
//   is moved out of it (assignment, TakeMembers, Push or Set into another tree) is copied, so it
//   can outlive the document. Edits to a parsed document behave as on any other tree.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Core {

enum class JsonType : std::uint8_t { Empty, Null, Bool, Number, String, Array, Object };

inline constexpr int kMaxJsonDepth = 256;

class JsonNode;
using JsonMember = std::pair<std::string, JsonNode>;

class JsonNode {
public:
    // An empty node: what a missing key or index yields. IsEmpty() is true, it reads as "", 0, false.
    JsonNode() noexcept = default;
    JsonNode(std::nullptr_t) noexcept;
    JsonNode(bool value) noexcept;
    JsonNode(int value) noexcept;
    JsonNode(std::int64_t value) noexcept;
    JsonNode(double value) noexcept;
    JsonNode(const char* value);
    JsonNode(std::string value) noexcept;
    JsonNode(std::string_view value);

    static JsonNode Null() noexcept { return JsonNode(nullptr); }
    static JsonNode Object();
    static JsonNode Array();

    JsonNode(const JsonNode& other);
    JsonNode(JsonNode&& other) noexcept;
    JsonNode& operator=(const JsonNode& other);
    JsonNode& operator=(JsonNode&& other) noexcept;
    ~JsonNode();

    // ---- what it is
    JsonType Type() const noexcept { return _type; }
    bool IsEmpty() const noexcept { return _type == JsonType::Empty; }
    bool IsNull() const noexcept { return _type == JsonType::Null; }
    // Empty or null: "no document" / "no value".
    bool IsAbsent() const noexcept { return _type == JsonType::Empty || _type == JsonType::Null; }
    bool IsBool() const noexcept { return _type == JsonType::Bool; }
    bool IsNumber() const noexcept { return _type == JsonType::Number; }
    bool IsString() const noexcept { return _type == JsonType::String; }
    bool IsArray() const noexcept { return _type == JsonType::Array; }
    bool IsObject() const noexcept { return _type == JsonType::Object; }

    // ---- values (see the rules at the top of this file)
    std::string AsString() const;
    // The string's own text without a copy; "" for any node that is not a string.
    std::string_view StringView() const noexcept;
    std::int32_t AsInt() const noexcept;
    std::int64_t AsInt64() const noexcept;
    double AsDouble() const noexcept;
    bool AsBool() const noexcept;

    // ---- lookups; never fail, a miss gives a shared empty node
    const JsonNode& operator[](std::string_view key) const;
    const JsonNode& operator[](std::size_t index) const;
    const JsonNode& operator[](int index) const { return (*this)[static_cast<std::size_t>(index < 0 ? SIZE_MAX : index)]; }
    const JsonNode& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    bool HasKey(std::string_view key) const;
    // Elements of an array or members of an object; 0 for everything else.
    std::size_t Count() const noexcept;

    // ---- iteration; an empty span for a node of the other kind
    std::span<const JsonNode> Elements() const noexcept;
    std::span<const JsonMember> Members() const noexcept;

    // ---- building
    // Sets a member (an empty node or null becomes an object first). A new key goes at the end;
    // an existing key keeps its place. Returns the stored value.
    JsonNode& Set(std::string_view key, JsonNode value);
    // Appends to an array (an empty node or null becomes an array first). Returns the stored value.
    JsonNode& Push(JsonNode value);
    // Mutable access to an existing member or element; nullptr when there is none.
    JsonNode* Find(std::string_view key);
    JsonNode* At(std::size_t index);
    // Removes a member, keeping the order of the others. Returns whether there was one.
    bool Remove(std::string_view key);

    // ---- consuming (for readers that turn a parsed document into their own maps without copying)
    // Moves the members out of an object, leaving it an object with no members; an empty vector
    // for any other node.
    std::vector<JsonMember> TakeMembers();
    // Moves the text out of a string node, leaving it ""; AsString() for any other node.
    std::string TakeString();

    // Deep structural equality (object members compared in order).
    friend bool operator==(const JsonNode& a, const JsonNode& b);

    // Writes the node as JSON text: compact by default, or indented with `indent` spaces a level.
    // An empty node writes as null. Strings and keys are written as well-formed UTF-8: a broken
    // sequence (a text cut inside a letter, say) becomes U+FFFD, so what is written reads back.
    std::string ToString(int indent = 0) const;

    // Shared empty node returned by misses.
    static const JsonNode& EmptyNode() noexcept;

private:
    friend class JsonTreeBuilder;
    struct ArrayData;
    struct ObjectData;
    struct Arena;

    // _flags bits.
    enum : std::uint8_t {
        kInteger = 1,       // numbers: the value fits and came as an integer
        kArenaStorage = 2,  // the element or member array (or a long string's bytes) belongs to a parsed
                            // document's arena and is not freed by this node
        kArenaTree = 4,     // this node or something below it lives in a document's arena: moving it out
                            // of its document copies it, so it never outlives the arena
        kPlain = 8,         // nothing below owns memory: destroying the node is no work. Cleared as soon
                            // as the node gives out mutable access to what it holds
        kArenaRoot = 16,    // the node owns the arena of the document it heads
    };

    void Destroy() noexcept;
    void CopyFrom(const JsonNode& other);
    // Takes over other's bytes as they are (containers, strings, arena and all); other becomes empty.
    void RelocateFrom(JsonNode& other) noexcept;
    void MoveFrom(JsonNode&& other);
    ObjectData& MakeObject();
    ArrayData& MakeArray();
    bool IsInteger() const noexcept { return (_flags & kInteger) != 0; }
    // Destroying the node is no work: nothing in it or below it owns memory.
    bool OwnsNothing() const noexcept;

    // Strings, arrays and objects live inline in _storage; scalars share the same bytes.
    // A string of up to 31 bytes is stored in the node itself (its length in the last byte);
    // a longer one elsewhere (pointer and length, last byte 0xFF).
    void InitString(std::string_view text);
    std::string_view Str() const noexcept;
    bool HasLongString() const noexcept { return _storage[31] == 0xFF; }
    ArrayData& Arr() noexcept;
    const ArrayData& Arr() const noexcept;
    ObjectData& Obj() noexcept;
    const ObjectData& Obj() const noexcept;

    JsonType _type = JsonType::Empty;
    std::uint8_t _flags = 0;
    union {
        bool _bool;
        double _double;
        std::int64_t _int = 0;
        alignas(8) unsigned char _storage[32];
    };
};

// A parse failure, with where it happened (1-based line and column, and byte offset).
struct JsonParseError {
    std::string message;
    std::size_t offset = 0;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string ToString() const;  // "message at line L, column C"
};

class JsonParseException : public std::runtime_error {
public:
    explicit JsonParseException(JsonParseError error);
    const JsonParseError& Error() const noexcept { return _error; }

private:
    JsonParseError _error;
};

// Appends `text` as a JSON string, quoted and escaped exactly as ToString writes strings (for
// writers that produce a known shape of document without building its tree).
void AppendJsonString(std::string& out, std::string_view text);

// Parses a whole document. On failure returns an empty node and fills *error when given.
// Blank text (nothing but white space) is no document: an empty node, and *error says so. A
// leading UTF-8 byte-order mark is skipped.
JsonNode ParseJson(std::string_view text, JsonParseError* error = nullptr);
// The same, but a failure throws JsonParseException.
JsonNode ParseJsonOrThrow(std::string_view text);

}  // namespace Quillon::Core
