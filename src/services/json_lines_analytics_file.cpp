/*
 * Queues analytics events in a compact binary form and lets a background thread turn them into
 * JSON lines on disk. A file hands its events to its queue, which measures them with PackedSize,
 * reserves room in a block and fills it with Pack. WriterLoop swaps the filled blocks out under
 * the lock, and WriteBatch decodes them without it, gathering the lines per file. PackedSize, Pack
 * and AppendPackedLine must agree on the byte layout, since nothing in the data would reveal a
 * mismatch. Packed events hold raw file pointers, so a file has to flush its queue before it goes
 * away.
 */
#include "services/json_lines_analytics_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/copy_short.h"
#include "core/game_logger.h"
#include "core/json.h"

namespace Quillon::Game {

namespace {

// "2024-05-01T09:30:00.125Z": the date and time to the second made once a second.
class IsoUtcWriter {
public:
    void Append(std::string& out, std::chrono::system_clock::time_point time) {
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
        std::int64_t seconds = millis / 1000;
        std::int64_t fraction = millis % 1000;
        // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1
        // ms gives 0 and -1, corrected here to second -1 and 999 ms.
        if (fraction < 0) {
            fraction += 1000;
            --seconds;
        }
        // The size test covers the first call, when an event in second 0 would match the initial
        // `_seconds` although no text has been made.
        if (seconds != _seconds || _size == 0) {
            const auto whole = static_cast<std::time_t>(seconds);
            std::tm tm{};
            gmtime_r(&whole, &tm);
            _size = std::strftime(_text, sizeof _text, "%Y-%m-%dT%H:%M:%S", &tm);
            _seconds = seconds;
        }
        out.append(_text, _size);
        const char digits[] = {'.', static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                               static_cast<char>('0' + fraction % 10), 'Z'};
        out.append(digits, sizeof digits);
    }

private:
    std::int64_t _seconds = 0;
    char _text[64] = {};
    std::size_t _size = 0;
};

// One packed event: the number of its files and the files, its time in milliseconds, its name,
// 0 for an event sent by its name alone or else the number of parameters plus one, then each
// parameter's name, kind and value. Texts are their size and their bytes.
enum class Kind : char { Text = 't', Integer = 'i', Number = 'n' };

constexpr std::size_t kTextHead = sizeof(std::uint32_t);

// A parameter set's entries as names and values: AnalyticsParameters' own or the caller's views
// (both with a text, an integer and a double in that order).
std::string_view NameOf(const AnalyticsParameters::Entry& entry) { return entry.first; }
std::string_view NameOf(const AnalyticsParameterView& entry) { return entry.name; }
const AnalyticsValue& ValueOf(const AnalyticsParameters::Entry& entry) { return entry.second; }
const AnalyticsValueView& ValueOf(const AnalyticsParameterView& entry) { return entry.value; }

// `Entries` is a range of either; nullptr for an event sent by its name alone.
template <class Entries>
std::size_t PackedSize(std::size_t fileCount, std::string_view eventName, const Entries* entries) {
    // The leading 1 is the byte for the file count. With 8-byte pointers, an event "start" for one
    // file without parameters takes 1 + 8 + 8 + 4 + 5 + 4 = 30 bytes.
    std::size_t size = 1 + fileCount * sizeof(JsonLinesAnalyticsFile*) + sizeof(std::int64_t) + kTextHead +
                       eventName.size() + sizeof(std::uint32_t);
    if (entries == nullptr) return size;
    for (const auto& entry : *entries) {
        size += kTextHead + NameOf(entry).size() + 1;
        const auto& value = ValueOf(entry);
        // Index 0 is the text; an integer and a double both take eight bytes, so one size serves
        // for either.
        if (value.index() == 0) size += kTextHead + std::string_view(std::get<0>(value)).size();
        else size += sizeof(std::int64_t);
    }
    return size;
}

// Writes into room already made; `at` moves past what it wrote.
template <typename T>
void PutRaw(char*& at, T value) {
    // Fields follow each other without padding, so `at` may be unaligned for T; memcpy copes with
    // that where a store through a cast pointer would not.
    std::memcpy(at, &value, sizeof(T));
    at += sizeof(T);
}

void PutText(char*& at, std::string_view text) {
    PutRaw<std::uint32_t>(at, static_cast<std::uint32_t>(text.size()));
    Core::CopyBytes(at, text.data(), text.size());
    at += text.size();
}

template <class Entries>
void Pack(char* at, std::initializer_list<JsonLinesAnalyticsFile*> files, std::chrono::system_clock::time_point time,
          std::string_view eventName, const Entries* entries) {
    *at++ = static_cast<char>(files.size());
    for (JsonLinesAnalyticsFile* file : files) PutRaw(at, file);
    PutRaw<std::int64_t>(at, std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    PutText(at, eventName);
    // The extra one tells an empty set (1, written as an empty "parameters" object) from no set at
    // all (0, the key left out).
    PutRaw<std::uint32_t>(at, entries != nullptr ? static_cast<std::uint32_t>(std::size(*entries)) + 1 : 0);
    if (entries == nullptr) return;
    for (const auto& entry : *entries) {
        PutText(at, NameOf(entry));
        const auto& value = ValueOf(entry);
        if (value.index() == 0) {
            *at++ = static_cast<char>(Kind::Text);
            PutText(at, std::get<0>(value));
        } else if (value.index() == 1) {
            *at++ = static_cast<char>(Kind::Integer);
            PutRaw<std::int64_t>(at, std::get<1>(value));
        } else {
            *at++ = static_cast<char>(Kind::Number);
            PutRaw<double>(at, std::get<2>(value));
        }
    }
}

// The entries of `parameters`, or nullptr.
const std::vector<AnalyticsParameters::Entry>* EntriesOf(const AnalyticsParameters* parameters) {
    return parameters != nullptr ? &parameters->Entries() : nullptr;
}

template <typename T>
T GetRaw(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

// The view points into the block itself, so it must be used before the block is handed back for
// refilling.
std::string_view GetText(const char*& at) {
    const auto size = GetRaw<std::uint32_t>(at);
    const std::string_view text(at, size);
    at += size;
    return text;
}

// Appends the line of the packed event at `at` (past its files), which moves past it.
void AppendPackedLine(std::string& out, const char*& at, IsoUtcWriter& times) {
    const std::chrono::system_clock::time_point time{std::chrono::milliseconds(GetRaw<std::int64_t>(at))};
    out += R"({"time":")";
    times.Append(out, time);
    out += R"(","event":)";
    Core::AppendJsonString(out, GetText(at));
    const auto count = GetRaw<std::uint32_t>(at);
    if (count > 0) {
        out += R"(,"parameters":{)";
        // Starts at 1 because the stored count is one too high: 3 means two parameters, with a
        // comma before the second.
        for (std::uint32_t i = 1; i < count; ++i) {
            if (i > 1) out += ',';
            Core::AppendJsonString(out, GetText(at));
            out += ':';
            const auto kind = static_cast<Kind>(*at++);
            if (kind == Kind::Text) Core::AppendJsonString(out, GetText(at));
            else if (kind == Kind::Integer) fmt::format_to(std::back_inserter(out), "{}", GetRaw<std::int64_t>(at));
            else out += Core::JsonNode(GetRaw<double>(at)).ToString();
        }
        out += '}';
    }
    out += '}';
}

}  // namespace

// ---------------------------------------------------------------- the queue

JsonLinesAnalyticsQueue::~JsonLinesAnalyticsQueue() {
    {
        // Changed under the lock so that the writer cannot test its condition just before the
        // change and then sleep through the notify.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    // The writer leaves its loop only once nothing is queued, so the join also waits for the last
    // events. A queue that never got an event has no thread to join.
    if (_writer.joinable()) _writer.join();
}

std::shared_ptr<JsonLinesAnalyticsQueue> JsonLinesAnalyticsQueue::ForFolder(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::weak_ptr<JsonLinesAnalyticsQueue>> queues;
    // The normalising is purely textual: "data/./logs" and "data/logs" share a key, but a relative
    // and an absolute path to one folder do not.
    const std::filesystem::path key = folder.lexically_normal();
    std::lock_guard lock(mutex);
    // The map holds weak pointers, so a queue ends with its last owner; this drops the dead
    // entries left behind.
    std::erase_if(queues, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<JsonLinesAnalyticsQueue>& slot = queues[key];
    std::shared_ptr<JsonLinesAnalyticsQueue> queue = slot.lock();
    if (!queue) {
        queue = std::make_shared<JsonLinesAnalyticsQueue>();
        slot = queue;
    }
    return queue;
}

JsonLinesAnalyticsQueue::Block& JsonLinesAnalyticsQueue::RoomFor(std::size_t size) {
    // An event is never split, so if the last block is too short, its remaining bytes stay unused
    // and a new block follows.
    if (!_filled.empty() && _filled.back().capacity - _filled.back().size >= size) return _filled.back();
    Block block;
    // WriterLoop keeps only blocks of exactly kBlockBytes as spares, so this size check is enough
    // to know that the event fits.
    if (!_spare.empty() && size <= kBlockBytes) {
        block = std::move(_spare.back());
        _spare.pop_back();
    } else {
        block.capacity = std::max(size, kBlockBytes);
        // The bytes start uninitialised; readers stop at `size`, and Pack has written everything
        // before that point.
        block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    }
    return _filled.emplace_back(std::move(block));
}

template <class Entries>
void JsonLinesAnalyticsQueue::PackAndQueue(std::initializer_list<JsonLinesAnalyticsFile*> files,
                                    std::chrono::system_clock::time_point time, std::string_view eventName,
                                    const Entries* entries) {
    // Measured before taking the lock to keep the locked part short. The entries must not change
    // until Pack is done, or it would write past the reserved room.
    const std::size_t size = PackedSize(files.size(), eventName, entries);
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        Block& block = RoomFor(size);
        Pack(block.bytes.get() + block.size, files, time, eventName, entries);
        block.size += size;
        ++_queued;
        // Starting the thread under the lock keeps two first callers from each starting one.
        if (!_writer.joinable()) _writer = std::thread([this] { WriterLoop(); });
        // The 17th filled block triggers the wake. `_fullWake` then stays set until the writer
        // takes the blocks, so the rest of a burst does not notify again.
        if (_filled.size() > kWakeBlocks && !_fullWake) wake = _fullWake = true;
    }
    if (wake) _wake.notify_one();
}

void JsonLinesAnalyticsQueue::Append(std::initializer_list<JsonLinesAnalyticsFile*> files,
                                     std::chrono::system_clock::time_point time, std::string_view eventName,
                                     const AnalyticsParameters* parameters) {
    PackAndQueue(files, time, eventName, EntriesOf(parameters));
}

void JsonLinesAnalyticsQueue::Append(std::initializer_list<JsonLinesAnalyticsFile*> files,
                                     std::chrono::system_clock::time_point time, std::string_view eventName,
                                     std::span<const AnalyticsParameterView> parameters) {
    // The pointer to the span is never null, so even an empty span yields a "parameters" object,
    // unlike a null set in the overload above.
    PackAndQueue(files, time, eventName, &parameters);
}

void JsonLinesAnalyticsQueue::Flush() {
    std::unique_lock lock(_mutex);
    if (!_writer.joinable()) return;
    // Fixed at this moment, so events that other threads queue during the wait do not prolong it.
    // With 12 queued and 9 done, it returns once `_done` reaches 12. The writer thread must not
    // call this, as only it advances `_done`.
    const std::uint64_t target = _queued;
    _flushAsked = true;
    _wake.notify_one();
    _written.wait(lock, [&] { return _done >= target; });
}

void JsonLinesAnalyticsQueue::WriterLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // A timeout falls through as well, which is how small batches get written without a
        // notify.
        _wake.wait_for(lock, kWriteInterval, [this] { return _stop || _flushAsked || _fullWake; });
        // `_writing` was cleared at the end of the last round, so callers get an empty vector to
        // fill while the taken blocks are written.
        _writing.swap(_filled);
        // Taken under the same lock as the swap, so it counts exactly the events in the taken
        // blocks; later ones belong to the next round.
        const std::uint64_t count = _queued - _done;
        _flushAsked = false;
        _fullWake = false;
        const bool stopping = _stop;
        lock.unlock();
        WriteBatch();
        lock.lock();
        for (Block& block : _writing) {
            // Oversized blocks are freed instead of kept, which limits the spares to 16 * 32 KiB =
            // 512 KiB.
            if (_spare.size() >= kSpareBlocks || block.capacity != kBlockBytes) continue;
            block.size = 0;
            _spare.push_back(std::move(block));
        }
        _writing.clear();
        // Counted even if a write failed; otherwise a waiting Flush would never return.
        _done += count;
        _written.notify_all();
        // Events may have been queued while the lock was released, so stopping takes another round
        // until none are left.
        if (stopping && _filled.empty()) return;
    }
}

