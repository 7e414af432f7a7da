#pragma once
// Reading a file whole into memory: content files, bundle archives, layouts, catalogues.

#include <filesystem>
#include <optional>
#include <string>

namespace Quillon::Core {

// Every byte of the file; nothing when it cannot be opened or a read fails part way (a folder
// reads as nothing: its read fails).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace Quillon::Core
