#pragma once
// The game's logger. Lines go to stderr and, once a log file is set, to that file too
// (quillon.log in the data folder). Tests install a sink to read what was written. Request lines
// are written "[request] ..." and reach stderr only with EnabledLogs.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Quillon::Core {

enum class LogLevel { Info, Warning, Error };

class GameLogger {
public:
    // Off unless a developer tool (or --logs) switches it on; while off only LogRequest writes.
    static bool EnabledLogs;

    static void Log(std::string_view log);
    // Writes "[ERROR] {log}" as a warning line.
    static void LogWarning(std::string_view log);
    // LogWarning(log), then an error line "{log}\n{failure}" (or log alone without a failure).
    static void LogError(std::string_view log);
    static void LogError(std::string_view log, const std::exception& e);
    static void LogError(std::string_view log, std::string_view failure);
    // A web request and its answer, body included: the sink and the log file always have it;
    // stderr only while EnabledLogs is set (--logs), so a terminal shows bodies only when asked.
    static void LogRequest(std::string_view log);
    // A request that failed (no answer, an HTTP error): a warning line written whether or not
    // EnabledLogs is set, to stderr too. It names the address, never a body.
    static void LogRequestFailure(std::string_view log);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces where lines go; an empty sink restores stderr (plus the file, if set).
    static void SetSink(Sink sink);
    // Appends every line to this file as well (created with its folder); "" stops.
    static void SetLogFile(const std::string& path);
    // Whether lines also go to stderr (on by default; tools that print reports turn it off).
    static void SetEchoToStderr(bool echo);

private:
    static void Write(LogLevel level, std::string_view text, bool toStderr = true, const char* label = nullptr);
};

}  // namespace Quillon::Core
