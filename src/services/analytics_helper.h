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
#include <span>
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
    // The form above with one set for both services, given as views of the caller's texts: an
    // event reported again and again is packed for both without a copy when the services write
    // through one queue, and copied into parameters for the services otherwise.
    static void SendCustomEvent(std::string_view eventName, std::span<const AnalyticsParameterView> parameters);

    // The interface events (settings, language window, rate-app prompt, notifications, ads and
    // rewards screens), in analytics_helper_events.cpp:
    //   NotificationOpened "notification_click"; OfferwallClick "offerwall_click"; HelpClick
    //   "help_click"; TermsOfServiceClick "terms_of_service_click"; LanguageClick
    //   "language_click"; FreeGemsClick "free_gems_click" (none of them carries parameters);
    //   LanguageChange "language_change" "language"; RateApp_Dislike / _Like / _Later
    //   "rate_app" "click" = 0 / 1 / 2.
    static void NotificationOpened();
    static void OfferwallClick();
    static void HelpClick();
    static void TermsOfServiceClick();
    static void LanguageClick();
    static void LanguageChange(std::string_view language);
    static void FreeGemsClick();
    static void RateApp_Dislike();
    static void RateApp_Like();
    static void RateApp_Later();
    // The book events; "language" is the current interface language when the event is built:
    //   ChapterStartEvent / ChapterEndEvent  "chapter_start" / "chapter_end"  "book_id",
    //                                        "chapter_id", "language"
    //   SaveExtendedEvent  "save_extended"  "book_id", "chapter_id", "language",
    //                      "completed_chapters", "percent", "keys", "crystals" (integers)
    //   SendChooseFirstBook  "choose_first_book"  "book_id", "language"
    //   RestartChapter / RestartBook  "restart_chapter" / "restart_book"  "bookId",
    //                                 "lastChapterId", "lastPartId"
    //   LevelUp  the game-analytics service's level-up with the balances "keys" and "crystals"
    //            (logged as "SendLevelUp" when it fails)
    static void ChapterStartEvent(std::string_view bookId, std::string_view chapterId);
    static void ChapterEndEvent(std::string_view bookId, std::string_view chapterId);
    static void SaveExtendedEvent(std::string_view bookId, std::string_view chapterId, std::int64_t completedChapters,
                                  std::int64_t percent, std::int64_t keys, std::int64_t crystals);
    static void SendChooseFirstBook(std::string_view bookId);
    static void RestartChapter(std::string_view bookId, std::string_view lastChapterId, std::string_view lastPartId);
    static void RestartBook(std::string_view bookId, std::string_view lastChapterId, std::string_view lastPartId);
    static void LevelUp(std::int64_t level, std::int64_t keys, std::int64_t crystals);
    // Where the player is, for the balance and purchase events: "current_book" and, when the
    // player's save data holds that book, "current_chapter" and "current_part".
    struct PlayerPlace {
        std::string currentBook;
        bool hasSave = false;
        std::string currentChapter;
        std::string currentPart;
    };
    //   AccrualCrystalsAt  "accrual_crystals"  app: "amount", "accrual_type", "value" (the
    //                      amount); game: "amount", "accrual_type"; both then "current_book",
    //                      "language" and the place's chapter and part
    //   InAppPurchasesAt   the game-analytics payment (failure logged as "SendInAppPurchase"),
    //                      then "ingame_purchases" "purchaseId", "purchaseType", "purchaseAmount"
    //                      ("1"), "purchasePrice" (text), "purchaseCurrency", "current_book",
    //                      "language", chapter and part (failure logged as
    //                      "CustomSendInAppPurchase"); the currency is "keys" for the types
    //                      "chapter" and "restart_chapter", "crystals" for "outfit", "hair",
    //                      "option" and "photo"; any other type sends nothing.
    static void AccrualCrystalsAt(std::int64_t amount, std::string_view accrualType, const PlayerPlace& place);
    static void InAppPurchasesAt(std::string_view purchaseId, std::string_view purchaseType, std::int64_t purchasePrice,
                                 const PlayerPlace& place);

    static void AssetsStartLoading(std::string_view bookId, std::string_view chapterId);
    static void AssetsEndLoading(std::string_view bundle, double downloadingTime);
    static void AssetsLoadingError(std::string_view assetName);

    // The sign-in events (reported by start-up and the account flows):
    //   AuthorizationComplete    "authorization"     "social_type", "screen" (member names)
    //   SetInstallApp            the game-analytics user property "install_app" (an event of
    //                            that name with the installer's package name)
    //   SendAbStarterBookCohort  "ab_cohort" "cohort", game-analytics only, once per
    //                            installation (the stored setting "ab_starterbook")
    static void AuthorizationComplete(std::string_view socialType, std::string_view screen);
    static void SetInstallApp(std::string_view installerPackage);
    static void SendAbStarterBookCohort(std::string_view cohort, Platform::ISettingsStore& settings);

    // Back to the state of a fresh process: disabled, no services, no address, own detection.
    static void Reset();
};

}  // namespace Quillon::Game
