// The JSON document tree: storage, reading rules, building, parsing (simdjson's tape) and writing.

#include "core/json.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>

#include "core/copy_short.h"
#include "core/node_pool.h"

namespace Quillon::Core {

// ---------------------------------------------------------------------------------------------
// Document arenas. A parsed document's element and member arrays and its long strings are carved
// out of a few big blocks that the root owns and frees at once, so building a document costs a
// bump of a pointer per array and dropping it costs no walk over the parts that own nothing.
// Blocks freed on a thread are kept (up to a bound) for that thread's next documents, so repeated
// parses write to memory that is already mapped.

namespace {

// Under the address sanitizer blocks go straight back to the allocator, so that a node left
// pointing into a dropped document is caught rather than reading a cached block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCacheBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCacheBlocks = false;
#else
constexpr bool kCacheBlocks = true;
#endif
#else
constexpr bool kCacheBlocks = true;
#endif

struct ArenaBlock {
    ArenaBlock* next;
    std::size_t capacity;  // usable bytes after this header
    unsigned char* Bytes() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
};
static_assert(sizeof(ArenaBlock) == 16);

constexpr std::size_t kBlockCacheLimit = std::size_t{64} << 20;  // bytes a thread keeps for later documents
constexpr std::size_t kCachedBlocks = 16;                         // and blocks
constexpr std::size_t kLargestGrowth = std::size_t{64} << 20;

struct BlockCache {
    ArenaBlock* head = nullptr;
    std::size_t bytes = 0;
    std::size_t count = 0;
    ~BlockCache();

    ArenaBlock* Take(ArenaBlock** link) noexcept {
        ArenaBlock* block = *link;
        *link = block->next;
        bytes -= block->capacity;
        --count;
        block->next = nullptr;
        return block;
    }
};

// Set once a thread's cache is gone (documents destroyed later in the thread's exit free directly).
thread_local bool t_blockCacheGone = false;
thread_local BlockCache t_blockCache;

BlockCache::~BlockCache() {
    while (head != nullptr) ::operator delete(Take(&head));
    t_blockCacheGone = true;
}

// A block of at least `bytes`: the best fitting cached one that is not much too big, else a new one
// (whole pages when large, so that the allocator's rounding wastes nothing; small documents get
// small blocks).
ArenaBlock* TakeBlock(std::size_t bytes) {
    if (kCacheBlocks && !t_blockCacheGone) {
        BlockCache& cache = t_blockCache;
        const std::size_t tooBig = std::max(bytes * 2, std::size_t{16} << 10);
        ArenaBlock** best = nullptr;
        for (ArenaBlock** link = &cache.head; *link != nullptr; link = &(*link)->next) {
            const std::size_t capacity = (*link)->capacity;
            if (capacity >= bytes && capacity <= tooBig && (best == nullptr || capacity < (*best)->capacity)) best = link;
        }
        if (best != nullptr) return cache.Take(best);
    }
    const std::size_t whole = bytes + sizeof(ArenaBlock);
    const std::size_t rounded = whole >= (std::size_t{64} << 10) ? (whole + 4095) & ~std::size_t{4095} : (whole + 63) & ~std::size_t{63};
    auto* block = static_cast<ArenaBlock*>(::operator new(rounded));
    block->next = nullptr;
    block->capacity = rounded - sizeof(ArenaBlock);
    return block;
}

// Keeps a freed block for this thread's next documents; a full cache gives up its smallest block
// for a larger one.
void GiveBackBlock(ArenaBlock* block) noexcept {
    if (kCacheBlocks && !t_blockCacheGone && block->capacity <= kBlockCacheLimit) {
        BlockCache& cache = t_blockCache;
        while (cache.count > 0 && (cache.count >= kCachedBlocks || cache.bytes + block->capacity > kBlockCacheLimit)) {
            ArenaBlock** smallest = &cache.head;
            for (ArenaBlock** link = &cache.head; *link != nullptr; link = &(*link)->next)
                if ((*link)->capacity < (*smallest)->capacity) smallest = link;
            if ((*smallest)->capacity >= block->capacity) break;
            ::operator delete(cache.Take(smallest));
        }
        if (cache.count < kCachedBlocks && cache.bytes + block->capacity <= kBlockCacheLimit) {
            block->next = cache.head;
            cache.head = block;
            cache.bytes += block->capacity;
            ++cache.count;
            return;
        }
    }
    ::operator delete(block);
}

constexpr std::size_t kInlineCapacity = 31;
constexpr unsigned char kHeapMark = 0xFF;

// Equality of two byte runs of the same length, fixed-size compares for the short ones.
inline bool SameBytes(const char* a, const char* b, std::size_t size) noexcept {
    const auto word = [](const char* at, std::size_t bytes) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, bytes);
        return value;
    };
    if (size > 16) return std::memcmp(a, b, size) == 0;
    if (size >= 8) return word(a, 8) == word(b, 8) && word(a + size - 8, 8) == word(b + size - 8, 8);
    if (size >= 4) return word(a, 4) == word(b, 4) && word(a + size - 4, 4) == word(b + size - 4, 4);
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A key up to this long fits in std::string itself: making it allocates nothing, destroying it
// frees nothing. (Every common std::string keeps at least 15 bytes in itself: libstdc++ and MSVC
// 15, libc++ 22.)
constexpr std::size_t kShortKey = 15;

// A key as a std::string. Up to kShortKey bytes the copy is made by a function made for that one
// length, so it is a few fixed-size moves rather than a call.
using KeyMaker = std::string (*)(const char*);

template <std::size_t Length>
[[gnu::flatten]] std::string KeyOfLength(const char* text) {
    return std::string(text, Length);
}

template <std::size_t... Lengths>
constexpr std::array<KeyMaker, sizeof...(Lengths)> KeyMakers(std::index_sequence<Lengths...>) {
    return {&KeyOfLength<Lengths>...};
}

constexpr std::array<KeyMaker, kShortKey + 1> kKeyMakers = KeyMakers(std::make_index_sequence<kShortKey + 1>());

// What a member is made from in the parse: converts to the key's std::string.
struct KeyText {
    std::string_view text;
    operator std::string() const { return text.size() <= kShortKey ? kKeyMakers[text.size()](text.data()) : std::string(text); }
};

}  // namespace

