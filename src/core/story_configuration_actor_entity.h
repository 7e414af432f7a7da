#pragma once
// One of a book's other characters ("actors" of the book configuration).

#include <string>

namespace Quillon::Core {

struct StoryConfigurationActorEntity {
    std::string Name;             // text key of the actor's display name
    std::string CharacterPreset;  // path of the actor's character preset

    friend bool operator==(const StoryConfigurationActorEntity&, const StoryConfigurationActorEntity&) = default;
};

}  // namespace Quillon::Core
