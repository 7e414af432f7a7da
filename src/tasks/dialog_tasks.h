#pragma once
// Lines spoken by the hero, another character, the narrator or the tutorial voice. Each hands
// its line to the reading screen and leaves the story waiting: the player's tap goes on.
//
// Texts are looked up when the task is built; an absent text (a key the book's table lacks) makes
// the task fail when it runs, except a tutorial line, which then shows without text. Running
// replaces "PLAYER_NAME" by the hero's current name and keeps the result, so a line run again in
// the same chapter start shows the name it showed the first time.

#include "tasks/book_text.h"
#include "tasks/emotion_type.h"
#include "tasks/task_base.h"

#include <optional>
#include <string>

namespace Quillon::Game {

class HeroDialogTask final : public TaskBase {
public:
    HeroDialogTask(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    BookText Text;
    EmotionType Emotion = EmotionType::none;
};

class NarratorDialogTask final : public TaskBase {
public:
    NarratorDialogTask(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    BookText Text;
};

class TutorialDialogTask final : public TaskBase {
public:
    TutorialDialogTask(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    BookText Text;
};

class OtherHeroDialog final : public TaskBase {
public:
    OtherHeroDialog(TaskContextPtr context, std::string_view textKey);
    void Execute() override;

    BookText Text;
    // Actor id of the book configuration's "actors"; the reading screen resolves the display
    // name and the figure from it.
    std::string HeroId;
    EmotionType Emotion = EmotionType::none;
};

// The text with the placeholder replaced and stored back; TaskFailure for an absent text.
std::string_view SubstituteHeroName(BookText& text, IBookRunner& runner, std::string_view taskName);

}  // namespace Quillon::Game