struct JsonNode::Arena {
    ArenaBlock* blocks;  // the first one holds this arena
    unsigned char* cursor;
    unsigned char* end;
    std::size_t nextGrowth;

    static Arena* Create(std::size_t expectedBytes) {
        constexpr std::size_t self = (sizeof(Arena) + 15) & ~std::size_t{15};
        ArenaBlock* block = TakeBlock(expectedBytes + self);
        unsigned char* bytes = block->Bytes();
        return new (bytes) Arena{block, bytes + self, bytes + block->capacity, std::max(block->capacity, std::size_t{4} << 10)};
    }

    // 8-byte aligned room for `bytes`.
    void* Allocate(std::size_t bytes) {
        bytes = (bytes + 7) & ~std::size_t{7};
        if (static_cast<std::size_t>(end - cursor) < bytes) Grow(bytes);
        void* room = cursor;
        cursor += bytes;
        return room;
    }

    void Grow(std::size_t bytes) {
        ArenaBlock* block = TakeBlock(std::max(bytes, nextGrowth));
        block->next = blocks->next;  // the first block stays first: it holds the arena
        blocks->next = block;
        cursor = block->Bytes();
        end = cursor + block->capacity;
        nextGrowth = std::min(nextGrowth * 2, kLargestGrowth);
    }

