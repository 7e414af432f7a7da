#pragma once
// The save-data object of one book as the server stores and sends it. The server holds it as the
// client's own StorySaveDataEntity, read and written by StorySaveDataParser (absent or mistyped
// keys give "", 0 or false; a chapter listed twice is one entry; the fourteen keys in the client's
// order), so the two sides cannot drift apart.

#include <cstddef>
#include <string>

#include "core/json.h"
#include "core/story_save_data_entity.h"

namespace Quillon::Server {

Core::StorySaveDataEntity ReadSaveData(const Core::JsonNode& json);
Core::JsonNode SaveDataJson(const Core::StorySaveDataEntity& data);
// The stored text of the save data: the same bytes as SaveDataJson(data).ToString(), written
// straight from the entity (the most frequent write of the server builds no tree for it).
std::string SaveDataText(const Core::StorySaveDataEntity& data);

// Removes every used option whose id contains `marker`; returns how many went.
std::size_t RemoveOptionsContaining(Core::StorySaveDataEntity& data, const std::string& marker);

}  // namespace Quillon::Server
