#include "services/json_lines_analytics_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "core/json.h"

namespace Quillon::Game {

namespace {

std::string IsoUtc(std::chrono::system_clock::time_point time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    long long fraction = millis % 1000;
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    return fmt::format("{}.{:03}Z", buffer, fraction);
}

enum class Kind : char { Text = 't', Integer = 'i', Number = 'n' };

template <typename T>
void PutRaw(std::string& into, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    into.append(bytes, sizeof(T));
}

void PutText(std::string& into, std::string_view text) {
    PutRaw<std::uint32_t>(into, static_cast<std::uint32_t>(text.size()));
    into.append(text);
}

template <typename T>
T GetRaw(std::string_view packed, std::size_t& at) {
    T value;
    std::memcpy(&value, packed.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

std::string_view GetText(std::string_view packed, std::size_t& at) {
    const auto size = GetRaw<std::uint32_t>(packed, at);
    const std::string_view text = packed.substr(at, size);
    at += size;
    return text;
}

}  // namespace

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock)
    : _path(std::move(path)), _clock(std::move(clock)) {
    if (!_clock) _clock = [] { return std::chrono::system_clock::now(); };
}

JsonLinesAnalyticsFile::~JsonLinesAnalyticsFile() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    if (_writer.joinable()) _writer.join();
    if (_file != nullptr) std::fclose(_file);
}

void JsonLinesAnalyticsFile::Pack(std::string& into, std::chrono::system_clock::time_point time,
                                  std::string_view eventName, const AnalyticsParameters* parameters) {
    PutRaw<std::int64_t>(into, std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
    PutText(into, eventName);
    PutRaw<std::uint32_t>(into, parameters != nullptr ? static_cast<std::uint32_t>(parameters->Size()) + 1 : 0);
    if (parameters == nullptr) return;
    for (const auto& [name, value] : parameters->Entries()) {
        PutText(into, name);
        if (const auto* text = std::get_if<std::string>(&value)) {
            into += static_cast<char>(Kind::Text);
            PutText(into, *text);
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            into += static_cast<char>(Kind::Integer);
            PutRaw<std::int64_t>(into, *integer);
        } else {
            into += static_cast<char>(Kind::Number);
            PutRaw<double>(into, std::get<double>(value));
        }
    }
}

std::string JsonLinesAnalyticsFile::FormatPacked(std::string_view packed, std::size_t& at) {
    const std::chrono::system_clock::time_point time{std::chrono::milliseconds(GetRaw<std::int64_t>(packed, at))};
    Core::JsonNode line = Core::JsonNode::Object();
    line.Set("time", Core::JsonNode(IsoUtc(time)));
    line.Set("event", Core::JsonNode(GetText(packed, at)));
    // 0: an event sent by its name alone; else the number of parameters plus one.
    const auto count = GetRaw<std::uint32_t>(packed, at);
    if (count > 0) {
        Core::JsonNode values = Core::JsonNode::Object();
        for (std::uint32_t i = 1; i < count; ++i) {
            const std::string name(GetText(packed, at));
            const auto kind = static_cast<Kind>(packed[at++]);
            if (kind == Kind::Text) values.Set(name, Core::JsonNode(GetText(packed, at)));
            else if (kind == Kind::Integer) values.Set(name, Core::JsonNode(GetRaw<std::int64_t>(packed, at)));
            else values.Set(name, Core::JsonNode(GetRaw<double>(packed, at)));
        }
        line.Set("parameters", std::move(values));
    }
    return line.ToString();
}

std::string JsonLinesAnalyticsFile::FormatLine(std::string_view eventName, const AnalyticsParameters* parameters) const {
    std::string packed;
    Pack(packed, _clock(), eventName, parameters);
    std::size_t at = 0;
    return FormatPacked(packed, at);
}

void JsonLinesAnalyticsFile::Open() {
    if (const auto parent = _path.parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }
    _file = std::fopen(_path.c_str(), "ab");
    if (_file == nullptr) {
        throw std::runtime_error(fmt::format("cannot open {}: {}", _path.string(), std::strerror(errno)));
    }
    _writer = std::thread([this] { WriterLoop(); });
}

void JsonLinesAnalyticsFile::Append(std::string_view eventName, const AnalyticsParameters* parameters) {
    if (_file == nullptr) Open();
    const auto time = _clock();
    std::lock_guard lock(_mutex);
    Pack(_queue, time, eventName, parameters);
    ++_queued;
}

void JsonLinesAnalyticsFile::Flush() {
    std::unique_lock lock(_mutex);
    if (!_writer.joinable()) return;
    const std::uint64_t target = _queued;
    _flushAsked = true;
    _wake.notify_one();
    _written.wait(lock, [&] { return _done >= target; });
}

void JsonLinesAnalyticsFile::WriterLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait_for(lock, kWriteInterval, [this] { return _stop || _flushAsked; });
        _batch.swap(_queue);
        const std::uint64_t count = _queued - _done;
        _flushAsked = false;
        const bool stopping = _stop;
        lock.unlock();
        WriteBatch(_batch);
        _batch.clear();
        lock.lock();
        _done += count;
        _written.notify_all();
        if (stopping && _queue.empty()) return;
    }
}

void JsonLinesAnalyticsFile::WriteBatch(std::string_view batch) {
    if (batch.empty()) return;
    std::string text;
    for (std::size_t at = 0; at < batch.size();) {
        text += FormatPacked(batch, at);
        text += '\n';
    }
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), _file);
    const bool flushed = std::fflush(_file) == 0;
    const bool ok = written == text.size() && flushed;
    if (!ok && !_failing) {
        Core::GameLogger::LogWarning(fmt::format("analytics: cannot write {}: {}", _path.string(), std::strerror(errno)));
    }
    _failing = !ok;
}

}  // namespace Quillon::Game