// Runs without the lock, so it may touch only what belongs to the writer thread: the taken blocks,
// the scratch members and the `_pending` of the files.
void JsonLinesAnalyticsQueue::WriteBatch() {
    _touched.clear();
    IsoUtcWriter times;
    for (const Block& block : _writing) {
        const char* at = block.bytes.get();
        const char* const end = at + block.size;
        while (at < end) {
            const auto fileCount = static_cast<unsigned char>(*at++);
            // The file pointers are skipped first and read afterwards, so the line is formatted
            // once and then copied to each file.
            const char* filesAt = at;
            at += fileCount * sizeof(JsonLinesAnalyticsFile*);
            _line.clear();
            AppendPackedLine(_line, at, times);
            for (unsigned i = 0; i < fileCount; ++i) {
                auto* file = GetRaw<JsonLinesAnalyticsFile*>(filesAt);
                // An empty `_pending` marks the file's first line in this batch, which lists the
                // file once without a search; WritePending empties it again.
                if (file->_pending.empty()) _touched.push_back(file);  // lines are never empty
                file->_pending += _line;
                file->_pending += '\n';
            }
        }
    }
    for (JsonLinesAnalyticsFile* file : _touched) file->WritePending();
}

// ---------------------------------------------------------------- one file

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock,
                                               std::shared_ptr<JsonLinesAnalyticsQueue> queue)
    : _path(std::move(path)), _clock(std::move(clock)), _queue(std::move(queue)) {
    if (!_queue) _queue = std::make_shared<JsonLinesAnalyticsQueue>();
}

