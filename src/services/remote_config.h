#pragma once
// The remote configuration: the values the game reads by key (RemoteConfigReader), their
// defaults, and the manager that starts the service and fetches the values.
//
// RemoteConfigManager (one per run, made by start-up) starts the service (Initialize: the
// dependency check answers on a later frame, then the defaults table is installed) and, once the
// player is known, fetches the values (UpdateUserInfo). This machine's remote-config service is
// the content server: the values are the JSON object "remote_config.json" at the content server's
// address (text values by key; numbers and switches are taken as their JSON text). The fetch
// keeps nothing cached. When it ends, successfully or not, the fetched values become active (a
// failed fetch keeps what was active), the game's hook runs (GameManager.ApplyABCohort), every
// default key is logged with its current value, and the caller's callback runs.
//
// Values read before the fetch completes are the defaults. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


namespace Quillon::Platform {
class HttpClient;
class Scheduler;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class RemoteConfigReader {
public:
    // The current value of a key; "" when the key has no value and no default.
    static std::string GetRemoteConfigString(std::string_view key);
    // "true" (any case) or a non-zero integer.
    static bool GetRemoteConfigBool(std::string_view key);
    // A decimal integer; 0 when it does not parse.
    static std::int64_t GetRemoteConfigInt(std::string_view key);
    // Invariant-culture number (white space around, a sign, thousands separators, a decimal
    // point, an exponent); 0 when it does not parse.
    static double GetRemoteConfigFloat(std::string_view key);

    static double ParseInvariantFloat(std::string_view text);

    // The active values (the manager sets them; tests may too). Reset forgets them and the defaults.
    static void SetDefaults(std::vector<std::pair<std::string, std::string>> defaults);
    static void Activate(const std::map<std::string, std::string>& fetched);
    static const std::vector<std::pair<std::string, std::string>>& Defaults();
    static void Reset();
};

class RemoteConfigManager {
public:
    struct Context {
        std::shared_ptr<Platform::HttpClient> http;
        Platform::Scheduler* scheduler = nullptr;
        std::string contentServerUrl;  // the base address "remote_config.json" is under
        std::string userId;            // the device id's MD5 form
        // GameManager.ApplyABCohort(isNewUser), once fetched values are active.
        std::function<void(bool isNewUser)> applyValues;
        // Sets a user property of the app-analytics service ("user_install_date", ...).
        std::function<void(std::string_view name, std::string_view value)> setUserProperty;
        // The current UTC time in seconds since 1970 (tests give a fixed one).
        std::function<std::int64_t()> nowUnixSeconds;
    };

    // The keys and defaults the game knows ("ab_new_starter_book" = "default", ...).
    static std::vector<std::pair<std::string, std::string>> DefaultValues();

    explicit RemoteConfigManager(Context context);

    void Initialize(std::function<void()> onEnd);
    void UpdateUserInfo(bool isNewUser, std::function<void()> callback);

    bool IsInitialized() const noexcept { return _initialized; }
    bool CollectionEnabled() const noexcept { return _collectionEnabled; }
    // Not filled by the game (shown by the settings window).
    const std::string& InstallationId() const noexcept { return _installationId; }
    // The user properties set so far, by name.
    const std::map<std::string, std::string>& UserProperties() const noexcept { return _userProperties; }
    const std::string& UserId() const noexcept { return _context.userId; }

private:
    void OnFetched(bool isNewUser, std::map<std::string, std::string> fetched, std::function<void()> callback);
    void SetUserProperty(const std::string& name, const std::string& value);

    Context _context;
    bool _initialized = false;
    bool _collectionEnabled = false;
    std::string _installationId;
    std::map<std::string, std::string> _userProperties;
};

}  // namespace Quillon::Game
