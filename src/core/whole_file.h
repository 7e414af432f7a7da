#pragma once
// Reading a file whole into memory: content files, bundle archives, layouts, catalogues.

#include <filesystem>
#include <optional>
#include <string>

namespace Quillon::Core {

// Every byte of the file; nothing when it cannot be opened or a read fails part way. Callers
// that care check first that `path` names a regular file (a folder may read as empty).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace Quillon::Core
