#pragma once
// The game's analytics facade: every report becomes one named event with typed parameters,
// fanned out to the game-analytics and the app-analytics service (analytics_services.h). Callers
// never see the services, and no report ever fails its caller: a service's failure is logged as
// "SendCustomEvent: <event>" and the game goes on.
//
// Reports are dropped without a trace until start-up sets IsEnabled (once the services are
// initialized). Main thread only.
//
// The bundle events (reported by BundlesListManager):
//   AssetsStartLoading   "assetsStartDownloading"  "book_id", "chapter_id"
//   AssetsEndLoading     "assetsEndDownloading"    "bundle", "downloadingTime" (double, seconds),
//                        "url" (the content server's bundles base address), "network" ("wi-fi"
//                        on a local-area network; "cellular" for the game-analytics service and
//                        "carrier" for the app-analytics service on a carrier network; absent
//                        without a connection)
//   AssetsLoadingError   "assetsLoadingError"      "assetName"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "services/analytics_parameters.h"
#include "services/analytics_services.h"
#include "services/network_reachability.h"

namespace Quillon::Platform {
class ISettingsStore;
}

namespace Quillon::Game {

class AnalyticsHelper {
public:
    // False at start; start-up sets it once the analytics services are initialized.
    static bool IsEnabled;

    // The services reports go to; nullptr for none (its share of each report is skipped).
    static void SetServices(std::shared_ptr<IGameAnalyticsService> gameAnalytics,
                            std::shared_ptr<IAppAnalyticsService> appAnalytics);
    static std::shared_ptr<IGameAnalyticsService> GameAnalytics();
    static std::shared_ptr<IAppAnalyticsService> AppAnalytics();

    // The content server's bundles base address of the game configuration, sent as "url".
    static void SetBundlesUrl(std::string url);
    static const std::string& BundlesUrl();
    // How the network is reached; the machine's own detection (network_reachability.h) unless
    // replaced. An empty source restores it.
    static void SetNetworkReachabilitySource(NetworkReachabilitySource source);

    // One event to both services: with game parameters, the game-analytics event carries them
    // and the app-analytics event follows when app parameters are given and not empty; with
    // neither, the bare event name goes to both; with only app parameters, only the
    // app-analytics service hears it.
    static void SendCustomEvent(std::string_view eventName, const AnalyticsParameters* eventParams,
                                const AnalyticsParameters* parameters);

    static void AssetsStartLoading(std::string_view bookId, std::string_view chapterId);
    static void AssetsEndLoading(std::string_view bundle, double downloadingTime);
    static void AssetsLoadingError(std::string_view assetName);

    // The sign-in events (reported by start-up and the account flows):
    //   AuthorizationComplete    "authorization"     "social_type", "screen" (member names)
    //   AccrualCrystals          "accrual_crystals"  "amount", "accrual_type", then (game and app)
    //                            "current_book", "language"; the app event also carries "value"
    //   SetInstallApp            the game-analytics user property "install_app" (an event of
    //                            that name with the installer's package name)
    //   SendAbStarterBookCohort  "ab_cohort" "cohort", game-analytics only, once per
    //                            installation (the stored setting "ab_starterbook")
    static void AuthorizationComplete(std::string_view socialType, std::string_view screen);
    static void AccrualCrystals(std::int64_t amount, std::string_view accrualType, std::string_view currentBook,
                                std::string_view language);
    static void SetInstallApp(std::string_view installerPackage);
    static void SendAbStarterBookCohort(std::string_view cohort, Platform::ISettingsStore& settings);

    // Back to the state of a fresh process: disabled, no services, no address, own detection.
    static void Reset();
};

}  // namespace Quillon::Game
