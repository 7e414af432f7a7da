#pragma once
// Where the game server reads the time. Every rule that depends on the day (daily rewards) or on
// elapsed time (free keys) asks a ServerClock, so tests move the day forward by hand.

#include <atomic>
#include <cstdint>
#include <string>

namespace Quillon::Server {

class ServerClock {
public:
    virtual ~ServerClock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t NowUnixSeconds() const = 0;
};

// The machine's wall clock.
class SystemServerClock final : public ServerClock {
public:
    std::int64_t NowUnixSeconds() const override;
};

// A clock that stands still until told to move; safe to move from a test thread while the
// server's worker threads read it.
class ManualServerClock final : public ServerClock {
public:
    explicit ManualServerClock(std::int64_t unixSeconds) : _now(unixSeconds) {}
    std::int64_t NowUnixSeconds() const override { return _now.load(); }
    void Set(std::int64_t unixSeconds) { _now.store(unixSeconds); }
    void Advance(std::int64_t seconds) { _now.fetch_add(seconds); }

private:
    std::atomic<std::int64_t> _now;
};

// Culture-independent date-time text of the records: "2025-03-01T08:30:00Z" (UTC).
std::string FormatUtcDateTime(std::int64_t unixSeconds);
// The minimum date-time, sent where there is no such moment: "0001-01-01T00:00:00Z".
std::string MinimumDateTime();
// Parses FormatUtcDateTime's form back (the trailing "Z" may be missing); false when unreadable.
bool ParseUtcDateTime(const std::string& text, std::int64_t& unixSeconds);

// Number of the UTC day (days since 1970-01-01) and the start of the next one.
std::int64_t UtcDayNumber(std::int64_t unixSeconds);
std::int64_t NextUtcMidnight(std::int64_t unixSeconds);

}  // namespace Quillon::Server