JsonLinesAnalyticsFile::~JsonLinesAnalyticsFile() {
    // Events are queued only for open files, so one that was never opened has nothing to wait for.
    if (_file == nullptr) return;
    // Nothing of this file may stay queued once it is gone.
    _queue->Flush();
    std::fclose(_file);
}

void JsonLinesAnalyticsFile::Open() {
    if (const auto parent = _path.parent_path(); !parent.empty()) {
        std::error_code ec;
        // The error is left unread because the fopen below fails in that case and reports it.
        std::filesystem::create_directories(parent, ec);
    }
    _file = std::fopen(_path.c_str(), "ab");
    if (_file == nullptr) {
        throw std::runtime_error(fmt::format("cannot open {}: {}", _path.string(), std::strerror(errno)));
    }
}

void JsonLinesAnalyticsFile::Append(std::string_view eventName, const AnalyticsParameters* parameters) {
    // Opening here, on the caller's thread, lets the exception reach the caller and gives the
    // writer a valid `_file` before it sees the event.
    if (_file == nullptr) Open();
    _queue->Append({this}, Now(), eventName, parameters);
}

bool JsonLinesAnalyticsFile::SharesOpenQueueWith(const JsonLinesAnalyticsFile& other) const noexcept {
    // Naming the same file twice would write its line twice, hence the last test.
    return _file != nullptr && other._file != nullptr && _queue == other._queue && &other != this;
}

