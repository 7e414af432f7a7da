#pragma once
// The two analytics services the game reports to. The game-analytics service takes custom
// events with typed parameters; the app-analytics service takes named events with a list of
// parameters. AnalyticsHelper is their only caller; a service may throw, and the helper catches
// and logs it so that no report ever fails the game.

#include <string_view>

#include "services/analytics_parameters.h"

namespace Quillon::Game {

class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;
    // A custom event with its parameters.
    virtual void SendCustomEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    // A custom event that carries nothing but its name.
    virtual void SendCustomEvent(std::string_view eventName) = 0;
};

class IAppAnalyticsService {
public:
    virtual ~IAppAnalyticsService() = default;
    virtual void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
    virtual void LogEvent(std::string_view eventName) = 0;
};

}  // namespace Quillon::Game
