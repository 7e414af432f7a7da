#pragma once
// The content server half of quillon-server: files of the content folder by their path
// ("/info_version.json", "/android/bundles_list.json", "/android/<bundle>"), nothing else.
// A path that would leave the folder (.., a link pointing out), a hidden name, a directory or a
// missing file is answered 404; there are no directory listings.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Server {

class StaticContent {
public:
    // `root` must be an existing folder.
    explicit StaticContent(const std::filesystem::path& root);

    // The file a decoded request path names, or nothing when it must not be served.
    std::optional<std::filesystem::path> Resolve(std::string_view requestPath) const;
    // The content type by file ending.
    static std::string ContentType(const std::filesystem::path& file);

    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;  // canonical
};

}  // namespace Quillon::Server
