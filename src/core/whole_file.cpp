#include "core/whole_file.h"

#include <fstream>

namespace Quillon::Core {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) bytes.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    // End of file sets failbit with eofbit; a read error sets badbit.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace Quillon::Core
