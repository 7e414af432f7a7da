/*
 * Finds the data folder, loads the notifications file from it and prints the listing on standard
 * output. Failures go to standard error with result 1, so redirected output holds nothing but the
 * listing.
 */
#include "app/launch/notifications_command.h"

#include <cstdio>
#include <string>

#include "app/notifications/local_notification.h"
#include "platform/services/data_folder.h"

namespace Quillon::App {

int ListNotificationsCommand(const QuillonOptions& options) {
    std::string error;
    std::optional<std::filesystem::path> folder;
    if (options.dataDir) folder = std::filesystem::path(*options.dataDir);
    else folder = Platform::DataFolder::Locate(std::nullopt, Platform::ProcessEnvironment(), &error);
    if (!folder) {
        std::fprintf(stderr, "quillon: --notifications: no data folder: %s\n", error.c_str());
        return 1;
    }
    const Game::LocalNotificationsFile file(*folder / Game::LocalNotificationsFile::kFileName);
    const Game::LocalNotificationsState state = file.Load(&error);
    // Load hands back a state even when it fails, so the error text alone decides whether that
    // state may be printed.
    if (!error.empty()) {
        std::fprintf(stderr, "quillon: --notifications: %s\n", error.c_str());
        return 1;
    }
    std::fputs(Game::ListNotifications(state).c_str(), stdout);
    return 0;
}

}  // namespace Quillon::App
