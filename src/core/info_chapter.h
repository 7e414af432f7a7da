#pragma once
// A chapter entry of the book list: the chapter's files, its languages and what follows it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Core {

class InfoChapter {
public:
    std::int32_t Index = 0;  // ordinal in the book; stored only
    bool NeedBuy = false;    // must be unlocked for keys before it is played
    std::int32_t KeysPrice = 0;    // keys that unlock (or restart) a chapter that must be unlocked
    std::string DefaultBgImageId;  // background shown when the chapter starts from its beginning
    std::string DefaultSoundId;    // sound played when the chapter starts from its beginning
    std::string ConfigPath;        // resource path of the chapter configuration file
    std::string ScenarioPath;      // resource path of the scenario file
    std::vector<std::string> Localizations;  // language codes the chapter can be played in
    std::string NextChapter;       // the last chapter of a book names itself
    std::string BookConfigPath;    // resource path of the book configuration file

    // Whether this entry, stored under `ownId`, is its book's last chapter (it names itself next).
    bool IsLastChapter(std::string_view ownId) const { return NextChapter == ownId; }
    // Whether the chapter can be played in that language.
    bool HasLocalization(std::string_view language) const {
        for (const std::string& code : Localizations)
            if (code == language) return true;
        return false;
    }
};

}  // namespace Quillon::Core
