/*
 * Nothing about the desktop is remembered between posts: each one checks the session bus again,
 * looks the sender up on PATH again and starts it as a detached process. The outcome is kept in
 * _lastError, which a successful post empties.
 */
#include "platform/services/desktop_notifications.h"

#include <vector>

#include "platform/services/detached_process.h"

namespace Quillon::Platform {

DesktopNotificationService::DesktopNotificationService(EnvironmentLookup environment, std::string senderName)
    : _environment(std::move(environment)), _senderName(std::move(senderName)) {}

bool DesktopNotificationService::Available() const {
    const auto bus = _environment("DBUS_SESSION_BUS_ADDRESS");
    return bus && !bus->empty() && !FindProgramOnPath(_environment, _senderName).empty();
}

bool DesktopNotificationService::Post(std::string_view appName, std::string_view title, std::string_view text) {
    if (!Available()) {
        _lastError = "no desktop notification service (a session bus and " + _senderName + ")";
        return false;
    }
    const std::string sender = FindProgramOnPath(_environment, _senderName);
    // "--" ends the options: a title that starts with "-" stays a title.
    std::vector<std::string> arguments = {"--app-name=" + std::string(appName), "--", std::string(title),
                                          std::string(text)};
    // True means only that the sender was started. Its exit status is never collected here, so a
    // notification it fails to show still counts as posted.
    if (!StartDetached(sender, _senderName, arguments, &_lastError)) return false;
    _lastError.clear();
    return true;
}

}  // namespace Quillon::Platform
