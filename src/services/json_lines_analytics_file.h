#pragma once
// Where the analytics services of this machine send their events: one file per service in the
// data folder, one event a line, each line a JSON object
//
//   {"time": "2024-05-01T09:30:00.125Z", "event": "assetsEndDownloading",
//    "parameters": {"bundle": "chapter_1", "downloadingTime": 1.5, "url": "...", "network": "wi-fi"}}
//
// ("parameters" is left out for an event sent by its name alone). Parameters keep their order
// and types: texts as strings, integers and doubles as numbers. Each event is appended and
// flushed before the call returns, so a crash loses nothing already reported.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "services/analytics_parameters.h"

namespace Quillon::Game {

class JsonLinesAnalyticsFile {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // The folder of `path` is made on the first write. `clock` gives the time written on each
    // line (the system clock when empty).
    explicit JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock = {});

    // Appends one line. Throws std::runtime_error when the file cannot be written.
    void Append(std::string_view eventName, const AnalyticsParameters* parameters);

    // The line Append writes, without its line break.
    std::string FormatLine(std::string_view eventName, const AnalyticsParameters* parameters) const;

    const std::filesystem::path& Path() const noexcept { return _path; }

private:
    std::filesystem::path _path;
    WallClock _clock;
};

}  // namespace Quillon::Game
