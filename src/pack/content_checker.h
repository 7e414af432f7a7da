#pragma once
// The checks the packer runs before it writes anything. Every JSON file must parse; then the book
// list, the game configuration, each book configuration, chapter configuration, scenario and
// character preset are read, and every id and asset path they use must point at something:
//
// - a chapter's "config", "scenario" and "book_config", the paths in a book configuration
//   (backgrounds, images, sounds, character presets, wardrobe backgrounds), the book's text tables
//   for each language the chapter offers: assets packed with that chapter (the book's files or the
//   chapter's own);
// - a book's banner, icons and preloader pictures: assets of the start-up batch (books_icons);
//   its photos: photo assets;
// - a scenario task's background, sound, image, actor, character, reward, photo, customize set,
//   outfit and head ids: entries of the book configuration (and of the hero presets, which must
//   dress every outfit and head the book uses); a goto_part: a part of the same scenario; its
//   "task", "emotion" and "type": member names;
// - a preset's pictures: files of its folder (docs/character_preset.md);
// - the way through each scenario (pack/scenario_flow.h): parts no reader reaches and tasks that
//   never run (warnings), a chapter that cannot end and jump loops with nothing to read (errors),
//   choices whose every option is priced (a warning: a reader without crystals is stuck);
// - texts: every key a chapter looks up (its tasks, the narrator's and actors' names, the default
//   hero name) in each language the chapter offers (errors); keys one language of a book has and
//   another lacks, and keys nothing uses (warnings); texts longer than kLongestText (errors);
// - prices and rewards written as something else than a number (the game reads them as 0).
//
// Problems name the file and the JSON path. Assets may also be built-in resources of the client
// when a resources folder is given.

#include "core/json.h"
#include "pack/content_sources.h"
#include "pack/pack_diagnostics.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace Quillon::Pack {

struct CheckedContent {
    // Every parsed JSON asset, by asset path.
    std::map<std::string, Core::JsonNode, std::less<>> documents;
    Core::JsonNode storiesList;
    Core::JsonNode config;
    std::optional<Core::JsonNode> serverSettings;  // game/server.json
    // For each character preset: the entries its bundle holds (preset.json and the pictures its
    // manifest names).
    std::map<std::string, std::set<std::string>, std::less<>> presetEntries;
    // For each book: its book configuration documents' asset paths, in chapter order, each once.
    std::map<std::string, std::vector<std::string>, std::less<>> bookConfigs;
};

// Parses a JSON file; on failure an error naming the file, line and column.
std::optional<Core::JsonNode> ParseJsonFile(const std::filesystem::path& path, const std::string& label,
                                            PackDiagnostics& diagnostics);

// Which part of the content to check: everything, one book, or one chapter of it (a book's
// files are then checked as that chapter uses them).
struct CheckScope {
    std::string book;
    std::string chapter;
};

// The longest text value the game shows whole, in bytes; longer ones are cut when they load.
inline constexpr std::size_t kLongestText = 16 * 1024;

// Runs every check. builtInResources: the client's resources folder, or empty for none.
CheckedContent CheckContent(const ContentSources& sources, const Core::JsonNode& storiesList,
                            const std::filesystem::path& builtInResources, PackDiagnostics& diagnostics,
                            const CheckScope& scope = {});

}  // namespace Quillon::Pack
