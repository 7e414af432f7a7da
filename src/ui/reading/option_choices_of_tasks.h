#pragma once
// The choices of a hero choice task as the choice buttons read them. The action of each stays the
// option's own (it refers to its option weakly, so a button kept past the scenario does nothing).

#include "tasks/i_dialog_system.h"
#include "ui/reading/option_choice.h"

namespace Quillon::Game {

// nullptr or an empty list: no choices. An option whose label the book's texts lack shows its id.
OptionChoices ToOptionChoices(const ChoseOptionList* options);

}  // namespace Quillon::Game
