/*
 * Starts the game-analytics sink for this platform and keeps the frame-time statistics behind the
 * engine's performance reporting. Initialize picks a credentials entry, has the sink factory build
 * a service from its key and installs that in AnalyticsHelper. The static switch functions share
 * one process-wide state: RecordFrame adds to a running period, and Flush turns the period into
 * one summary line and clears it. That state has no lock, so its callers must keep to one thread.
 */
#include "services/game_analytics_service.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/game_logger.h"
#include "services/analytics_helper.h"
#include "services/json_lines_analytics_file.h"

namespace Quillon::Game {

using Core::GameLogger;

GameAnalyticsService::GameAnalyticsService(std::vector<GameAnalyticsCredentials> credentials, std::string userId,
                                           SinkFactory sink)
    : _credentials(std::move(credentials)), _userId(std::move(userId)), _sink(std::move(sink)) {}

void GameAnalyticsService::Initialize() {
    GameLogger::Log("[Quillon] GameAnalyticsService.Initialize");
    // Set before the lookup, so tracking counts as allowed even when no entry matches;
    // IsInitialized tells whether a service was installed.
    _trackingAllowed = true;
    const auto entry = std::find_if(_credentials.begin(), _credentials.end(),
                                    [](const GameAnalyticsCredentials& c) { return c.platform == kPlatform; });
    if (entry == _credentials.end() || !_sink) {
        GameLogger::LogWarning("GameAnalyticsService: no credentials for this platform; the service stays off");
        return;
    }
    try {
        std::shared_ptr<IGameAnalyticsService> service = _sink(entry->key);
        if (!service) return;
        AnalyticsHelper::SetServices(std::move(service), AnalyticsHelper::AppAnalytics());
        _initialized = true;
    } catch (const std::exception& e) {
        GameLogger::LogError("GameAnalyticsService.Initialize", e);
    }
}

// ---------------------------------------------------------------- the engine's analytics

namespace {

struct Performance {
    bool enabled = true;  // the engine starts with its reporting on, until switched off
    std::filesystem::path file;
    std::unique_ptr<JsonLinesAnalyticsFile> writer;
    int frames = 0;
    int totalFrames = 0;
    double seconds = 0.0;
    double slowest = 0.0;
};

// Built on the first call, so it is ready whatever the order of static initialisation.
Performance& State() {
    static Performance state;
    return state;
}

constexpr double kPeriodSeconds = 60.0;

}  // namespace

void EngineAnalyticsSwitch::DisableEngineAnalytics() {
    GameLogger::Log("[Quillon] Engine analytics: switching off");
    State().enabled = false;
    GameLogger::Log("[Quillon] Engine analytics: off");
}

void EngineAnalyticsSwitch::EnabledPerformanceReporting() {
    State().enabled = true;
    GameLogger::Log("[Quillon] PerformanceReporting was enabled");
}

bool EngineAnalyticsSwitch::PerformanceReportingEnabled() { return State().enabled; }

void EngineAnalyticsSwitch::SetReportFile(std::filesystem::path file) {
    Performance& state = State();
    state.file = std::move(file);
    // Replacing the writer destroys the old one, whose destructor writes what it still had queued.
    // Frames already counted stay and go to the new file.
    state.writer = state.file.empty() ? nullptr : std::make_unique<JsonLinesAnalyticsFile>(state.file);
}

void EngineAnalyticsSwitch::RecordFrame(double seconds) {
    Performance& state = State();
    if (!state.enabled) return;
    ++state.frames;
    ++state.totalFrames;
    state.seconds += seconds;
    state.slowest = std::max(state.slowest, seconds);
    if (state.seconds >= kPeriodSeconds) Flush();
}

void EngineAnalyticsSwitch::Flush() {
    Performance& state = State();
    // Also keeps the mean below from dividing by zero.
    if (state.frames == 0) return;
    if (state.writer) {
        AnalyticsParameters summary;
        summary.Add("frames", state.frames);
        // 1500 frames in 60 seconds give 60 * 1000 / 1500 = 40 ms.
        summary.Add("mean_frame_ms", state.seconds * 1000.0 / state.frames);
        summary.Add("slowest_frame_ms", state.slowest * 1000.0);
        try {
            state.writer->Append("performance", &summary);
        } catch (const std::exception& e) {
            GameLogger::LogError("", e);
        }
    }
    // Cleared even without a writer or after a failed append, so a lost period never leaks into
    // the next one; totalFrames runs on.
    state.frames = 0;
    state.seconds = 0.0;
    state.slowest = 0.0;
}

int EngineAnalyticsSwitch::FramesRecorded() { return State().totalFrames; }

void EngineAnalyticsSwitch::Reset() { State() = Performance{}; }

}  // namespace Quillon::Game
