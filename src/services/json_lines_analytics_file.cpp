/*
 * Turns each event into one JSON line and appends it to a file that is opened and closed within
 * the call. Append asks FormatLine for the text, which stamps it with the clock's time and
 * converts the typed parameters, then makes the folder, writes and flushes. No handle is kept
 * between events, so a file removed in the meantime is simply made again.
 */
#include "services/json_lines_analytics_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/json.h"

namespace Quillon::Game {

namespace {

// Division truncates toward zero, so a time before 1970 leaves a negative remainder that must
// borrow a second: -250 ms gives 0 s and -250, corrected to -1 s and 750, printed as
// 1969-12-31T23:59:59.750Z.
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
    // Double is the last alternative left, so std::get does not throw for a variant that holds a
    // value.
    return Core::JsonNode(std::get<double>(value));
}

}  // namespace

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock)
    : _path(std::move(path)), _clock(std::move(clock)) {
    // Calling an empty std::function would throw, so FormatLine relies on a clock being set here.
    if (!_clock) _clock = [] { return std::chrono::system_clock::now(); };
}

std::string JsonLinesAnalyticsFile::FormatLine(std::string_view eventName, const AnalyticsParameters* parameters) const {
    Core::JsonNode line = Core::JsonNode::Object();
    line.Set("time", Core::JsonNode(IsoUtc(_clock())));
    line.Set("event", Core::JsonNode(eventName));
    // A null pointer omits the key, while an empty set still writes an empty object.
    if (parameters != nullptr) {
        Core::JsonNode values = Core::JsonNode::Object();
        for (const auto& [name, value] : parameters->Entries()) values.Set(name, ToJson(value));
        line.Set("parameters", std::move(values));
    }
    return line.ToString();
}

void JsonLinesAnalyticsFile::Append(std::string_view eventName, const AnalyticsParameters* parameters) {
    const std::string text = FormatLine(eventName, parameters) + "\n";
    if (const auto parent = _path.parent_path(); !parent.empty()) {
        std::error_code ec;
        // The error code keeps this from throwing; a folder that could not be made shows up as a
        // failed open below.
        std::filesystem::create_directories(parent, ec);
    }
    std::FILE* file = std::fopen(_path.c_str(), "ab");
    if (file == nullptr) {
        throw std::runtime_error(fmt::format("cannot open {}: {}", _path.string(), std::strerror(errno)));
    }
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
    const bool flushed = std::fflush(file) == 0;
    // Saved before fclose, which may overwrite errno. The file is closed even after a failed
    // write, so the handle does not leak.
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (written != text.size() || !flushed || !closed) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", _path.string(), std::strerror(error)));
    }
}

}  // namespace Quillon::Game
