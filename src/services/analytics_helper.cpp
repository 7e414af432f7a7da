/*
 * Sends named events to a game and an app analytics service, and drops them while IsEnabled is
 * false. SetServices installs the two and asks whether they can write jointly; SendCustomEvent
 * then tries that joint write first when both get the same parameters, and falls back to separate
 * calls. Sending runs under Guarded, so a throwing service cannot break the game code that
 * reported the event. The services, the bundles address and the reachability source live in one
 * process-wide state until Reset.
 */
#include "services/analytics_helper.h"

#include "platform/services/settings_store.h"

#include <exception>

#include "core/game_logger.h"

namespace Quillon::Game {

bool AnalyticsHelper::IsEnabled = false;

namespace {

struct HelperState {
    std::shared_ptr<IGameAnalyticsService> gameAnalytics;
    std::shared_ptr<IAppAnalyticsService> appAnalytics;
    // Both services in one step when they write through one queue; owned by gameAnalytics.
    IAnalyticsPairWriter* pair = nullptr;
    std::string bundlesUrl;
    NetworkReachabilitySource reachability;
};

HelperState& State() {
    // Built on first use, so callers running during static initialisation find it ready.
    static HelperState state;
    return state;
}

NetworkReachability CurrentReachability() {
    const HelperState& state = State();
    return state.reachability ? state.reachability() : DetectNetworkReachability();
}

// Runs one service call; a failure is logged and goes no further.
template <class Call>
void Guarded(std::string_view eventName, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("SendCustomEvent: " + std::string(eventName), e);
    } catch (...) {
        Core::GameLogger::LogError("SendCustomEvent: " + std::string(eventName), std::string_view("unknown failure"));
    }
}

}  // namespace

void AnalyticsHelper::SetServices(std::shared_ptr<IGameAnalyticsService> gameAnalytics,
                                  std::shared_ptr<IAppAnalyticsService> appAnalytics) {
    HelperState& state = State();
    // Cleared first: the writer belongs to the old game service, and the assignment below may
    // destroy it.
    state.pair = nullptr;
    state.gameAnalytics = std::move(gameAnalytics);
    state.appAnalytics = std::move(appAnalytics);
    if (state.gameAnalytics && state.appAnalytics) state.pair = state.gameAnalytics->PairedWith(*state.appAnalytics);
}

std::shared_ptr<IGameAnalyticsService> AnalyticsHelper::GameAnalytics() { return State().gameAnalytics; }
std::shared_ptr<IAppAnalyticsService> AnalyticsHelper::AppAnalytics() { return State().appAnalytics; }

void AnalyticsHelper::SetBundlesUrl(std::string url) { State().bundlesUrl = std::move(url); }
const std::string& AnalyticsHelper::BundlesUrl() { return State().bundlesUrl; }

void AnalyticsHelper::SetNetworkReachabilitySource(NetworkReachabilitySource source) {
    State().reachability = std::move(source);
}

// eventParams goes to the game service and parameters to the app service. With both null, each
// gets the bare name; with only eventParams, or with empty parameters beside it, the app service
// hears nothing; with only parameters, the game service hears nothing.
void AnalyticsHelper::SendCustomEvent(std::string_view eventName, const AnalyticsParameters* eventParams,
                                      const AnalyticsParameters* parameters) {
    if (!IsEnabled) return;
    // The same parameters for both: one step when the services write through one queue (which
    // calls nothing of the game, so the services cannot be replaced under it).
    if (IAnalyticsPairWriter* pair = State().pair;
        pair != nullptr && eventParams == parameters && parameters != nullptr && !parameters->Empty()) {
        // Stays false when the writer declines or throws; the event then goes on to the separate
        // calls below.
        bool sent = false;
        Guarded(eventName, [&] { sent = pair->SendToBoth(eventName, *parameters); });
        if (sent) return;
    }
    // Copies, so that a service replaced from inside a call cannot vanish under it.
    const auto game = State().gameAnalytics;
    const auto app = State().appAnalytics;
    if (eventParams != nullptr) {
        if (game) Guarded(eventName, [&] { game->SendCustomEvent(eventName, *eventParams); });
        if (parameters != nullptr && !parameters->Empty() && app)
            Guarded(eventName, [&] { app->LogEvent(eventName, *parameters); });
    } else if (parameters == nullptr) {
        if (game) Guarded(eventName, [&] { game->SendCustomEvent(eventName); });
        if (app) Guarded(eventName, [&] { app->LogEvent(eventName); });
    } else if (app) {
        Guarded(eventName, [&] { app->LogEvent(eventName, *parameters); });
    }
}

