/*
 * Holds two asset sources for the whole process and looks names up in them, downloaded content
 * before built-in resources. One mutex guards just the two pointers: a lookup copies a pointer out
 * and searches after the lock is released. A source that is not set is skipped.
 */
#include "core/object_loader.h"

#include <mutex>

namespace Quillon::Core {

namespace {

struct Providers {
    std::mutex mutex;
    std::shared_ptr<IAssetProvider> downloaded;
    std::shared_ptr<IAssetProvider> builtIn;
};

Providers& State() {
    static Providers providers;
    return providers;
}

}  // namespace

void ObjectLoader::SetDownloadedAssets(std::shared_ptr<IAssetProvider> provider) {
    std::lock_guard lock(State().mutex);
    State().downloaded = std::move(provider);
}

void ObjectLoader::SetBuiltInResources(std::shared_ptr<IAssetProvider> provider) {
    std::lock_guard lock(State().mutex);
    State().builtIn = std::move(provider);
}

std::shared_ptr<IAssetProvider> ObjectLoader::DownloadedAssets() {
    std::lock_guard lock(State().mutex);
    return State().downloaded;
}

std::shared_ptr<IAssetProvider> ObjectLoader::BuiltInResources() {
    std::lock_guard lock(State().mutex);
    return State().builtIn;
}

std::string ObjectLoader::ToLower(std::string_view text) {
    std::string out(text);
    // Only A to Z change, whatever the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<AssetData> ObjectLoader::Find(std::string_view fullAssetName, AssetKind kind) {
    // The copied pointer keeps the provider alive through the search, even if another thread
    // replaces it meanwhile.
    if (auto downloaded = DownloadedAssets()) {
        if (auto data = downloaded->FindAsset(ToLower(fullAssetName), kind)) return data;
    }
    if (auto builtIn = BuiltInResources()) return builtIn->FindAsset(fullAssetName, kind);
    return std::nullopt;
}

}  // namespace Quillon::Core
