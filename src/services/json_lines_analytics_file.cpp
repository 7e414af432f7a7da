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

Core::JsonNode ToJson(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return Core::JsonNode(std::string_view(*text));
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return Core::JsonNode(*integer);
    return Core::JsonNode(std::get<double>(value));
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

std::string JsonLinesAnalyticsFile::Format(const Pending& pending) const {
    Core::JsonNode line = Core::JsonNode::Object();
    line.Set("time", Core::JsonNode(IsoUtc(pending.time)));
    line.Set("event", Core::JsonNode(std::string_view(pending.event)));
    if (pending.parameters) {
        Core::JsonNode values = Core::JsonNode::Object();
        for (const auto& [name, value] : pending.parameters->Entries()) values.Set(name, ToJson(value));
        line.Set("parameters", std::move(values));
    }
    return line.ToString();
}

std::string JsonLinesAnalyticsFile::FormatLine(std::string_view eventName, const AnalyticsParameters* parameters) const {
    Pending pending{_clock(), std::string(eventName), std::nullopt};
    if (parameters != nullptr) pending.parameters = *parameters;
    return Format(pending);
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
    Pending pending{_clock(), std::string(eventName), std::nullopt};
    if (parameters != nullptr) pending.parameters = *parameters;
    std::lock_guard lock(_mutex);
    if (!_spent.empty()) _spent.clear();
    _queue.push_back(std::move(pending));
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
        _flushAsked = false;
        const bool stopping = _stop;
        lock.unlock();
        const std::size_t count = _batch.size();
        WriteBatch(_batch);
        lock.lock();
        if (_spent.empty()) _spent.swap(_batch);
        else _batch.clear();
        _done += count;
        _written.notify_all();
        if (stopping && _queue.empty()) return;
    }
}

void JsonLinesAnalyticsFile::WriteBatch(const std::vector<Pending>& batch) {
    if (batch.empty()) return;
    std::string text;
    for (const Pending& pending : batch) {
        text += Format(pending);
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
