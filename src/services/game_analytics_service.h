#pragma once
// The game-analytics service's start, and the switch of the engine's own analytics.
//
// GameAnalyticsService.Initialize allows tracking, takes the device id's MD5 form as the user id,
// and starts the service with the key of the first credentials entry of this platform
// ("desktop"); the started service is this machine's file sink (game_analytics.jsonl in the data
// folder), installed as the game-analytics service of AnalyticsHelper. Without such an entry the
// service stays unstarted and nothing is reported to it.
//
// EngineAnalyticsSwitch: our engine's own analytics is its performance reporting, a frame-time
// summary the frame loop hands to a report file ("performance.jsonl": frames, mean and slowest
// frame per minute of play). DisableEngineAnalytics() runs before the first screen and switches it
// off; start-up switches performance reporting back on once the player agreed.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics_services.h"

namespace Quillon::Game {

class JsonLinesAnalyticsFile;

struct GameAnalyticsCredentials {
    std::string platform;
    std::string key;
};

class GameAnalyticsService {
public:
    static constexpr const char* kPlatform = "desktop";
    using SinkFactory = std::function<std::shared_ptr<IGameAnalyticsService>(const std::string& key)>;

    GameAnalyticsService(std::vector<GameAnalyticsCredentials> credentials, std::string userId, SinkFactory sink);

    void Initialize();
    bool IsInitialized() const noexcept { return _initialized; }
    bool TrackingAllowed() const noexcept { return _trackingAllowed; }
    const std::string& UserId() const noexcept { return _userId; }

private:
    std::vector<GameAnalyticsCredentials> _credentials;
    std::string _userId;
    SinkFactory _sink;
    bool _initialized = false;
    bool _trackingAllowed = false;
};

class EngineAnalyticsSwitch {
public:
    // Frame times while performance reporting is on; a summary line per `period` of frames.
    static void DisableEngineAnalytics();
    static void EnabledPerformanceReporting();
    static bool PerformanceReportingEnabled();
    // Where summaries go ("" keeps them in memory only).
    static void SetReportFile(std::filesystem::path file);
    // One frame of `seconds` real time (the frame loop calls it).
    static void RecordFrame(double seconds);
    // Writes the summary of the frames since the last one (also at the end of a run).
    static void Flush();
    static int FramesRecorded();
    static void Reset();
};

}  // namespace Quillon::Game
