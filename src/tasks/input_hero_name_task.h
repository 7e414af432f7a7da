#pragma once
// The prompt in which the player names the hero: the default hero name stands as placeholder;
// confirming sets the hero name (an empty entry gives the default) and hands over.

#include "tasks/book_text.h"
#include "tasks/task_base.h"

#include <optional>
#include <string>

namespace Quillon::Game {

class InputHeroNameTask final : public TaskBase {
public:
    InputHeroNameTask(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    BookText Text;  // the prompt
};

}  // namespace Quillon::Game
