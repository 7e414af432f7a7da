#pragma once
// The two analytics services the game reports to. The game-analytics service takes custom
// events with typed parameters; the app-analytics service takes named events with a list of
// parameters. AnalyticsHelper is their only caller; a service may throw, and the helper catches
// and logs it so that no report ever fails the game.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/analytics_parameters.h"

namespace Quillon::Game {

class IAppAnalyticsService;

// Takes an event that both services hear with the same parameters in one step, for services
// that write through one queue (the file services of one data folder).
class IAnalyticsPairWriter {
public:
    virtual ~IAnalyticsPairWriter() = default;
    // False when it cannot take the event for both now (nothing was sent; each service is then
    // given the event on its own).
    virtual bool SendToBoth(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    virtual bool SendToBoth(std::string_view eventName, std::span<const AnalyticsParameterView> parameters) = 0;
};

class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;
    // A custom event with its parameters.
    virtual void SendCustomEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    // A custom event that carries nothing but its name.
    virtual void SendCustomEvent(std::string_view eventName) = 0;

    // A progression level-up with the player's resource balances. A service without its own
    // progression records it as the custom event "level_up" ("level", "keys", "crystals").
    virtual void SendLevelUp(std::int64_t level, std::int64_t keys, std::int64_t crystals) {
        AnalyticsParameters parameters;
        parameters.Add("level", level).Add("keys", keys).Add("crystals", crystals);
        SendCustomEvent("level_up", parameters);
    }
    // A virtual-currency payment: `amount` items of `itemType` bought for `price` of `currency`.
    // A service without its own payments records it as the custom event
    // "virtual_currency_payment" ("item_id", "item_type", "amount", "price", "currency").
    virtual void SendVirtualCurrencyPayment(std::string_view itemId, std::string_view itemType, std::int64_t amount,
                                            std::int64_t price, std::string_view currency) {
        AnalyticsParameters parameters;
        parameters.Add("item_id", std::string(itemId))
            .Add("item_type", std::string(itemType))
            .Add("amount", amount)
            .Add("price", price)
            .Add("currency", std::string(currency));
        SendCustomEvent("virtual_currency_payment", parameters);
    }

    // The writer that gives an event to this service and `app` in one step, or nullptr (the
    // default) when each hears its events on its own. It stays valid while both services live.
    virtual IAnalyticsPairWriter* PairedWith(IAppAnalyticsService& app) {
        (void)app;
        return nullptr;
    }
};

class IAppAnalyticsService {
public:
    virtual ~IAppAnalyticsService() = default;
    virtual void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    virtual void LogEvent(std::string_view eventName) = 0;
};

}  // namespace Quillon::Game
