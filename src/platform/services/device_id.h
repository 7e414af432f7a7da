#pragma once
// The platform's stable device identifier, which the game hashes (MD5) before sending it anywhere.
//
// Source: the operating system's machine id (/etc/machine-id, else /var/lib/dbus/machine-id), which
// stays the same for the life of the installation; on a system without one, a random 128-bit id made
// on first use and kept in the data folder as "device_id", so that it too stays the same across runs.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Platform {

class DeviceIdSource {
public:
    static constexpr std::string_view kStoredFileName = "device_id";

    static std::vector<std::filesystem::path> DefaultMachineIdFiles();

    // `dataFolder`: where the made-up id is kept (made when missing). `machineIdFiles`: tried in order.
    explicit DeviceIdSource(std::filesystem::path dataFolder,
                            std::vector<std::filesystem::path> machineIdFiles = DefaultMachineIdFiles());

    // The id: 32 lower-case hexadecimal digits. Read once, then the same answer for the run. When the
    // made-up id cannot be stored, it still serves this run and LastError() says why.
    const std::string& GetDeviceId();

    // Where the answer came from: a machine id file, or the stored (or newly made) id file.
    const std::filesystem::path& Source() const noexcept { return _source; }
    const std::string& LastError() const noexcept { return _lastError; }

    // A machine id as the files hold it: 32 hexadecimal digits, not all zero, surrounded by white
    // space at most. Answers the lower-case digits, or "" for anything else ("uninitialized", empty).
    static std::string NormalizeMachineId(std::string_view content);

private:
    std::string Resolve();

    std::filesystem::path _dataFolder;
    std::vector<std::filesystem::path> _machineIdFiles;
    std::filesystem::path _source;
    std::string _deviceId;
    std::string _lastError;
};

}  // namespace Quillon::Platform
