/*
 * Maps the version record to and from JSON under the same two keys, so Deserialize reads back what
 * Serialize writes; reading overwrites both fields, even when a key is missing.
 */
#include "bundles/info_version.h"

namespace Quillon::BooksBundlesSystem {

void InfoVersionJsonWorker::Deserialize(InfoVersionData& data, const Core::JsonNode& node) {
    data.CurrentVersion = node["current_version_android"].AsInt();
    data.Subfolder = node["subfolder"].AsString();
}

Core::JsonNode InfoVersionJsonWorker::Serialize(const InfoVersionData& data) {
    Core::JsonNode node = Core::JsonNode::Object();
    node.Set("current_version_android", data.CurrentVersion);
    node.Set("subfolder", data.Subfolder);
    return node;
}

}  // namespace Quillon::BooksBundlesSystem