bool JsonLinesAnalyticsFile::AppendAlsoTo(JsonLinesAnalyticsFile& other, std::string_view eventName,
                                          const AnalyticsParameters& parameters) {
    if (!SharesOpenQueueWith(other)) return false;
    _queue->Append({this, &other}, Now(), eventName, &parameters);
    return true;
}

bool JsonLinesAnalyticsFile::AppendAlsoTo(JsonLinesAnalyticsFile& other, std::string_view eventName,
                                          std::span<const AnalyticsParameterView> parameters) {
    if (!SharesOpenQueueWith(other)) return false;
    _queue->Append({this, &other}, Now(), eventName, parameters);
    return true;
}

void JsonLinesAnalyticsFile::Flush() { _queue->Flush(); }

void JsonLinesAnalyticsFile::WritePending() {
    const std::size_t written = std::fwrite(_pending.data(), 1, _pending.size(), _file);
    const bool flushed = std::fflush(_file) == 0;
    const bool ok = written == _pending.size() && flushed;
    // Only the first failure of a run is logged; a successful write resets `_failing`, so a later
    // run is reported anew.
    if (!ok && !_failing) {
        Core::GameLogger::LogWarning(fmt::format("analytics: cannot write {}: {}", _path.string(), std::strerror(errno)));
    }
    _failing = !ok;
    // Lines that could not be written are dropped too, so a full disk does not make the text grow
    // without end.
    _pending.clear();
}

}  // namespace Quillon::Game
