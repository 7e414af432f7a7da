#pragma once
// The book runner (`BookManager`) as the story tasks see it: handing over to the next task, the
// jumps, saves, completion and rewards flow tasks ask for, sounds, the hero's name, the book's
// texts (looked up when tasks are built) and the running chapter's configuration and look.
//
// Re-entrancy is part of the contract: a task that completes at once calls RunNextTaskAuto()
// from inside its Execute(), which runs the next task before the first returns.

#include "tasks/book_text.h"

#include "core/chapter_config.h"

#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Game {

class CustomizationState;

class IBookRunner {
public:
    virtual ~IBookRunner() = default;

    // ---- running
    virtual void RunNextTaskAuto() = 0;
    virtual void ChangeCurrentPart(std::string_view part) = 0;
    virtual void CompleteChapter() = 0;
    // Sends the save data to the game server; does not wait for the answer.
    virtual void Save() = 0;
    // Grants a reward; hands over once it is granted or was granted before. May throw, which the
    // reward task turns into a recovery.
    virtual void RewardPlayer(std::string_view id) = 0;

    // ---- sounds
    virtual void PlaySound(std::string_view id) = 0;
    virtual void StopHistorySounds() = 0;

    // ---- names and texts
    // The book text for a key; nothing when the table lacks it.
    virtual std::optional<std::string> GetLocaledText(std::string_view key) const = 0;
    // The same as a task keeps it; a runner whose table is shared answers with the table and the
    // text's index, any other with a copy of the text.
    virtual BookText LookUpBookText(std::string_view key) const { return BookText(GetLocaledText(key)); }
    // Replaces "PLAYER_NAME" in texts.
    virtual std::string CurrentHeroName() const = 0;
    // The configuration's default hero name, looked up in the book's texts.
    virtual std::string DefaultHeroName() const = 0;
    // Display names of narrator and tutorial lines.
    virtual std::string Narrator() const = 0;
    virtual std::string Tutorial() const = 0;
    // An empty name means the default hero name; the name also goes into the save data.
    virtual void SetHeroName(std::string_view heroName) = 0;

    // ---- the running chapter
    // Its configuration, or nullptr while no chapter is loaded.
    virtual const Core::ChapterConfig* StoryConfiguration() const = 0;
    // The hero's look, costs, ownership and styles over the runner's save data.
    virtual CustomizationState& Customization() = 0;
};

}  // namespace Quillon::Game
