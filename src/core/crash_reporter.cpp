/*
 * Passes reports to an optional observer and an optional text file that is opened and closed for
 * each report. Both reporting calls end in Report, which holds the one mutex guarding path and
 * observer; the setters take it too, so targets can change while other threads report.
 */
#include "core/crash_reporter.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <mutex>

namespace Quillon::Core {

namespace {

struct ReporterState {
    std::mutex mutex;
    std::string path;
    CrashReporter::Observer observer;
};

// Built on first use, so reports made during static initialisation already find it ready.
ReporterState& State() {
    static ReporterState state;
    return state;
}

// A raw tab or line break would split the report's columns or its line.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += ' ';
        else out.push_back(c);
    }
    return out;
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

void Report(std::string_view kind, std::string_view text) {
    ReporterState& state = State();
    std::lock_guard lock(state.mutex);
    // The observer gets the unescaped text while the mutex is held, so it must not call
    // CrashReporter itself: the mutex is not recursive.
    if (state.observer) state.observer(kind, text);
    if (state.path.empty()) return;
    std::FILE* file = std::fopen(state.path.c_str(), "a");
    if (file == nullptr) return;
    fmt::print(file, "{}\t{}\t{}\n", UtcNow(), OneLine(kind), OneLine(text));
    std::fclose(file);
}

}  // namespace

void CrashReporter::Log(std::string_view text) { Report("log", text); }

void CrashReporter::RecordException(std::string_view typeName, std::string_view message) { Report(typeName, message); }

void CrashReporter::SetLogFile(const std::string& path) {
    ReporterState& state = State();
    std::lock_guard lock(state.mutex);
    state.path = path;
    if (!path.empty()) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // With the error code a failure does not throw; if the file then cannot be opened, Report
        // drops the line silently.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
}

void CrashReporter::SetObserver(Observer observer) {
    ReporterState& state = State();
    std::lock_guard lock(state.mutex);
    state.observer = std::move(observer);
}

}  // namespace Quillon::Core