    static void Release(Arena* arena) noexcept {
        ArenaBlock* block = arena->blocks;  // the arena lives in its first block: read it before that goes
        while (block != nullptr) {
            ArenaBlock* next = block->next;
            GiveBackBlock(block);
            block = next;
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Array and object storage. Both keep their elements in one block (from the node pool, or from the
// document arena while kArenaStorage is set); a container that grows past an arena block moves
// to the pool.

namespace {

template <typename T>
T* PoolArray(std::uint64_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JSON container too large");
    return static_cast<T*>(NodePool::Allocate(static_cast<std::size_t>(count) * sizeof(T)));
}

std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint64_t needed) {
    const std::uint64_t doubled = std::max<std::uint64_t>(std::uint64_t{capacity} * 2, 4);
    const std::uint64_t grown = std::max(doubled, needed);
    if (needed > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JSON container too large");
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

struct JsonNode::ArrayData {
    JsonNode* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    Arena* arena = nullptr;  // only in a document's root

    void Reserve(std::uint64_t needed, std::uint8_t& flags) {
        if (needed <= capacity) return;
        const std::uint32_t grown = GrownCapacity(capacity, needed);
        JsonNode* fresh = PoolArray<JsonNode>(grown);
        for (std::uint32_t i = 0; i < size; ++i) {
            new (fresh + i) JsonNode();
            fresh[i].RelocateFrom(data[i]);
        }
        Release(flags);
        flags &= static_cast<std::uint8_t>(~kArenaStorage);
        data = fresh;
        capacity = grown;
    }

    void DestroyElements(std::uint8_t flags) noexcept {
        if ((flags & kPlain) == 0)
            for (std::uint32_t i = 0; i < size; ++i) data[i].~JsonNode();
        size = 0;
    }

    void Release(std::uint8_t flags) noexcept {
        if ((flags & kArenaStorage) == 0 && data != nullptr) NodePool::Free(data, std::size_t{capacity} * sizeof(JsonNode));
    }
};

struct JsonNode::ObjectData {
    static constexpr std::size_t kLinearLimit = 8;

    JsonMember* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    // Wide objects only: member index + 1 by key hash; 0 = free; a power of two in size.
    std::vector<std::uint32_t>* slots = nullptr;
    Arena* arena = nullptr;  // only in a document's root

    static std::size_t HashKey(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

    std::span<JsonMember> Members() noexcept { return {data, size}; }
    std::span<const JsonMember> Members() const noexcept { return {data, size}; }

    // An index with room for `count` members.
    void PrepareIndex(std::size_t count) {
        std::size_t tableSize = 16;
        while (tableSize < count * 2 + 2) tableSize <<= 1;
        if (slots == nullptr) slots = new std::vector<std::uint32_t>();
        slots->assign(tableSize, 0);
    }

    void Reindex() {
        PrepareIndex(size);
        for (std::size_t i = 0; i < size; ++i) InsertSlot(i);
    }

    void InsertSlot(std::size_t memberIndex) noexcept {
        std::vector<std::uint32_t>& table = *slots;
        const std::size_t mask = table.size() - 1;
        std::size_t pos = HashKey(data[memberIndex].first) & mask;
        while (table[pos] != 0) pos = (pos + 1) & mask;
        table[pos] = static_cast<std::uint32_t>(memberIndex + 1);
    }

    std::ptrdiff_t IndexOf(std::string_view key) const noexcept {
        if (slots == nullptr) {
            // Few members: compare lengths and first bytes before the bytes themselves.
            for (std::size_t i = 0; i < size; ++i) {
                const std::string& name = data[i].first;
                if (name.size() == key.size() && SameBytes(name.data(), key.data(), key.size()))
                    return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        }
        const std::vector<std::uint32_t>& table = *slots;
        const std::size_t mask = table.size() - 1;
        std::size_t pos = HashKey(key) & mask;
        while (table[pos] != 0) {
            const std::size_t index = table[pos] - 1;
            if (data[index].first == key) return static_cast<std::ptrdiff_t>(index);
            pos = (pos + 1) & mask;
        }
        return -1;
    }

    // Adds a new member or replaces the value of an existing one (which keeps its position).
    JsonNode& Put(std::string_view key, JsonNode&& value, std::uint8_t& flags) {
        const std::ptrdiff_t existing = IndexOf(key);
        if (existing >= 0) {
            JsonNode& slot = data[static_cast<std::size_t>(existing)].second;
            slot = std::move(value);
            return slot;
        }
        if (size == capacity) {
            // The new member is made before the old ones move: `key` may point into one of them.
            const std::uint32_t grown = GrownCapacity(capacity, std::uint64_t{size} + 1);
            JsonMember* fresh = PoolArray<JsonMember>(grown);
            try {
                new (fresh + size) JsonMember(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
            } catch (...) {
                NodePool::Free(fresh, std::size_t{grown} * sizeof(JsonMember));
                throw;
            }
            for (std::uint32_t i = 0; i < size; ++i) {
                new (fresh + i) JsonMember(std::piecewise_construct, std::forward_as_tuple(std::move(data[i].first)), std::forward_as_tuple());
                fresh[i].second.RelocateFrom(data[i].second);
                std::destroy_at(data + i);
            }
            Release(flags);
            flags &= static_cast<std::uint8_t>(~kArenaStorage);
            data = fresh;
            capacity = grown;
        } else {
            new (data + size) JsonMember(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        }
        JsonNode& stored = data[size].second;
        stored.RelocateFrom(value);
        ++size;
        IndexLast();
        return stored;
    }

    void IndexLast() {
        if (slots != nullptr) {
            if (std::size_t{size} * 2 + 2 > slots->size()) Reindex();
            else InsertSlot(size - 1);
        } else if (size > kLinearLimit) {
            Reindex();
        }
    }

    bool Erase(std::string_view key) {
        const std::ptrdiff_t found = IndexOf(key);
        if (found < 0) return false;
        const auto index = static_cast<std::uint32_t>(found);
        data[index].second.Destroy();
        for (std::uint32_t i = index; i + 1 < size; ++i) {
            data[i].first = std::move(data[i + 1].first);
            data[i].second.RelocateFrom(data[i + 1].second);
        }
        std::destroy_at(data + size - 1);
        --size;
        if (slots != nullptr) Reindex();
        return true;
    }

    void DestroyMembers(std::uint8_t flags) noexcept {
        if ((flags & kPlain) == 0)
            for (std::uint32_t i = 0; i < size; ++i) std::destroy_at(data + i);
        size = 0;
    }

    void Release(std::uint8_t flags) noexcept {
        if ((flags & kArenaStorage) == 0 && data != nullptr) NodePool::Free(data, std::size_t{capacity} * sizeof(JsonMember));
    }
};

void JsonNode::InitString(std::string_view text) {
    if (text.size() <= kInlineCapacity) {
        CopyShort(_storage, text.data(), text.size());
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
JsonNode::ArrayData& JsonNode::Arr() noexcept {
    static_assert(sizeof(ArrayData) <= sizeof(_storage) && sizeof(ObjectData) <= sizeof(_storage));
    static_assert(std::is_trivially_copyable_v<ArrayData> && std::is_trivially_copyable_v<ObjectData>);
    return *std::launder(reinterpret_cast<ArrayData*>(_storage));
}
const JsonNode::ArrayData& JsonNode::Arr() const noexcept { return *std::launder(reinterpret_cast<const ArrayData*>(_storage)); }
JsonNode::ObjectData& JsonNode::Obj() noexcept { return *std::launder(reinterpret_cast<ObjectData*>(_storage)); }
const JsonNode::ObjectData& JsonNode::Obj() const noexcept { return *std::launder(reinterpret_cast<const ObjectData*>(_storage)); }

bool JsonNode::OwnsNothing() const noexcept {
    switch (_type) {
        case JsonType::String: return !HasLongString() || (_flags & kArenaStorage) != 0;
        case JsonType::Array: return (_flags & (kArenaStorage | kPlain | kArenaRoot)) == (kArenaStorage | kPlain);
        case JsonType::Object:
            return (_flags & (kArenaStorage | kPlain | kArenaRoot)) == (kArenaStorage | kPlain) && Obj().slots == nullptr;
        default: return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Construction and lifetime

JsonNode::JsonNode(std::nullptr_t) noexcept : _type(JsonType::Null), _int(0) {}
JsonNode::JsonNode(bool value) noexcept : _type(JsonType::Bool), _bool(value) {}
JsonNode::JsonNode(int value) noexcept : _type(JsonType::Number), _flags(kInteger), _int(value) {}
JsonNode::JsonNode(std::int64_t value) noexcept : _type(JsonType::Number), _flags(kInteger), _int(value) {}
JsonNode::JsonNode(double value) noexcept : _type(JsonType::Number), _double(value) {}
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
        JsonNode taken(std::move(other));
        Destroy();
        RelocateFrom(taken);
    }
    return *this;
}

JsonNode::~JsonNode() {
    // Only containers and long strings may own memory; everything else needs no work.
    if (_type >= JsonType::String) Destroy();
}

void JsonNode::RelocateFrom(JsonNode& other) noexcept {
    _type = other._type;
    _flags = other._flags;
    std::memcpy(static_cast<void*>(_storage), other._storage, sizeof _storage);
    other._type = JsonType::Empty;
    other._flags = 0;
}

void JsonNode::MoveFrom(JsonNode&& other) {
    // What lives in a document's arena cannot leave it: the arena goes with the document's root.
    if ((other._flags & kArenaTree) != 0) {
        CopyFrom(other);
        other.Destroy();
    } else {
        RelocateFrom(other);
    }
}

void JsonNode::Destroy() noexcept {
    switch (_type) {
        case JsonType::String:
            if (HasLongString() && (_flags & kArenaStorage) == 0) delete[] Str().data();
            break;
        case JsonType::Array: {
            ArrayData& array = Arr();
            array.DestroyElements(_flags);
            array.Release(_flags);
            if ((_flags & kArenaRoot) != 0) Arena::Release(array.arena);
            break;
        }
        case JsonType::Object: {
            ObjectData& object = Obj();
            object.DestroyMembers(_flags);
            delete object.slots;
            object.Release(_flags);
            if ((_flags & kArenaRoot) != 0) Arena::Release(object.arena);
            break;
        }
        default: break;
    }
    _type = JsonType::Empty;
    _flags = 0;
    _int = 0;
}

void JsonNode::CopyFrom(const JsonNode& other) {
    switch (other._type) {
        case JsonType::String: InitString(other.Str()); break;
        case JsonType::Array: {
            const ArrayData& from = other.Arr();
            ArrayData& to = *new (_storage) ArrayData();
            _type = JsonType::Array;
            try {
                if (from.size > 0) {
                    to.data = PoolArray<JsonNode>(from.size);
                    to.capacity = from.size;
                    for (; to.size < from.size; ++to.size) new (to.data + to.size) JsonNode(from.data[to.size]);
                }
            } catch (...) {
                Destroy();
                throw;
            }
            break;
        }
        case JsonType::Object: {
            const ObjectData& from = other.Obj();
            ObjectData& to = *new (_storage) ObjectData();
            _type = JsonType::Object;
            try {
                if (from.size > 0) {
                    to.data = PoolArray<JsonMember>(from.size);
                    to.capacity = from.size;
                    for (; to.size < from.size; ++to.size) new (to.data + to.size) JsonMember(from.data[to.size]);
                }
                if (from.slots != nullptr) to.slots = new std::vector<std::uint32_t>(*from.slots);
            } catch (...) {
                Destroy();
                throw;
            }
            break;
        }
        default:
            _type = other._type;
            _flags = other._flags & kInteger;
            _int = other._int;
            break;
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

JsonNode::ArrayData& JsonNode::MakeArray() {
    if (_type != JsonType::Array) {
        Destroy();
        new (_storage) ArrayData();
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
        case JsonType::Number: return IsInteger() ? fmt::format("{}", _int) : FormatDouble(_double);
        case JsonType::Bool: return _bool ? "true" : "false";
        default: return {};
    }
}

std::string_view JsonNode::StringView() const noexcept {
    return _type == JsonType::String ? Str() : std::string_view();
}

std::int64_t JsonNode::AsInt64() const noexcept {
    switch (_type) {
        case JsonType::Number: return IsInteger() ? _int : SaturateToInt64(_double);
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
        case JsonType::Number: return IsInteger() ? static_cast<double>(_int) : _double;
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
        case JsonType::Number: return IsInteger() ? _int != 0 : _double != 0.0;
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
    return index < 0 ? EmptyNode() : Obj().data[index].second;
}

const JsonNode& JsonNode::operator[](std::size_t index) const {
    if (_type != JsonType::Array || index >= Arr().size) return EmptyNode();
    return Arr().data[index];
}

bool JsonNode::HasKey(std::string_view key) const {
    return _type == JsonType::Object && Obj().IndexOf(key) >= 0;
}

std::size_t JsonNode::Count() const noexcept {
    if (_type == JsonType::Array) return Arr().size;
    if (_type == JsonType::Object) return Obj().size;
    return 0;
}

std::span<const JsonNode> JsonNode::Elements() const noexcept {
    if (_type != JsonType::Array) return {};
    return {Arr().data, Arr().size};
}

std::span<const JsonMember> JsonNode::Members() const noexcept {
    if (_type != JsonType::Object) return {};
    return Obj().Members();
}

// ---------------------------------------------------------------------------------------------
// Building. Every call that hands out mutable access clears kPlain first: what is below may come
// to own memory, so destroying this node has to look at it again.

JsonNode& JsonNode::Set(std::string_view key, JsonNode value) {
    if (_type != JsonType::Object) MakeObject();  // an empty node, null, a scalar or an array turns into an object
    _flags &= static_cast<std::uint8_t>(~kPlain);
    return Obj().Put(key, std::move(value), _flags);
}

JsonNode& JsonNode::Push(JsonNode value) {
    if (_type != JsonType::Array) MakeArray();
    _flags &= static_cast<std::uint8_t>(~kPlain);
    ArrayData& array = Arr();
    array.Reserve(std::uint64_t{array.size} + 1, _flags);
    JsonNode* stored = new (array.data + array.size) JsonNode();
    stored->RelocateFrom(value);
    ++array.size;
    return *stored;
}

JsonNode* JsonNode::Find(std::string_view key) {
    if (_type != JsonType::Object) return nullptr;
    _flags &= static_cast<std::uint8_t>(~kPlain);
    const std::ptrdiff_t index = Obj().IndexOf(key);
    return index < 0 ? nullptr : &Obj().data[index].second;
}

JsonNode* JsonNode::At(std::size_t index) {
    if (_type != JsonType::Array || index >= Arr().size) return nullptr;
    _flags &= static_cast<std::uint8_t>(~kPlain);
    return &Arr().data[index];
}

bool JsonNode::Remove(std::string_view key) {
    if (_type != JsonType::Object) return false;
    _flags &= static_cast<std::uint8_t>(~kPlain);
    return Obj().Erase(key);
}

std::vector<JsonMember> JsonNode::TakeMembers() {
    if (_type != JsonType::Object) return {};
    _flags &= static_cast<std::uint8_t>(~kPlain);
    ObjectData& object = Obj();
    std::vector<JsonMember> members;
    members.reserve(object.size);
    // A value that lives in the document's arena is copied out (see MoveFrom); keys always move.
    for (JsonMember& member : object.Members()) members.emplace_back(std::move(member.first), std::move(member.second));
    object.DestroyMembers(_flags);
    delete object.slots;
    object.slots = nullptr;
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
            if (a.IsInteger() && b.IsInteger()) return a._int == b._int;
            return a.AsDouble() == b.AsDouble();
        case JsonType::String: return a.Str() == b.Str();
        case JsonType::Array: return std::ranges::equal(a.Elements(), b.Elements());
        case JsonType::Object: return std::ranges::equal(a.Members(), b.Members());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 when it is broken; *valid
// then counts the bytes of its longest valid beginning (at least 1), which become one U+FFFD.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, std::size_t* valid) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        *valid = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        const unsigned char c = byte(i + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) break;
    }
    *valid = k;
    return k == length ? length : 0;
}

// Strings are written as well-formed UTF-8 whatever they hold, so that what is written always
// reads back: each broken sequence becomes U+FFFD.
void WriteEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of characters that are written as they stand goes out at once.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++plain;
        }
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size()) break;
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::size_t valid = 0;
            if (const std::size_t length = Utf8SequenceAt(text, i, &valid); length > 0) {
                out.append(text, i, length);
            } else {
                out += "\xEF\xBF\xBD";
            }
            i += valid > 0 ? valid : 1;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        }
        ++i;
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

void AppendJsonString(std::string& out, std::string_view text) { WriteEscaped(out, text); }

// ---------------------------------------------------------------------------------------------
// Parsing: simdjson's DOM parser (runtime-dispatched to the machine's fastest kernel) reads the
// text into its tape, then one pass over the tape builds the tree. A container document gets an
// arena sized from the tape; every array is made at its final size, which the tape records. When
// simdjson rejects a text, a small scanner finds where, so the error can name a line and column.
//
// The tape (one 64-bit word per value, the kind in the top byte): '{' and '[' hold the element
// count in bits 32-55 (saturated at 0xFFFFFF) and the index after the matching close; '"' holds an
// offset into the string buffer, where a 32-bit length precedes the bytes; 'l', 'u' and 'd' are
// followed by a word with the value; 't', 'f' and 'n' stand alone; 'r' opens and closes the document.

class JsonTreeBuilder {
public:
    JsonTreeBuilder(const std::uint64_t* tape, const std::uint8_t* strings) : _tape(tape), _strings(strings) {}

    // Builds the document into `out` (an empty node). On failure `out` is empty and Error() says why.
    bool Build(JsonNode& out) {
        const auto rootKind = static_cast<char>(_tape[1] >> 56);
        if (rootKind != '{' && rootKind != '[') return Value(1, out, 1) != 0;
        // Element arrays need at most a node per tape word; long strings take what is left and more.
        const std::size_t words = static_cast<std::uint32_t>(_tape[0]) + 1;
        _arena = JsonNode::Arena::Create(words * sizeof(JsonNode));
        struct Hold {
            JsonNode::Arena* arena;
            ~Hold() {
                if (arena != nullptr) JsonNode::Arena::Release(arena);
            }
        } hold{_arena};
        try {
            if (Value(1, out, 1) == 0) {
                out.Destroy();
                return false;
            }
        } catch (...) {
            out.Destroy();  // while the arena it lives in is still there
            throw;
        }
        // The root owns the arena and takes it along wherever it moves.
        out._flags = static_cast<std::uint8_t>((out._flags | JsonNode::kArenaRoot) & ~JsonNode::kArenaTree);
        if (out._type == JsonType::Object) out.Obj().arena = _arena;
        else out.Arr().arena = _arena;
        hold.arena = nullptr;
        return true;
    }

    const std::string& Error() const noexcept { return _error; }

private:
    static constexpr std::uint8_t kArenaContainer = JsonNode::kArenaStorage | JsonNode::kArenaTree;

    std::string_view StringAt(std::uint64_t word) const noexcept {
        const std::uint8_t* at = _strings + (word & 0x00FFFFFFFFFFFFFFull);
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char*>(at + sizeof length), length};
    }

    // The count of a container's elements when the tape only says "at least 0xFFFFFF".
    std::uint32_t CountElements(std::uint32_t index, std::uint32_t end, bool object) const noexcept {
        std::uint32_t count = 0;
        for (std::uint32_t i = index + 1; i + 1 < end; ++count) {
            if (object) ++i;  // the key
            const auto kind = static_cast<char>(_tape[i] >> 56);
            if (kind == '{' || kind == '[') i = static_cast<std::uint32_t>(_tape[i]);
            else if (kind == 'l' || kind == 'u' || kind == 'd') i += 2;
            else i += 1;
        }
        return count;
    }

    static std::uint32_t CountOf(std::uint64_t word) noexcept { return static_cast<std::uint32_t>((word >> 32) & 0xFFFFFF); }

    void SetString(JsonNode& out, std::string_view text) {
        if (text.size() <= kInlineCapacity) {
            CopyShort(out._storage, text.data(), text.size());
            out._storage[31] = static_cast<unsigned char>(text.size());
            out._type = JsonType::String;
        } else if (_arena == nullptr) {
            out.InitString(text);
        } else {
            auto* bytes = static_cast<char*>(_arena->Allocate(text.size()));
            std::memcpy(bytes, text.data(), text.size());
            const std::size_t size = text.size();
            std::memcpy(out._storage, &bytes, sizeof bytes);
            std::memcpy(out._storage + 8, &size, sizeof size);
            out._storage[31] = kHeapMark;
            out._flags = kArenaContainer;
            out._type = JsonType::String;
        }
    }

    // Builds the value at tape index `index` into `out` (an empty node) at nesting `depth`;
    // returns the index after it, or 0 on failure.
    std::uint32_t Value(std::uint32_t index, JsonNode& out, int depth) {
        if (depth > kMaxJsonDepth) {
            _error = fmt::format("nesting deeper than {} levels", kMaxJsonDepth);
            return 0;
        }
        const std::uint64_t word = _tape[index];
        switch (static_cast<char>(word >> 56)) {
            case '{': return ObjectAt(index, word, out, depth);
            case '[': return ArrayAt(index, word, out, depth);
            default: return Scalar(index, word, out);
        }
    }

    // A value that is not a container (the caller checked the depth).
    std::uint32_t Scalar(std::uint32_t index, std::uint64_t word, JsonNode& out) {
        switch (static_cast<char>(word >> 56)) {
            case '"': SetString(out, StringAt(word)); return index + 1;
            case 'l':
                out._int = static_cast<std::int64_t>(_tape[index + 1]);
                out._flags = JsonNode::kInteger;
                out._type = JsonType::Number;
                return index + 2;
            case 'u':
                out._double = static_cast<double>(_tape[index + 1]);
                out._type = JsonType::Number;
                return index + 2;
            case 'd':
                std::memcpy(&out._double, &_tape[index + 1], sizeof out._double);
                out._type = JsonType::Number;
                return index + 2;
            case 't':
                out._bool = true;
                out._type = JsonType::Bool;
                return index + 1;
            case 'f':
                out._bool = false;
                out._type = JsonType::Bool;
                return index + 1;
            case 'n': out._type = JsonType::Null; return index + 1;
            default: break;
        }
        _error = "unknown value";
        return 0;
    }

    // An element or member value at `depth`: containers recurse, the rest is written in place.
    std::uint32_t Child(std::uint32_t index, JsonNode& out, int depth) {
        const std::uint64_t word = _tape[index];
        const auto kind = static_cast<char>(word >> 56);
        if (kind == '{' || kind == '[' || depth > kMaxJsonDepth) return Value(index, out, depth);
        return Scalar(index, word, out);
    }

    std::uint32_t ArrayAt(std::uint32_t index, std::uint64_t word, JsonNode& out, int depth) {
        const auto end = static_cast<std::uint32_t>(word);
        std::uint32_t count = CountOf(word);
        if (count == 0xFFFFFF) count = CountElements(index, end, false);
        JsonNode::ArrayData& array = *new (out._storage) JsonNode::ArrayData();
        out._type = JsonType::Array;
        out._flags = kArenaContainer;
        if (count > 0) {
            array.data = static_cast<JsonNode*>(_arena->Allocate(std::size_t{count} * sizeof(JsonNode)));
            array.capacity = count;
        }
        bool plain = true;
        for (std::uint32_t i = index + 1; i + 1 < end;) {
            JsonNode& element = *new (array.data + array.size) JsonNode();
            ++array.size;
            i = Child(i, element, depth + 1);
            if (i == 0) return 0;
            plain = plain && element.OwnsNothing();
        }
        if (plain) out._flags |= JsonNode::kPlain;
        return end;
    }

    std::uint32_t ObjectAt(std::uint32_t index, std::uint64_t word, JsonNode& out, int depth) {
        using ObjectData = JsonNode::ObjectData;
        const auto end = static_cast<std::uint32_t>(word);
        std::uint32_t count = CountOf(word);
        if (count == 0xFFFFFF) count = CountElements(index, end, true);
        ObjectData& object = *new (out._storage) ObjectData();
        out._type = JsonType::Object;
        out._flags = kArenaContainer;
        if (count > 0) {
            object.data = static_cast<JsonMember*>(_arena->Allocate(std::size_t{count} * sizeof(JsonMember)));
            object.capacity = count;
        }
        if (count > ObjectData::kLinearLimit) object.PrepareIndex(count);
        bool plain = true;
        // Narrow objects: one bit per (length, first and last byte) seen, so that most new keys are known
        // new without comparing them with the keys before.
        std::uint64_t seen = 0;
        for (std::uint32_t i = index + 1; i + 1 < end;) {
            const std::string_view key = StringAt(_tape[i++]);
            // A key seen before keeps its place and takes the later value.
            std::ptrdiff_t earlier = -1;
            if (object.slots != nullptr) {
                earlier = object.IndexOf(key);
            } else {
                const std::size_t mix = key.empty() ? 0
                                                    : key.size() + static_cast<unsigned char>(key.front()) * 5u +
                                                          static_cast<unsigned char>(key.back()) * 11u;
                const std::uint64_t bit = std::uint64_t{1} << (mix & 63);
                if ((seen & bit) != 0) earlier = object.IndexOf(key);
                seen |= bit;
            }
            JsonNode* value;
            if (earlier < 0) {
                JsonMember& member = *new (object.data + object.size)
                    JsonMember(std::piecewise_construct, std::forward_as_tuple(KeyText{key}), std::forward_as_tuple());
                ++object.size;
                if (object.slots != nullptr) object.InsertSlot(object.size - 1);
                if (key.size() > kShortKey) plain = false;
                value = &member.second;
            } else {
                value = &object.data[earlier].second;
                value->Destroy();
            }
            i = Child(i, *value, depth + 1);
            if (i == 0) return 0;
            plain = plain && value->OwnsNothing();
        }
        if (plain) out._flags |= JsonNode::kPlain;
        return end;
    }

    const std::uint64_t* _tape;
    const std::uint8_t* _strings;
    JsonNode::Arena* _arena = nullptr;
    std::string _error;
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
    // Editors may save a byte-order mark in front of UTF-8 text: it is no part of the document.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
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
    simdjson::dom::parser& parser = ThreadParser();
    simdjson::dom::element root;
    const simdjson::error_code code = parser.parse(padded.get(), text.size(), false).get(root);
    if (code == simdjson::SUCCESS) {
        JsonTreeBuilder builder(parser.doc.tape.get(), parser.doc.string_buf.get());
        JsonNode tree;
        if (builder.Build(tree)) return tree;
        err.message = builder.Error();
    } else {
        err.message = simdjson::error_message(code);
    }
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
