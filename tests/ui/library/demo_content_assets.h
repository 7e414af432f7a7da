#pragma once
// The demo content by asset paths, as the downloaded bundles hold it (docs/content_layout.md):
// the book list and game configuration ("stories_list", "config"), the books' icons
// ("icons/<book>/<file>"), photos ("<book>/photos/<id>") and story files ("stories/<book>/..."),
// read straight from the content source folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/assets.h"

namespace Quillon::Game::Testing {

namespace fs = std::filesystem;

// Asset paths as docs/content_layout.md names them, read from the content source folder.
class DemoContentAssets final : public Core::IAssetProvider {
public:
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        const fs::path content = fs::path(QUILLON_SOURCE_DIR) / "content";
        const std::string n(name);
        std::optional<fs::path> file;
        auto under = [&n](std::string_view prefix) { return n.rfind(prefix, 0) == 0; };
        if (n == "stories_list" || n == "config") {
            file = content / "game" / (n + ".json");
        } else if (under("icons/")) {
            const std::string rest = n.substr(6);
            const auto slash = rest.find('/');
            file = content / "books" / rest.substr(0, slash) / "icons" / (rest.substr(slash + 1) + ".png");
        } else if (n.find("/photos/") != std::string::npos) {
            const auto slash = n.find('/');
            file = content / "books" / n.substr(0, slash) / "photos" / (n.substr(n.rfind('/') + 1) + ".png");
        } else if (under("stories/")) {
            const std::string rest = n.substr(8);
            file = content / "books" / (rest + (kind == Core::AssetKind::Text ? ".json" : ".png"));
        }
        if (!file || !fs::is_regular_file(*file)) return std::nullopt;
        return Core::FolderAssetProvider(file->parent_path().string()).FindAsset(file->stem().string(), kind);
    }
};

}  // namespace Quillon::Game::Testing
