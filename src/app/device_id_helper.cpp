/*
 * Resolves the device id once and derives its MD5 from it, keeping both in one static cache. The
 * first request takes the id from the installed source, or else from the platform reader, and
 * later requests reuse it until the source is replaced or reset.
 */
#include "app/device_id_helper.h"

#include <optional>

#include "core/device_id_helper.h"
#include "core/game_logger.h"
#include "platform/services/data_folder.h"
#include "platform/services/device_id.h"

namespace Quillon::Game {

namespace {

struct Cache {
    DeviceIdHelper::DeviceIdSource source;
    std::optional<std::string> clearDeviceId;  // _clearDeviceId
    std::optional<std::string> md5DeviceId;    // _md5DeviceId
};

Cache& State() {
    static Cache cache;
    return cache;
}

std::string ReadPlatformDeviceId() {
    std::string error;
    const auto folder = Platform::DataFolder::Locate(std::nullopt, Platform::ProcessEnvironment(), &error);
    if (!folder) {
        // No home to keep a made-up id in: the machine id files alone, an id for this run otherwise.
        Core::GameLogger::LogWarning("DeviceIdHelper: no data folder for the device id: " + error);
    }
    Platform::DeviceIdSource source(folder.value_or(std::filesystem::path()));
    std::string id = source.GetDeviceId();
    // An error is only logged; the id is returned regardless.
    if (!source.LastError().empty()) Core::GameLogger::LogWarning("DeviceIdHelper: " + source.LastError());
    return id;
}

}  // namespace

std::string DeviceIdHelper::GetDeviceId() {
    Cache& cache = State();
    // The optional tells unread from read, so even an empty id is cached and not asked for again.
    if (!cache.clearDeviceId) cache.clearDeviceId = cache.source ? cache.source() : ReadPlatformDeviceId();
    return *cache.clearDeviceId;
}

std::string DeviceIdHelper::GetDeviceIdMd5() {
    Cache& cache = State();
    if (!cache.md5DeviceId) cache.md5DeviceId = ComputeMd5Hash(GetDeviceId());
    return *cache.md5DeviceId;
}

std::string DeviceIdHelper::ComputeMd5Hash(std::string_view rawData) { return Core::DeviceIdHelper::ComputeMd5Hash(rawData); }

void DeviceIdHelper::SetDeviceIdSource(DeviceIdSource source) {
    Cache& cache = State();
    cache.source = std::move(source);
    // Both values go together: the MD5 derives from the id, and a leftover one would belong to the
    // old source.
    cache.clearDeviceId.reset();
    cache.md5DeviceId.reset();
}

void DeviceIdHelper::Reset() { SetDeviceIdSource(nullptr); }

}  // namespace Quillon::Game
