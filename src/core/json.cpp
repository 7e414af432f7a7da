// The JSON document tree: storage, reading rules, building, parsing (simdjson on-demand) and writing.

#include "core/json.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <tuple>

namespace Quillon::Core {

// ---------------------------------------------------------------------------------------------
// Object storage: members in document order, plus an open-addressing index (built once an object
// grows past a few members) that maps a key's hash to the member's position.

struct JsonNode::ObjectData {
    static constexpr std::size_t kLinearLimit = 8;

    MemberVector members;
    // member index + 1; 0 = free; size is a power of two. Only wide objects have one.
    std::unique_ptr<std::vector<std::uint32_t>> slots;

    ObjectData() = default;
    ObjectData(ObjectData&&) noexcept = default;
    ObjectData& operator=(ObjectData&&) noexcept = default;
    ObjectData(const ObjectData& other)
        : members(other.members), slots(other.slots ? std::make_unique<std::vector<std::uint32_t>>(*other.slots) : nullptr) {}

    static std::size_t HashKey(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

    void Reindex() {
        std::size_t capacity = 16;
        while (capacity < members.size() * 2 + 2) capacity <<= 1;
        if (!slots) slots = std::make_unique<std::vector<std::uint32_t>>();
        slots->assign(capacity, 0);
        for (std::size_t i = 0; i < members.size(); ++i) InsertSlot(i);
    }

    void InsertSlot(std::size_t memberIndex) {
        std::vector<std::uint32_t>& table = *slots;
        const std::size_t mask = table.size() - 1;
        std::size_t pos = HashKey(members[memberIndex].first) & mask;
        while (table[pos] != 0) pos = (pos + 1) & mask;
        table[pos] = static_cast<std::uint32_t>(memberIndex + 1);
    }

    std::ptrdiff_t IndexOf(std::string_view key) const noexcept {
        if (!slots) {
            // Few members: compare lengths and first bytes before the bytes themselves.
            for (std::size_t i = 0; i < members.size(); ++i) {
                const std::string& name = members[i].first;
                if (name.size() == key.size() && (key.empty() || name[0] == key[0]) &&
                    std::memcmp(name.data(), key.data(), key.size()) == 0)
                    return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        }
        const std::vector<std::uint32_t>& table = *slots;
        const std::size_t mask = table.size() - 1;
        std::size_t pos = HashKey(key) & mask;
        while (table[pos] != 0) {
            const std::size_t index = table[pos] - 1;
            if (members[index].first == key) return static_cast<std::ptrdiff_t>(index);
            pos = (pos + 1) & mask;
        }
        return -1;
    }

    // Adds a new member or replaces the value of an existing one (which keeps its position).
    JsonNode& Put(std::string_view key, JsonNode&& value) {
        const std::ptrdiff_t existing = IndexOf(key);
        if (existing >= 0) {
            JsonNode& slot = members[static_cast<std::size_t>(existing)].second;
            slot = std::move(value);
            return slot;
        }
        members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(value)));
        IndexLast();
        return members.back().second;
    }

    // Appends a member known to be new, with an empty value to fill in place.
    JsonNode& Append(std::string_view key) {
        members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        IndexLast();
        return members.back().second;
    }

    void IndexLast() {
        if (slots) {
            if (members.size() * 2 + 2 > slots->size()) Reindex();
            else InsertSlot(members.size() - 1);
        } else if (members.size() > kLinearLimit) {
            Reindex();
        }
    }

    bool Erase(std::string_view key) {
        const std::ptrdiff_t index = IndexOf(key);
        if (index < 0) return false;
        members.erase(members.begin() + index);
        if (slots) Reindex();
        return true;
    }

