#pragma once
// The analytics services of this machine: each writes its events to its own JSON-lines file in
// the data folder (json_lines_analytics_file.h), "game_analytics.jsonl" for the game-analytics
// service and "app_analytics.jsonl" for the app-analytics service. Nothing leaves the machine.

#include <filesystem>
#include <memory>
#include <string_view>

#include "services/analytics_services.h"
#include "services/json_lines_analytics_file.h"

namespace Quillon::Game {

class FileGameAnalyticsService final : public IGameAnalyticsService {
public:
    static constexpr std::string_view kFileName = "game_analytics.jsonl";

    explicit FileGameAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock = {})
        : _file(std::move(file), std::move(clock)) {}

    void SendCustomEvent(std::string_view eventName, const AnalyticsParameters& parameters) override {
        _file.Append(eventName, &parameters);
    }
    void SendCustomEvent(std::string_view eventName) override { _file.Append(eventName, nullptr); }

    const std::filesystem::path& Path() const noexcept { return _file.Path(); }
    // Returns once every event sent so far is in the file.
    void Flush() { _file.Flush(); }

private:
    JsonLinesAnalyticsFile _file;
};

class FileAppAnalyticsService final : public IAppAnalyticsService {
public:
    static constexpr std::string_view kFileName = "app_analytics.jsonl";

    explicit FileAppAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock = {})
        : _file(std::move(file), std::move(clock)) {}

    void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) override {
        _file.Append(eventName, &parameters);
    }
    void LogEvent(std::string_view eventName) override { _file.Append(eventName, nullptr); }

    const std::filesystem::path& Path() const noexcept { return _file.Path(); }
    // Returns once every event sent so far is in the file.
    void Flush() { _file.Flush(); }

private:
    JsonLinesAnalyticsFile _file;
};

// Both services over their files in `dataFolder`, installed into AnalyticsHelper.
void InstallFileAnalyticsServices(const std::filesystem::path& dataFolder);

}  // namespace Quillon::Game