void AnalyticsHelper::SendCustomEvent(std::string_view eventName, std::span<const AnalyticsParameterView> parameters) {
    if (!IsEnabled) return;
    if (IAnalyticsPairWriter* pair = State().pair; pair != nullptr && !parameters.empty()) {
        bool sent = false;
        Guarded(eventName, [&] { sent = pair->SendToBoth(eventName, parameters); });
        if (sent) return;
    }
    // Passing one object twice marks the parameters as the same for both services. An empty list
    // reaches only the game service, because empty parameters beside non-null eventParams skip the
    // app service.
    const AnalyticsParameters copied(parameters);
    SendCustomEvent(eventName, &copied, &copied);
}

void AnalyticsHelper::AssetsStartLoading(std::string_view bookId, std::string_view chapterId) {
    // Checked here as well as in SendCustomEvent, so that disabled analytics costs no string
    // copies.
    if (!IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId)).Add("chapter_id", std::string(chapterId));
    SendCustomEvent("assetsStartDownloading", &parameters, &parameters);
}

void AnalyticsHelper::AssetsEndLoading(std::string_view bundle, double downloadingTime) {
    if (!IsEnabled) return;
    AnalyticsParameters eventParams;
    eventParams.Add("bundle", std::string(bundle)).Add("downloadingTime", downloadingTime).Add("url", BundlesUrl());
    // Copied once the common fields are in, because the two services name a mobile network
    // differently: "cellular" for the game service, "carrier" for the app service. Being two
    // objects, they also take the separate calls rather than the joint write, even when their
    // contents are equal.
    AnalyticsParameters parameters = eventParams;
    switch (CurrentReachability()) {
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            eventParams.Add("network", "wi-fi");
            parameters.Add("network", "wi-fi");
            break;
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            eventParams.Add("network", "cellular");
            parameters.Add("network", "carrier");
            break;
        case NetworkReachability::NotReachable:
            break;
    }
    SendCustomEvent("assetsEndDownloading", &eventParams, &parameters);
}

void AnalyticsHelper::AssetsLoadingError(std::string_view assetName) {
    if (!IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("assetName", std::string(assetName));
    SendCustomEvent("assetsLoadingError", &parameters, &parameters);
}

void AnalyticsHelper::AuthorizationComplete(std::string_view socialType, std::string_view screen) {
    if (!IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("social_type", std::string(socialType));
    parameters.Add("screen", std::string(screen));
    SendCustomEvent("authorization", &parameters, &parameters);
}

void AnalyticsHelper::SetInstallApp(std::string_view installerPackage) {
    if (!IsEnabled) return;
    const auto game = State().gameAnalytics;
    if (!game) return;
    AnalyticsParameters parameters;
    parameters.Add("install_app", std::string(installerPackage));
    Guarded("install_app", [&] { game->SendCustomEvent("install_app", parameters); });
}

void AnalyticsHelper::SendAbStarterBookCohort(std::string_view cohort, Platform::ISettingsStore& settings) {
    // This test comes before the stored mark is read or written, so a start with analytics off
    // leaves the cohort still to be sent.
    if (!IsEnabled) return;
    if (settings.GetInt("ab_starterbook", 0) != 0) return;
    const auto game = State().gameAnalytics;
    if (game) {
        AnalyticsParameters parameters;
        parameters.Add("cohort", std::string(cohort));
        Guarded("ab_cohort", [&] { game->SendCustomEvent("ab_cohort", parameters); });
    }
    // The mark is written after the attempt; a stored 1 makes later calls return early.
    settings.SetInt("ab_starterbook", 1);
}

void AnalyticsHelper::Reset() {
    IsEnabled = false;
    // Replacing the whole state drops the joint writer together with the game service that owns
    // it.
    State() = HelperState{};
}

}  // namespace Quillon::Game
