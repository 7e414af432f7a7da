#pragma once
// The device's identity as the game sends it: the MD5 form of a device id.

#include <string>
#include <string_view>

namespace Quillon::Core {

class DeviceIdHelper {
public:
    // MD5 of the UTF-8 bytes of `rawData`, as 32 lower-case hexadecimal digits without separators.
    static std::string ComputeMd5Hash(std::string_view rawData);
};

}  // namespace Quillon::Core
