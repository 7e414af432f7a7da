/*
 * Shows a spoken line for four kinds of speaker, all through one screen call with a null option
 * list. The text is looked up at construction; Execute then fills in the hero's name, logs and
 * shows the line. Three kinds share a helper that throws on absent text, while the tutorial line
 * does its own tolerant check.
 */
#include "tasks/dialog_tasks.h"

#include "tasks/task_failure.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

// The result is a view of the stored text, so use it before that text changes. With a hero named
// Ann, "Hi, PLAYER_NAME" is stored as "Hi, Ann", and a later rename finds no placeholder left.
std::string_view SubstituteHeroName(BookText& text, IBookRunner& runner, std::string_view taskName) {
    // Callers run this before they log or show anything, so a failed line leaves the screen
    // untouched.
    if (!text) throw TaskFailure(fmt::format("{}: the line has no text (its key is missing from the book's texts)", taskName));
    text.ReplacePlayerName(runner.CurrentHeroName());
    return *text;
}

HeroDialogTask::HeroDialogTask(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), TaskType::hero_dialog), Text(LookUpText(ContextPtr(), textKey)) {}

void HeroDialogTask::Execute() {
    TaskContext& context = Context();
    IBookRunner& runner = context.Runner();
    const std::string_view text = SubstituteHeroName(Text, runner, "HeroDialogTask");
    Core::GameLogger::Log("Execute HeroDialogTask");
    context.Dialog().ShowDialogText(ActorType::Hero, Emotion, runner.CurrentHeroName(), text, nullptr);
}

NarratorDialogTask::NarratorDialogTask(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), TaskType::narrator_dialog), Text(LookUpText(ContextPtr(), textKey)) {}

void NarratorDialogTask::Execute() {
    TaskContext& context = Context();
    IBookRunner& runner = context.Runner();
    const std::string_view text = SubstituteHeroName(Text, runner, "NarratorDialogTask");
    Core::GameLogger::Log("Execute NarratorDialogTask");
    context.Dialog().ShowDialogText(ActorType::Narrator, EmotionType::none, runner.Narrator(), text, nullptr);
}

TutorialDialogTask::TutorialDialogTask(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), TaskType::tutorial_dialog), Text(LookUpText(ContextPtr(), textKey)) {}

void TutorialDialogTask::Execute() {
    TaskContext& context = Context();
    IBookRunner& runner = context.Runner();
    // Text may be absent here, so it is tested before being dereferenced; value_or below then
    // supplies an empty string.
    if (Text && !(*Text).empty()) Text.ReplacePlayerName(runner.CurrentHeroName());
    Core::GameLogger::Log("Execute TutorialDialogTask");
    context.Dialog().ShowDialogText(ActorType::Tutorial, EmotionType::none, runner.Tutorial(), Text.value_or(""),
                                    nullptr);
}

OtherHeroDialog::OtherHeroDialog(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), TaskType::other_hero_dialog), Text(LookUpText(ContextPtr(), textKey)) {}

void OtherHeroDialog::Execute() {
    TaskContext& context = Context();
    // The placeholder takes the player's hero name, not the name of the character speaking.
    const std::string_view text = SubstituteHeroName(Text, context.Runner(), "OtherHeroDialog");
    Core::GameLogger::Log("Execute OtherHeroDialog");
    context.Dialog().ShowDialogText(ActorType::OtherHero, Emotion, HeroId, text, nullptr);
}

}  // namespace Quillon::Game
