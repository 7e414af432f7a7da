#pragma once
// One choice of a hero line as the choice buttons read it: the option's id (for its ownership and
// price), its label (already localized; "PLAYER_NAME" is replaced when the button is set up) and
// the action a pick runs (which pays for a priced option and runs the branch).

#include <functional>
#include <string>
#include <vector>

namespace Quillon::Game {

struct OptionChoice {
    std::string ChoseId;
    std::string Text;
    std::function<void()> Action;
};

using OptionChoices = std::vector<OptionChoice>;

}  // namespace Quillon::Game
