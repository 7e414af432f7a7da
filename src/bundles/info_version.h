#pragma once
// The version document "info_version.json" at the root of the content server's bundle area: it
// tells whether the bundle list changed since it was stored.

#include "core/json.h"

#include <cstdint>
#include <string>

namespace Quillon::BooksBundlesSystem {

struct InfoVersionData {
    std::int32_t CurrentVersion = 0;  // "current_version_android": version of this platform's list
    std::string Subfolder;            // "subfolder": read and stored; nothing depends on it
};

struct InfoVersionJsonWorker {
    // Missing or mistyped keys read as 0 or ""; never fails.
    static void Deserialize(InfoVersionData& data, const Core::JsonNode& node);
    static Core::JsonNode Serialize(const InfoVersionData& data);
};

}  // namespace Quillon::BooksBundlesSystem
