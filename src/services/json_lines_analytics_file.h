#pragma once
// Where the analytics services of this machine send their events: one file per service in the
// data folder, one event a line, each line a JSON object
//
//   {"time": "2024-05-01T09:30:00.125Z", "event": "assetsEndDownloading",
//    "parameters": {"bundle": "chapter_1", "downloadingTime": 1.5, "url": "...", "network": "wi-fi"}}
//
// ("parameters" is left out for an event sent by its name alone). Parameters keep their order
// and types: texts as strings, integers and doubles as numbers.
//
// Writing: the first event opens the file (a file that cannot be opened fails that call); every
// event after it is queued with its time and written by the file's own writer thread, which
// wakes every kWriteInterval (or on Flush) and appends and flushes what is queued, so a report
// costs the game the packing of its parameters into a byte buffer (no allocation once the buffer
// has grown) and no formatting or disk work. Flush() and the destructor write
// everything queued; a crash loses at most the last kWriteInterval of events. A write that fails
// later is logged once per run of failures.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/analytics_parameters.h"

namespace Quillon::Game {

class JsonLinesAnalyticsFile {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::chrono::milliseconds kWriteInterval{250};

    // The folder of `path` is made on the first write. `clock` gives the time written on each
    // line (the system clock when empty).
    explicit JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock = {});
    ~JsonLinesAnalyticsFile();
    JsonLinesAnalyticsFile(const JsonLinesAnalyticsFile&) = delete;
    JsonLinesAnalyticsFile& operator=(const JsonLinesAnalyticsFile&) = delete;

    // Queues one line. Throws std::runtime_error when the file cannot be opened.
    void Append(std::string_view eventName, const AnalyticsParameters* parameters);
    // Returns once every line queued so far is in the file.
    void Flush();

    // The line Append writes, without its line break.
    std::string FormatLine(std::string_view eventName, const AnalyticsParameters* parameters) const;

    const std::filesystem::path& Path() const noexcept { return _path; }

private:
    // One queued line packed after the others: its time, its event name, then whether it has
    // parameters and each parameter's name, kind and value.
    static void Pack(std::string& into, std::chrono::system_clock::time_point time, std::string_view eventName,
                     const AnalyticsParameters* parameters);
    // The line of the packed event at `at`, which moves past it.
    static std::string FormatPacked(std::string_view packed, std::size_t& at);
    void Open();
    void WriterLoop();
    void WriteBatch(std::string_view batch);

    std::filesystem::path _path;
    WallClock _clock;
    std::FILE* _file = nullptr;  // the writer thread's once open
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _written;
    // Two buffers that trade places: the game packs into one while the writer empties the other,
    // so their room is kept and a report allocates nothing for the queue.
    std::string _queue;
    std::string _batch;
    std::uint64_t _queued = 0;   // lines queued so far
    std::uint64_t _done = 0;     // lines written (or given up) so far
    bool _flushAsked = false;
    bool _stop = false;
    bool _failing = false;
    std::thread _writer;
};

}  // namespace Quillon::Game
