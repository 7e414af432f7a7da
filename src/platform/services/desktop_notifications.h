#pragma once
// The desktop's notification service: a notification is handed to `notify-send` (found on PATH,
// started without a shell, title and text as plain arguments), which posts it through the
// session's notification daemon over D-Bus. The service answers only when a session bus is
// there (DBUS_SESSION_BUS_ADDRESS is set) and notify-send is installed.

#include <string>
#include <string_view>

#include "platform/services/environment.h"

namespace Quillon::Platform {

class DesktopNotificationService {
public:
    explicit DesktopNotificationService(EnvironmentLookup environment = ProcessEnvironment(),
                                        std::string senderName = "notify-send");

    // Whether notifications can be posted on this desktop.
    bool Available() const;
    // Posts one; false (LastError says why) when it could not be handed over.
    bool Post(std::string_view appName, std::string_view title, std::string_view text);
    const std::string& LastError() const noexcept { return _lastError; }

private:
    EnvironmentLookup _environment;
    std::string _senderName;
    std::string _lastError;
};

}  // namespace Quillon::Platform
