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
// event after it is queued with its time on the file's JsonLinesAnalyticsQueue and written by the
// queue's writer thread, which wakes every kWriteInterval (or on Flush) and appends and flushes
// what is queued. A report costs the caller the packing of its parameters into the queue's
// blocks under one lock (no allocation once the blocks are there) and no formatting or disk work.
// The files of one data folder share one queue (JsonLinesAnalyticsQueue::ForFolder), so an event
// both services hear is packed once and written to both files. Flush() and the destructor write
// everything queued; a crash loses at most the last kWriteInterval of events. A write that fails
// later is logged once per run of failures.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/analytics_parameters.h"

namespace Quillon::Game {

class JsonLinesAnalyticsFile;

// The events of one or more JSON-lines files in the order they were reported, each packed once
// with the files it goes to, and the writer thread that formats them and appends them to those
// files. Any thread may report; each event is packed whole under the queue's lock.
class JsonLinesAnalyticsQueue {
public:
    static constexpr std::chrono::milliseconds kWriteInterval{250};
    // Events are packed into blocks of this size (a bigger event gets a block of its own), and
    // the writer hands its emptied blocks back (up to kSpareBlocks) to be filled again, so that
    // a report neither copies nor zeroes memory. The writer leaves the blocks alone between its
    // rounds unless more than kWakeBlocks are filled (a burst), which wakes it before its time.
    static constexpr std::size_t kBlockBytes = 32 * 1024;
    static constexpr std::size_t kSpareBlocks = 16;
    static constexpr std::size_t kWakeBlocks = 16;

    JsonLinesAnalyticsQueue() = default;
    // Writes everything queued.
    ~JsonLinesAnalyticsQueue();
    JsonLinesAnalyticsQueue(const JsonLinesAnalyticsQueue&) = delete;
    JsonLinesAnalyticsQueue& operator=(const JsonLinesAnalyticsQueue&) = delete;

    // The queue the files of `folder` share: made on the first ask, kept while a file holds it.
    static std::shared_ptr<JsonLinesAnalyticsQueue> ForFolder(const std::filesystem::path& folder);

    // Queues one event for each of `files` (open files of this queue, each named once).
    void Append(std::initializer_list<JsonLinesAnalyticsFile*> files, std::chrono::system_clock::time_point time,
                std::string_view eventName, const AnalyticsParameters* parameters);
    void Append(std::initializer_list<JsonLinesAnalyticsFile*> files, std::chrono::system_clock::time_point time,
                std::string_view eventName, std::span<const AnalyticsParameterView> parameters);
    // Returns once every event queued so far is in its files.
    void Flush();

private:
    template <class Entries>
    void PackAndQueue(std::initializer_list<JsonLinesAnalyticsFile*> files, std::chrono::system_clock::time_point time,
                      std::string_view eventName, const Entries* entries);
    void WriterLoop();
    void WriteBatch();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _written;
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t size = 0;
    };
    // A block with room for `size` more bytes at the end of `_filled` (under the lock).
    Block& RoomFor(std::size_t size);

    std::vector<Block> _filled;   // the blocks queued, in order; the last one is being filled
    std::vector<Block> _spare;    // emptied blocks to fill again
    std::vector<Block> _writing;  // the writer's: the blocks it took
    std::vector<JsonLinesAnalyticsFile*> _touched;  // the writer's: the files of the batch
    std::string _line;                              // the writer's: the line being made
    std::uint64_t _queued = 0;  // events queued so far
    std::uint64_t _done = 0;    // events written (or given up) so far
    bool _flushAsked = false;
    bool _fullWake = false;  // the writer was woken for a burst and has not taken its blocks yet
    bool _stop = false;
    std::thread _writer;  // started by the first event
};

class JsonLinesAnalyticsFile {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // The folder of `path` is made on the first write. `clock` gives the time written on each
    // line (the system clock when empty). Without a `queue` the file has one of its own.
    explicit JsonLinesAnalyticsFile(std::filesystem::path path, WallClock clock = {},
                                    std::shared_ptr<JsonLinesAnalyticsQueue> queue = {});
    // Writes everything queued for it.
    ~JsonLinesAnalyticsFile();
    JsonLinesAnalyticsFile(const JsonLinesAnalyticsFile&) = delete;
    JsonLinesAnalyticsFile& operator=(const JsonLinesAnalyticsFile&) = delete;

    // Queues one line. Throws std::runtime_error when the file cannot be opened.
    void Append(std::string_view eventName, const AnalyticsParameters* parameters);
    // Queues the same line for this file and `other`, packed once, with this file's time. False
    // (nothing queued) unless both are open and share their queue.
    bool AppendAlsoTo(JsonLinesAnalyticsFile& other, std::string_view eventName, const AnalyticsParameters& parameters);
    bool AppendAlsoTo(JsonLinesAnalyticsFile& other, std::string_view eventName,
                      std::span<const AnalyticsParameterView> parameters);
    // Returns once every line queued so far is in the file.
    void Flush();

    const std::filesystem::path& Path() const noexcept { return _path; }
    const std::shared_ptr<JsonLinesAnalyticsQueue>& Queue() const noexcept { return _queue; }

private:
    friend class JsonLinesAnalyticsQueue;
    void Open();
    bool SharesOpenQueueWith(const JsonLinesAnalyticsFile& other) const noexcept;
    std::chrono::system_clock::time_point Now() const { return _clock ? _clock() : std::chrono::system_clock::now(); }
    // The queue's writer thread: appends `_pending` and flushes.
    void WritePending();

    std::filesystem::path _path;
    WallClock _clock;
    std::shared_ptr<JsonLinesAnalyticsQueue> _queue;
    std::FILE* _file = nullptr;
    // The writer thread's: the lines of the batch being written, and whether the last write failed.
    std::string _pending;
    bool _failing = false;
};

}  // namespace Quillon::Game
