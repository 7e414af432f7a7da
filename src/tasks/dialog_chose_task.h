#pragma once
// A choice: a line with options. The hero's choice shows the line with its options on the hero's
// view and keeps taps locked, so the story goes on only through an option (chose_option.h).

#include "tasks/book_text.h"
#include "tasks/chose_option.h"
#include "tasks/emotion_type.h"
#include "tasks/task_base.h"

#include <optional>
#include <string>

namespace Quillon::Game {

class DialogChoseTask : public TaskBase {
public:
    void Execute() override = 0;

    BookText Text;
    ChoseOptionList Options;

protected:
    // Stores the looked-up text of the key.
    DialogChoseTask(TaskContextPtr context, Core::TaskType type, std::string_view textKey);
    // Leaves Text absent (the text checker's builder sets the raw key itself).
    explicit DialogChoseTask(Core::TaskType type);
};

class HeroDialogChoseTask final : public DialogChoseTask {
public:
    HeroDialogChoseTask(TaskContextPtr context, std::string_view textKey);
    // Without a context: such a choice is only read (the text checker), never run.
    HeroDialogChoseTask();
    void Execute() override;

    EmotionType Emotion = EmotionType::none;
};

}  // namespace Quillon::Game
