/*
 * Wraps getenv in a lookup that answers an owned copy of the value.
 */
#include "platform/services/environment.h"

#include <cstdlib>

namespace Quillon::Platform {

EnvironmentLookup ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminating NUL, which a view may lack.
        const std::string key(name);
        const char* value = std::getenv(key.c_str());
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

}  // namespace Quillon::Platform