    void Clear() {
        members.clear();
        slots.reset();
    }
};

static_assert(sizeof(std::string) <= 32 && alignof(std::string) <= 8);


namespace {
constexpr std::size_t kInlineCapacity = 31;
constexpr unsigned char kHeapMark = 0xFF;
}  // namespace

void JsonNode::InitString(std::string_view text) {
    if (text.size() <= kInlineCapacity) {
        if (!text.empty()) std::memcpy(_storage, text.data(), text.size());
        _storage[31] = static_cast<unsigned char>(text.size());
    } else {
        char* heap = new char[text.size()];
        std::memcpy(heap, text.data(), text.size());
        const std::size_t size = text.size();
        std::memcpy(_storage, &heap, sizeof heap);
        std::memcpy(_storage + 8, &size, sizeof size);
        _storage[31] = kHeapMark;
    }
    _type = JsonType::String;
}

std::string_view JsonNode::Str() const noexcept {
    if (_storage[31] != kHeapMark) return {reinterpret_cast<const char*>(_storage), _storage[31]};
    const char* heap = nullptr;
    std::size_t size = 0;
    std::memcpy(&heap, _storage, sizeof heap);
    std::memcpy(&size, _storage + 8, sizeof size);
    return {heap, size};
}
JsonNode::NodeVector& JsonNode::Arr() noexcept { return *std::launder(reinterpret_cast<NodeVector*>(_storage)); }
const JsonNode::NodeVector& JsonNode::Arr() const noexcept {
    return *std::launder(reinterpret_cast<const NodeVector*>(_storage));
}
JsonNode::ObjectData& JsonNode::Obj() noexcept {
    static_assert(sizeof(ObjectData) <= sizeof(_storage) && alignof(ObjectData) <= 8);
    static_assert(sizeof(NodeVector) <= sizeof(_storage));
    return *std::launder(reinterpret_cast<ObjectData*>(_storage)); }
const JsonNode::ObjectData& JsonNode::Obj() const noexcept { return *std::launder(reinterpret_cast<const ObjectData*>(_storage)); }

// ---------------------------------------------------------------------------------------------
// Construction and lifetime

JsonNode::JsonNode(std::nullptr_t) noexcept : _type(JsonType::Null), _int(0) {}
JsonNode::JsonNode(bool value) noexcept : _type(JsonType::Bool), _bool(value) {}
JsonNode::JsonNode(int value) noexcept : _type(JsonType::Number), _isInteger(true), _int(value) {}
JsonNode::JsonNode(std::int64_t value) noexcept : _type(JsonType::Number), _isInteger(true), _int(value) {}
JsonNode::JsonNode(double value) noexcept : _type(JsonType::Number), _isInteger(false), _double(value) {}
JsonNode::JsonNode(const char* value) { InitString(value ? std::string_view(value) : std::string_view()); }
JsonNode::JsonNode(std::string value) noexcept { InitString(value); }
JsonNode::JsonNode(std::string_view value) { InitString(value); }

JsonNode JsonNode::Object() {
    JsonNode node;
    node.MakeObject();
    return node;
}

JsonNode JsonNode::Array() {
    JsonNode node;
    node.MakeArray();
    return node;
}

JsonNode::JsonNode(const JsonNode& other) { CopyFrom(other); }

JsonNode::JsonNode(JsonNode&& other) noexcept { MoveFrom(std::move(other)); }

JsonNode& JsonNode::operator=(const JsonNode& other) {
    if (this != &other) {
        JsonNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonNode& JsonNode::operator=(JsonNode&& other) noexcept {
    if (this != &other) {
        // `other` may live inside this node (an element or member): take it out first.
        JsonNode taken;
        taken.MoveFrom(std::move(other));
        Destroy();
        MoveFrom(std::move(taken));
    }
    return *this;
}

JsonNode::~JsonNode() {
    // Only containers and long strings own memory; everything else needs no work.
    switch (_type) {
        case JsonType::String:
            if (_storage[31] == kHeapMark) delete[] Str().data();
            break;
        case JsonType::Array: Arr().~NodeVector(); break;
        case JsonType::Object: Obj().~ObjectData(); break;
        default: break;
    }
}

void JsonNode::MoveFrom(JsonNode&& other) noexcept {
    _type = other._type;
    _isInteger = other._isInteger;
    switch (other._type) {
        case JsonType::String: std::memcpy(_storage, other._storage, sizeof _storage); other._type = JsonType::Empty; break;
        case JsonType::Array: new (_storage) NodeVector(std::move(other.Arr())); break;
        case JsonType::Object: new (_storage) ObjectData(std::move(other.Obj())); break;
        default: _int = other._int; break;
    }
    other.Destroy();
}

void JsonNode::Destroy() noexcept {
    switch (_type) {
        case JsonType::String:
            if (_storage[31] == kHeapMark) delete[] Str().data();
            break;
        case JsonType::Array: Arr().~vector(); break;
        case JsonType::Object: Obj().~ObjectData(); break;
        default: break;
    }
    _type = JsonType::Empty;
    _int = 0;
}

void JsonNode::CopyFrom(const JsonNode& other) {
    _type = other._type;
    _isInteger = other._isInteger;
    switch (other._type) {
        case JsonType::String: InitString(other.Str()); break;
        case JsonType::Array: new (_storage) NodeVector(other.Arr()); break;
        case JsonType::Object: new (_storage) ObjectData(other.Obj()); break;
        default: _int = other._int; break;
    }
}

JsonNode::ObjectData& JsonNode::MakeObject() {
    if (_type != JsonType::Object) {
        Destroy();
        new (_storage) ObjectData();
        _type = JsonType::Object;
    }
    return Obj();
}

JsonNode::NodeVector& JsonNode::MakeArray() {
    if (_type != JsonType::Array) {
        Destroy();
        new (_storage) NodeVector();
        _type = JsonType::Array;
    }
    return Arr();
}

const JsonNode& JsonNode::EmptyNode() noexcept {
    static const JsonNode empty{};
    return empty;
}

// ---------------------------------------------------------------------------------------------
// Values

namespace {

std::string FormatDouble(double value) {
    if (!std::isfinite(value)) return "null";  // JSON has no infinities or NaN
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

// Reads a whole string as a JSON number; false when it is not exactly one.
bool ParseNumberText(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    char buffer[72];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    // JSON's number grammar: -? int frac? exp?
    std::size_t i = 0;
    if (buffer[i] == '-') ++i;
    if (!std::isdigit(static_cast<unsigned char>(buffer[i]))) return false;
    if (buffer[i] == '0' && std::isdigit(static_cast<unsigned char>(buffer[i + 1]))) return false;
    while (std::isdigit(static_cast<unsigned char>(buffer[i]))) ++i;
    if (buffer[i] == '.') {
        ++i;
        if (!std::isdigit(static_cast<unsigned char>(buffer[i]))) return false;
        while (std::isdigit(static_cast<unsigned char>(buffer[i]))) ++i;
    }
    if (buffer[i] == 'e' || buffer[i] == 'E') {
        ++i;
        if (buffer[i] == '+' || buffer[i] == '-') ++i;
        if (!std::isdigit(static_cast<unsigned char>(buffer[i]))) return false;
        while (std::isdigit(static_cast<unsigned char>(buffer[i]))) ++i;
    }
    if (i != text.size()) return false;
    out = std::strtod(buffer, nullptr);
    return true;
}

std::int64_t SaturateToInt64(double value) noexcept {
    if (std::isnan(value)) return 0;
    if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);  // truncates toward zero
}

}  // namespace

std::string JsonNode::AsString() const {
    switch (_type) {
        case JsonType::String: return std::string(Str());
        case JsonType::Number: return _isInteger ? fmt::format("{}", _int) : FormatDouble(_double);
        case JsonType::Bool: return _bool ? "true" : "false";
        default: return {};
    }
}

std::string_view JsonNode::StringView() const noexcept {
    return _type == JsonType::String ? Str() : std::string_view();
}

std::int64_t JsonNode::AsInt64() const noexcept {
    switch (_type) {
        case JsonType::Number: return _isInteger ? _int : SaturateToInt64(_double);
        case JsonType::Bool: return _bool ? 1 : 0;
        case JsonType::String: {
            double value = 0;
            return ParseNumberText(Str(), value) ? SaturateToInt64(value) : 0;
        }
        default: return 0;
    }
}

std::int32_t JsonNode::AsInt() const noexcept {
    const std::int64_t value = AsInt64();
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double JsonNode::AsDouble() const noexcept {
    switch (_type) {
        case JsonType::Number: return _isInteger ? static_cast<double>(_int) : _double;
        case JsonType::Bool: return _bool ? 1.0 : 0.0;
        case JsonType::String: {
            double value = 0;
            return ParseNumberText(Str(), value) ? value : 0.0;
        }
        default: return 0.0;
    }
}

bool JsonNode::AsBool() const noexcept {
    switch (_type) {
        case JsonType::Bool: return _bool;
        case JsonType::Number: return _isInteger ? _int != 0 : _double != 0.0;
        case JsonType::String: {
            const std::string_view s = Str();
            if (s.size() == 4 && (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e')
                return true;
            double value = 0;
            return ParseNumberText(s, value) && value != 0.0;
        }
        default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Lookups and iteration

const JsonNode& JsonNode::operator[](std::string_view key) const {
    if (_type != JsonType::Object) return EmptyNode();
    const std::ptrdiff_t index = Obj().IndexOf(key);
    return index < 0 ? EmptyNode() : Obj().members[static_cast<std::size_t>(index)].second;
}

const JsonNode& JsonNode::operator[](std::size_t index) const {
    if (_type != JsonType::Array || index >= Arr().size()) return EmptyNode();
    return Arr()[index];
}

bool JsonNode::HasKey(std::string_view key) const {
    return _type == JsonType::Object && Obj().IndexOf(key) >= 0;
}

std::size_t JsonNode::Count() const noexcept {
    if (_type == JsonType::Array) return Arr().size();
    if (_type == JsonType::Object) return Obj().members.size();
    return 0;
}

std::span<const JsonNode> JsonNode::Elements() const noexcept {
    if (_type != JsonType::Array) return {};
    return {Arr().data(), Arr().size()};
}

std::span<const JsonMember> JsonNode::Members() const noexcept {
    if (_type != JsonType::Object) return {};
    return {Obj().members.data(), Obj().members.size()};
}

// ---------------------------------------------------------------------------------------------
// Building

JsonNode& JsonNode::Set(std::string_view key, JsonNode value) {
    if (_type == JsonType::Empty || _type == JsonType::Null) MakeObject();
    if (_type != JsonType::Object) MakeObject();  // a scalar or array turns into an object
    return Obj().Put(key, std::move(value));
}

JsonNode& JsonNode::Push(JsonNode value) {
    if (_type != JsonType::Array) MakeArray();
    Arr().push_back(std::move(value));
    return Arr().back();
}

JsonNode* JsonNode::Find(std::string_view key) {
    if (_type != JsonType::Object) return nullptr;
    const std::ptrdiff_t index = Obj().IndexOf(key);
    return index < 0 ? nullptr : &Obj().members[static_cast<std::size_t>(index)].second;
}

JsonNode* JsonNode::At(std::size_t index) {
    if (_type != JsonType::Array || index >= Arr().size()) return nullptr;
    return &Arr()[index];
}

bool JsonNode::Remove(std::string_view key) {
    return _type == JsonType::Object && Obj().Erase(key);
}

std::vector<JsonMember> JsonNode::TakeMembers() {
    if (_type != JsonType::Object) return {};
    std::vector<JsonMember> members(std::make_move_iterator(Obj().members.begin()), std::make_move_iterator(Obj().members.end()));
    Obj().Clear();
    return members;
}

std::string JsonNode::TakeString() {
    if (_type != JsonType::String) return AsString();
    std::string text(Str());
    Destroy();
    InitString({});
    return text;
}

bool operator==(const JsonNode& a, const JsonNode& b) {
    if (a._type != b._type) return false;
    switch (a._type) {
        case JsonType::Empty:
        case JsonType::Null: return true;
        case JsonType::Bool: return a._bool == b._bool;
        case JsonType::Number:
            if (a._isInteger && b._isInteger) return a._int == b._int;
            return a.AsDouble() == b.AsDouble();
        case JsonType::String: return a.Str() == b.Str();
        case JsonType::Array: return a.Arr() == b.Arr();
        case JsonType::Object: return a.Obj().members == b.Obj().members;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

void WriteEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void NewLine(std::string& out, int indent, int depth) {
    if (indent <= 0) return;
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

void WriteNode(std::string& out, const JsonNode& node, int indent, int depth) {
    switch (node.Type()) {
        case JsonType::Empty:
        case JsonType::Null: out += "null"; break;
        case JsonType::Bool: out += node.AsBool() ? "true" : "false"; break;
        case JsonType::Number: out += node.AsString(); break;
        case JsonType::String: WriteEscaped(out, node.StringView()); break;
        case JsonType::Array: {
            out.push_back('[');
            bool first = true;
            for (const JsonNode& element : node.Elements()) {
                if (!first) out.push_back(',');
                first = false;
                NewLine(out, indent, depth + 1);
                WriteNode(out, element, indent, depth + 1);
            }
            if (!first) NewLine(out, indent, depth);
            out.push_back(']');
            break;
        }
        case JsonType::Object: {
            out.push_back('{');
            bool first = true;
            for (const JsonMember& member : node.Members()) {
                if (!first) out.push_back(',');
                first = false;
                NewLine(out, indent, depth + 1);
                WriteEscaped(out, member.first);
                out += indent > 0 ? ": " : ":";
                WriteNode(out, member.second, indent, depth + 1);
            }
            if (!first) NewLine(out, indent, depth);
            out.push_back('}');
            break;
        }
    }
}

}  // namespace

std::string JsonNode::ToString(int indent) const {
    std::string out;
    WriteNode(out, *this, indent, 0);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Parsing: simdjson's DOM parser (runtime-dispatched to the machine's fastest kernel) reads the
// text, then one walk copies it into the tree. When simdjson rejects a text, a small scanner finds
// where, so the error can name a line and column.

class JsonTreeBuilder {
public:
    static bool Build(simdjson::dom::element element, JsonNode& out, int depth, std::string& error) {
        using simdjson::dom::element_type;
        if (depth > kMaxJsonDepth) {
            error = fmt::format("nesting deeper than {} levels", kMaxJsonDepth);
            return false;
        }
        switch (element.type()) {
            case element_type::OBJECT: {
                JsonNode::ObjectData& data = out.MakeObject();
                simdjson::dom::object object = element.get_object().value_unsafe();
                data.members.reserve(object.size());
                for (simdjson::dom::key_value_pair field : object) {
                    // Built in place; a key seen before is built aside and replaces the earlier value.
                    if (data.IndexOf(field.key) < 0) {
                        JsonNode& child = data.Append(field.key);
                        if (!Build(field.value, child, depth + 1, error)) return false;
                    } else {
                        JsonNode child;
                        if (!Build(field.value, child, depth + 1, error)) return false;
                        data.Put(field.key, std::move(child));
                    }
                }
                return true;
            }
            case element_type::ARRAY: {
                JsonNode::NodeVector& elements = out.MakeArray();
                simdjson::dom::array array = element.get_array().value_unsafe();
                elements.reserve(array.size());
                for (simdjson::dom::element child : array) {
                    elements.emplace_back();
                    if (!Build(child, elements.back(), depth + 1, error)) return false;
                }
                return true;
            }
            // `out` is a fresh empty node: scalars are written straight into it.
            case element_type::STRING: out.InitString(element.get_string().value_unsafe()); return true;
            case element_type::INT64:
                out._int = element.get_int64().value_unsafe();
                out._isInteger = true;
                out._type = JsonType::Number;
                return true;
            case element_type::UINT64:
                out._double = static_cast<double>(element.get_uint64().value_unsafe());
                out._type = JsonType::Number;
                return true;
            case element_type::DOUBLE:
                out._double = element.get_double().value_unsafe();
                out._type = JsonType::Number;
                return true;
            case element_type::BOOL:
                out._bool = element.get_bool().value_unsafe();
                out._type = JsonType::Bool;
                return true;
            case element_type::NULL_VALUE: out._type = JsonType::Null; return true;
        }
        error = "unknown value";
        return false;
    }
};

std::string JsonParseError::ToString() const {
    return fmt::format("{} at line {}, column {}", message, line, column);
}

JsonParseException::JsonParseException(JsonParseError error)
    : std::runtime_error(error.ToString()), _error(std::move(error)) {}

namespace {

void Locate(std::string_view text, std::size_t offset, JsonParseError& error) {
    offset = std::min(offset, text.size());
    error.offset = offset;
    error.line = 1;
    error.column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++error.column;
        }
    }
}

// Finds the offset of the first fault in a text simdjson rejected: bad syntax, a bad escape,
// invalid UTF-8, too deep a nesting, or text after the document. Only runs on failure.
class FaultScanner {
public:
    explicit FaultScanner(std::string_view text) : _s(text) {}

    std::size_t Scan() {
        SkipSpace();
        if (!Value(1)) return _pos;
        SkipSpace();
        return _pos;  // at the end, or at trailing text
    }

private:
    bool Value(int depth) {
        if (depth > kMaxJsonDepth) return false;
        SkipSpace();
        if (_pos >= _s.size()) return false;
        const char c = _s[_pos];
        if (c == '{') return Container(depth, '}', true);
        if (c == '[') return Container(depth, ']', false);
        if (c == '"') return String();
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        return Number();
    }

    bool Container(int depth, char close, bool isObject) {
        ++_pos;
        SkipSpace();
        if (_pos < _s.size() && _s[_pos] == close) {
            ++_pos;
            return true;
        }
        for (;;) {
            if (isObject) {
                SkipSpace();
                if (_pos >= _s.size() || _s[_pos] != '"' || !String()) return false;
                SkipSpace();
                if (_pos >= _s.size() || _s[_pos] != ':') return false;
                ++_pos;
            }
            if (!Value(depth + 1)) return false;
            SkipSpace();
            if (_pos >= _s.size()) return false;
            if (_s[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_s[_pos] == close) {
                ++_pos;
                return true;
            }
            return false;
        }
    }

    bool String() {
        ++_pos;
        while (_pos < _s.size()) {
            const auto c = static_cast<unsigned char>(_s[_pos]);
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++_pos >= _s.size()) return false;
                const char e = _s[_pos];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i)
                        if (++_pos >= _s.size() || !std::isxdigit(static_cast<unsigned char>(_s[_pos]))) return false;
                } else if (std::strchr("\"\\/bfnrt", e) == nullptr || e == '\0') {
                    return false;
                }
                ++_pos;
                continue;
            }
            if (c < 0x80) {
                ++_pos;
                continue;
            }
            if (!Utf8Sequence()) return false;
        }
        return false;
    }

    bool Utf8Sequence() {
        const auto c = static_cast<unsigned char>(_s[_pos]);
        int length = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) { length = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { length = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { length = 4; cp = c & 0x07; }
        else return false;
        if (_pos + static_cast<std::size_t>(length) > _s.size()) return false;
        for (int i = 1; i < length; ++i) {
            const auto cc = static_cast<unsigned char>(_s[_pos + static_cast<std::size_t>(i)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        _pos += static_cast<std::size_t>(length);
        return true;
    }

    bool Literal(std::string_view word) {
        if (_s.substr(_pos, word.size()) != word) return false;
        _pos += word.size();
        return true;
    }

    bool Number() {
        const std::size_t start = _pos;
        while (_pos < _s.size() && std::strchr("+-0123456789.eE", _s[_pos]) != nullptr && _s[_pos] != '\0') ++_pos;
        double ignored = 0;
        if (_pos == start || !ParseNumberText(_s.substr(start, _pos - start), ignored)) {
            _pos = start;
            return false;
        }
        return true;
    }

    void SkipSpace() {
        while (_pos < _s.size() && (_s[_pos] == ' ' || _s[_pos] == '\t' || _s[_pos] == '\n' || _s[_pos] == '\r')) ++_pos;
    }

    std::string_view _s;
    std::size_t _pos = 0;
};

simdjson::dom::parser& ThreadParser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

bool IsBlank(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

}  // namespace

JsonNode ParseJson(std::string_view text, JsonParseError* error) {
    JsonParseError local;
    JsonParseError& err = error ? *error : local;
    err = JsonParseError{};
    if (IsBlank(text)) {
        err.message = "no document (blank text)";
        Locate(text, text.size(), err);
        return {};
    }
    // simdjson reads past the end of its input; the text is copied into a padded buffer kept per
    // thread, so repeated parses neither allocate nor touch fresh pages.
    thread_local std::unique_ptr<char[]> padded;
    thread_local std::size_t paddedCapacity = 0;
    if (paddedCapacity < text.size() + simdjson::SIMDJSON_PADDING) {
        paddedCapacity = (text.size() + simdjson::SIMDJSON_PADDING) * 5 / 4;
        padded.reset(new char[paddedCapacity]);
    }
    std::memcpy(padded.get(), text.data(), text.size());
    std::memset(padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    const simdjson::error_code code = ThreadParser().parse(padded.get(), text.size(), false).get(root);
    std::string message;
    JsonNode tree;
    if (code == simdjson::SUCCESS && JsonTreeBuilder::Build(root, tree, 1, message)) return tree;
    err.message = code != simdjson::SUCCESS ? simdjson::error_message(code) : message;
    Locate(text, FaultScanner(text).Scan(), err);
    return {};
}

JsonNode ParseJsonOrThrow(std::string_view text) {
    JsonParseError error;
    JsonNode node = ParseJson(text, &error);
    if (node.IsEmpty()) throw JsonParseException(std::move(error));
    return node;
}

}  // namespace Quillon::Core
