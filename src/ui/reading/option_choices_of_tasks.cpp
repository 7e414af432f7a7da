/*
 * Copies a task's options into button choices in their order; null entries are skipped, so an
 * index here may differ from the one in the task's list.
 */
#include "ui/reading/option_choices_of_tasks.h"

#include "tasks/chose_option.h"

namespace Quillon::Game {

OptionChoices ToOptionChoices(const ChoseOptionList* options) {
    OptionChoices choices;
    if (options == nullptr) return choices;
    choices.reserve(options->size());
    for (const auto& option : *options) {
        if (!option) continue;
        choices.push_back(OptionChoice{option->ChoseId, option->Text.value_or(option->ChoseId), option->Action});
    }
    return choices;
}

}  // namespace Quillon::Game
