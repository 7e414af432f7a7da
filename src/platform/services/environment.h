#pragma once
// Reading environment variables through a replaceable function, so that the services that depend on
// them (data folder, device language, the opener search on PATH) can be tested with a made-up
// environment instead of the process's own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Platform {

// Answers the value of a variable, or nothing when it is not set. A variable set to "" answers "".
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment (getenv).
EnvironmentLookup ProcessEnvironment();

}  // namespace Quillon::Platform
