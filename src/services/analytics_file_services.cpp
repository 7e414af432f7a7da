/*
 * Replaces both services in AnalyticsHelper with new file-backed ones under the given folder;
 * IsEnabled is left as it was.
 */
#include "services/analytics_file_services.h"

#include "services/analytics_helper.h"

namespace Quillon::Game {

void InstallFileAnalyticsServices(const std::filesystem::path& dataFolder) {
    AnalyticsHelper::SetServices(
        std::make_shared<FileGameAnalyticsService>(dataFolder / FileGameAnalyticsService::kFileName),
        std::make_shared<FileAppAnalyticsService>(dataFolder / FileAppAnalyticsService::kFileName));
}

}  // namespace Quillon::Game
