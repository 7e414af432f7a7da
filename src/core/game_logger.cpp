/*
 * Formats log lines and hands them either to an installed sink or to stderr and an open log file.
 * The public log calls build their text and end in Write, which picks the destination under one
 * mutex. The setters change the same shared state under that mutex, so a destination can be
 * swapped while other threads log.
 */
#include "core/game_logger.h"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>

namespace Quillon::Core {

bool GameLogger::EnabledLogs = false;

namespace {

struct LoggerState {
    std::mutex mutex;
    GameLogger::Sink sink;
    std::FILE* file = nullptr;
    bool echo = true;
};

// Built on first use, so a log call made during another source file's static initialisation still
// finds a ready state.
LoggerState& State() {
    static LoggerState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void GameLogger::Write(LogLevel level, std::string_view text, bool toStderr, const char* label) {
    LoggerState& state = State();
    // Stays held while the sink runs, so a sink must not call back into the logger: this mutex is
    // not recursive.
    std::lock_guard lock(state.mutex);
    if (state.sink) {
        state.sink(level, text);
        return;
    }
    const char* name = label != nullptr ? label : LevelName(level);
    if (state.echo && toStderr) {
        fmt::print(stderr, "[{}] {}\n", name, text);
    }
    if (state.file != nullptr) {
        fmt::print(state.file, "[{}] {}\n", name, text);
        // Empties the C library's buffer after each line, so the line is not lost if the process
        // crashes next.
        std::fflush(state.file);
    }
}

void GameLogger::Log(std::string_view log) {
    if (EnabledLogs) Write(LogLevel::Info, log);
}

void GameLogger::LogWarning(std::string_view log) {
    if (EnabledLogs) Write(LogLevel::Warning, fmt::format("[ERROR] {}", log));
}

void GameLogger::LogError(std::string_view log) {
    if (!EnabledLogs) return;
    // One call gives two lines: LogError("x") prints "[warning] [ERROR] x", then "[error] x".
    LogWarning(log);
    Write(LogLevel::Error, log);
}

void GameLogger::LogError(std::string_view log, const std::exception& e) {
    LogError(log, std::string_view(e.what()));
}

void GameLogger::LogError(std::string_view log, std::string_view failure) {
    if (!EnabledLogs) return;
    LogWarning(log);
    Write(LogLevel::Error, fmt::format("{}\n{}", log, failure));
}

void GameLogger::LogRequest(std::string_view log) { Write(LogLevel::Warning, log, EnabledLogs, "request"); }

void GameLogger::LogRequestFailure(std::string_view log) { Write(LogLevel::Warning, log); }

void GameLogger::SetSink(Sink sink) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void GameLogger::SetLogFile(const std::string& path) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    if (path.empty()) return;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Append mode keeps the lines of earlier runs. If the open fails, file is null and Write skips
    // the file output.
    state.file = std::fopen(path.c_str(), "a");
}

void GameLogger::SetEchoToStderr(bool echo) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

}  // namespace Quillon::Core
