#pragma once
// The device's identity as the game servers and services receive it: the MD5 form of the
// platform's stable device id. Both are read once and cached for the run.
//
// The id comes from the installed source; without one, from the operating system's machine id
// (or an id made once and kept in the data folder, see platform/services/device_id.h).

#include <functional>
#include <string>
#include <string_view>

namespace Quillon::Game {

class DeviceIdHelper {
public:
    // 32 lower-case hexadecimal digits: the MD5 digest of the UTF-8 bytes of GetDeviceId().
    static std::string GetDeviceIdMd5();
    // The platform's device id, read on first use.
    static std::string GetDeviceId();
    // MD5 of the UTF-8 bytes, as lower-case hex without separators.
    static std::string ComputeMd5Hash(std::string_view rawData);

    using DeviceIdSource = std::function<std::string()>;
    // Replaces where the id comes from and forgets the cached values (start-up, tests).
    static void SetDeviceIdSource(DeviceIdSource source);
    // Back to the default source, nothing cached.
    static void Reset();
};

}  // namespace Quillon::Game
