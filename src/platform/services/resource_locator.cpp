/*
 * Turns resource names into files under one root folder and reads them whole. Find chooses the
 * root, from the override or the first candidate that is a folder; after that both readers go
 * through PathOf, so the check that a name stays inside the root applies to them too. An empty
 * root means nothing was found, and ResolveInside refuses it.
 */
#include "platform/services/resource_locator.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/services/relative_path.h"

#ifndef QUILLON_SOURCE_RESOURCES_DIR
#define QUILLON_SOURCE_RESOURCES_DIR ""
#endif

namespace Quillon::Platform {
namespace {

template <typename Container>
std::optional<Container> ReadWhole(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    Container content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace

std::vector<std::filesystem::path> ResourceLocator::Candidates(const std::filesystem::path& exeFolder) {
    std::vector<std::filesystem::path> places;
    if (!exeFolder.empty()) {
        // Normalized as text, without touching the disk: "/opt/game/bin" gives
        // "/opt/game/resources".
        places.push_back((exeFolder / ".." / "resources").lexically_normal());
        places.push_back((exeFolder / "resources").lexically_normal());
    }
    const std::string_view source = QUILLON_SOURCE_RESOURCES_DIR;
    if (!source.empty()) {
        places.emplace_back(std::string(source));
    }
    return places;
}

std::optional<std::filesystem::path> ResourceLocator::ExecutableFolder() {
    std::error_code ec;
    // The link names the running binary itself, so the result does not depend on the working
    // directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return std::nullopt;
    }
    return exe.parent_path();
}

ResourceLocator ResourceLocator::Find(const std::optional<std::filesystem::path>& overridePath, std::string* error) {
    std::error_code ec;
    if (overridePath && !overridePath->empty()) {
        if (std::filesystem::is_directory(*overridePath, ec)) {
            // Made absolute so that a later change of working directory does not move the root.
            return ResourceLocator(std::filesystem::absolute(*overridePath, ec).lexically_normal());
        }
        if (error != nullptr) {
            *error = "the resources folder " + overridePath->string() + " is not a folder";
        }
        return ResourceLocator();
    }
    const auto exeFolder = ExecutableFolder();
    // An unknown binary folder becomes an empty path, for which Candidates leaves out the places
    // beside the binary.
    for (const auto& place : Candidates(exeFolder.value_or(std::filesystem::path()))) {
        if (std::filesystem::is_directory(place, ec)) {
            return ResourceLocator(place);
        }
    }
    if (error != nullptr) {
        *error = "no resources folder beside the binary nor in the source tree";
    }
    return ResourceLocator();
}

ResourceLocator::ResourceLocator(std::filesystem::path root) : _root(std::move(root)) {}

std::optional<std::filesystem::path> ResourceLocator::PathOf(std::string_view name) const {
    auto path = ResolveInside(_root, name);
    std::error_code ec;
    // A name that resolves to a folder reads as missing.
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> ResourceLocator::ReadText(std::string_view name) const {
    const auto path = PathOf(name);
    if (!path) {
        return std::nullopt;
    }
    return ReadWhole<std::string>(*path);
}

std::optional<std::vector<std::uint8_t>> ResourceLocator::ReadBytes(std::string_view name) const {
    const auto path = PathOf(name);
    if (!path) {
        return std::nullopt;
    }
    return ReadWhole<std::vector<std::uint8_t>>(*path);
}

}  // namespace Quillon::Platform
