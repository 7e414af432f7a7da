/*
 * Builds the two file-backed analytics services and lets them write an event in one step when
 * their files sit in the same folder and so share one queue.
 */
#include "services/analytics_file_services.h"

#include "services/analytics_helper.h"

namespace Quillon::Game {

namespace {

std::shared_ptr<JsonLinesAnalyticsQueue> QueueOf(const std::filesystem::path& file) {
    return JsonLinesAnalyticsQueue::ForFolder(file.parent_path());
}

}  // namespace

FileGameAnalyticsService::FileGameAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock)
    : _file(file, std::move(clock), QueueOf(file)) {
    // _pair points into this object, so the service must stay where it was built.
    _pair.game = &_file;
}

IAnalyticsPairWriter* FileGameAnalyticsService::PairedWith(IAppAnalyticsService& app) {
    auto* fileApp = dynamic_cast<FileAppAnalyticsService*>(&app);
    // Null, for another kind of service or another queue, makes AnalyticsHelper send to each
    // service separately.
    if (fileApp == nullptr || fileApp->_file.Queue() != _file.Queue()) return nullptr;
    _pair.app = &fileApp->_file;
    return &_pair;
}

FileAppAnalyticsService::FileAppAnalyticsService(std::filesystem::path file, JsonLinesAnalyticsFile::WallClock clock)
    : _file(file, std::move(clock), QueueOf(file)) {}

void InstallFileAnalyticsServices(const std::filesystem::path& dataFolder) {
    AnalyticsHelper::SetServices(
        std::make_shared<FileGameAnalyticsService>(dataFolder / FileGameAnalyticsService::kFileName),
        std::make_shared<FileAppAnalyticsService>(dataFolder / FileAppAnalyticsService::kFileName));
}

}  // namespace Quillon::Game
