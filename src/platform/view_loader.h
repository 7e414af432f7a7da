#pragma once
// Screens as data: a view tree with its animation sets, read from resources/ui/<screen>.json.
// The format is described in docs/ui_layout.md.
//
// Reading is strict, since a layout is written by hand: an unknown key, a key that does not
// apply to the view's type, a value of the wrong kind or out of range, two siblings with one
// name, an animation or a state that does not exist, or a track aimed at a view that is not
// there, is an error. The error names the file and the JSON path of the offending value
// ("ui/messages.json: root.children[1].anchor_min: expected [x, y] ..."); nothing is built
// then, and nothing throws.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation_set.h"
#include "platform/view.h"

namespace Quillon::Core {
class JsonNode;
}

namespace Quillon::Platform {

// Animation sets shared across layout files (the common "appear"/"hide" of every popup),
// loaded once and handed to every load that may use them. A file's own sets take precedence.
class AnimationLibrary {
public:
    void Add(std::string name, std::shared_ptr<const AnimationSet> set);
    std::shared_ptr<const AnimationSet> Find(std::string_view name) const;
    std::size_t Size() const noexcept { return _sets.size(); }
    // Reads a file whose top level is {"animations": {...}} in the layout format and adds its
    // sets. Returns "" on success, else the error (and adds nothing).
    std::string LoadFile(const std::filesystem::path& file);
    std::string Load(std::string_view text, std::string_view fileName);

private:
    std::map<std::string, std::shared_ptr<const AnimationSet>, std::less<>> _sets;
};

struct ViewLoadResult {
    std::unique_ptr<View> root;
    std::string error;  // "" on success
    bool Ok() const noexcept { return root != nullptr; }
};

// Builds a view tree from layout text. `fileName` is only used in error texts; `defaultName`
// names the root when the file gives no "name".
ViewLoadResult ParseViewLayout(std::string_view text, std::string_view fileName, std::string_view defaultName,
                               const AnimationLibrary* library = nullptr);
// Reads and builds one layout file; the root is named after the file unless it says otherwise.
ViewLoadResult LoadViewFile(const std::filesystem::path& file, const AnimationLibrary* library = nullptr);
// Reads <resourcesRoot>/ui/<screen>.json. Screen names are letters, digits, "_" and "-" only
// (so a name can never leave the folder).
ViewLoadResult LoadScreen(const std::filesystem::path& resourcesRoot, std::string_view screen,
                          const AnimationLibrary* library = nullptr);

// Largest layout file read (a layout is a few kilobytes; anything near this is a mistake).
inline constexpr std::size_t kMaxLayoutFileBytes = 16u * 1024u * 1024u;

}  // namespace Quillon::Platform
