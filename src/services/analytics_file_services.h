#pragma once
// The analytics services of this machine: each writes its events to its own JSON-lines file in
// the data folder (json_lines_analytics_file.h), "game_analytics.jsonl" for the game-analytics
// service and "app_analytics.jsonl" for the app-analytics service. Nothing leaves the machine.
// The files of one folder share their write queue, and an event both services hear with the
// same parameters is packed once for both files (PairedWith).

#include <filesystem>
#include <memory>
#include <string_view>

#include "services/analytics_services.h"
#include "services/json_lines_analytics_file.h"

namespace Quillon::Game {

class FileAppAnalyticsService;

class FileGameAnalyticsService final : public IGameAnalyticsService {
public:
    static constexpr std::string_view kFileName = "game_analytics.jsonl";

    explicit FileGameAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock = {});

    void SendCustomEvent(std::string_view eventName, const AnalyticsParameters& parameters) override {
        _file.Append(eventName, &parameters);
    }
    void SendCustomEvent(std::string_view eventName) override { _file.Append(eventName, nullptr); }
    // `app` when it is a file service of the same folder: both lines from one packing, with this
    // service's time.
    IAnalyticsPairWriter* PairedWith(IAppAnalyticsService& app) override;

    const std::filesystem::path& Path() const noexcept { return _file.Path(); }
    // Returns once every event sent so far is in the file.
    void Flush() { _file.Flush(); }

private:
    struct Pair final : IAnalyticsPairWriter {
        JsonLinesAnalyticsFile* game = nullptr;
        JsonLinesAnalyticsFile* app = nullptr;
        bool SendToBoth(std::string_view eventName, const AnalyticsParameters& parameters) override {
            return game->AppendAlsoTo(*app, eventName, parameters);
        }
        bool SendToBoth(std::string_view eventName, std::span<const AnalyticsParameterView> parameters) override {
            return game->AppendAlsoTo(*app, eventName, parameters);
        }
    };
    JsonLinesAnalyticsFile _file;
    Pair _pair;
};

class FileAppAnalyticsService final : public IAppAnalyticsService {
public:
    static constexpr std::string_view kFileName = "app_analytics.jsonl";

    explicit FileAppAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock = {});

    void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) override {
        _file.Append(eventName, &parameters);
    }
    void LogEvent(std::string_view eventName) override { _file.Append(eventName, nullptr); }

    const std::filesystem::path& Path() const noexcept { return _file.Path(); }
    // Returns once every event sent so far is in the file.
    void Flush() { _file.Flush(); }

private:
    friend class FileGameAnalyticsService;
    JsonLinesAnalyticsFile _file;
};

// Both services over their files in `dataFolder`, installed into AnalyticsHelper.
void InstallFileAnalyticsServices(const std::filesystem::path& dataFolder);

}  // namespace Quillon::Game
