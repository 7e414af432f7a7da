/*
 * Turns a request path into a real file below one root folder, or into nothing. Resolve first
 * refuses bad segments by their text, then follows links on disk and compares the result with
 * _root, which the constructor made canonical so that both have the same form. Nothing is cached
 * between calls.
 */
#include "server/static_content.h"

#include <algorithm>
#include <system_error>

namespace Quillon::Server {

namespace fs = std::filesystem;

StaticContent::StaticContent(const fs::path& root) : _root(fs::canonical(root)) {}

std::optional<fs::path> StaticContent::Resolve(std::string_view requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    std::string_view rest = requestPath.substr(1);
    if (rest.empty()) return std::nullopt;
    fs::path relative;
    std::size_t start = 0;
    // The <= lets a trailing slash yield a last empty segment: for "/android/" rest has size 8,
    // start reaches 8, and the path is refused.
    while (start <= rest.size()) {
        const std::size_t slash = rest.find('/', start);
        const std::string_view segment =
            rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Empty segments (//), ".", ".." and hidden names never name a served file.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        for (char c : segment)
            if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        relative /= fs::path(std::string(segment));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::error_code ec;
    const fs::path full = fs::canonical(_root / relative, ec);  // follows links: where the file really is
    if (ec) return std::nullopt;
    // Compares whole components, not characters: with root /srv/content, /srv/content2/a differs
    // at "content2" and is refused. The root itself leaves fullIt at the end.
    auto [rootEnd, fullIt] = std::mismatch(_root.begin(), _root.end(), full.begin(), full.end());
    if (rootEnd != _root.end() || fullIt == full.end()) return std::nullopt;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

// The match is case-sensitive, so ".PNG" gets the fallback type.
std::string StaticContent::ContentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".zip") return "application/zip";
    if (ext == ".png") return "image/png";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace Quillon::Server
