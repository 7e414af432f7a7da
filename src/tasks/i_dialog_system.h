#pragma once
// The reading screen as the story tasks see it: the operations of `DialogSystem` that dialog,
// choice, scene and flow tasks call. The tasks never touch views themselves; the reading screen
// implements this and binds itself to the task context while it exists.
//
// Strings are only borrowed for the call; an implementation keeps its own copies.

#include "tasks/actor_type.h"
#include "tasks/bg_anim_type.h"
#include "tasks/customize_type.h"
#include "tasks/emotion_type.h"
#include "tasks/html_color.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Game {

class ChoseOption;
using ChoseOptionList = std::vector<std::shared_ptr<ChoseOption>>;

class IDialogSystem {
public:
    virtual ~IDialogSystem() = default;

    // ---- lines and prompts
    // One line. `options` is nullptr for a line without choices; a choice passes its list (which
    // lives as long as the chapter's scenario), and taps then stay locked until an option runs.
    virtual void ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName,
                                std::string_view text, const ChoseOptionList* options) = 0;
    // The hero-name input; `action` runs when its confirm button is pressed.
    virtual void ShowNarratorInputDialog(std::string_view placeholder, std::string_view text,
                                         std::function<void()> action) = 0;
    // The text typed into the name input view.
    virtual std::string GetInputFieldData() const = 0;
    // An item picture (by resource path) with a caption; `action` runs when the view is closed.
    virtual void ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) = 0;
    // A story photo of the current book; `action` runs when the view is closed.
    virtual void ShowPhotoDialog(std::string_view photoId, std::function<void()> action) = 0;
    // The wardrobe's step-by-step mode on a list of ids, starting at `customizeId`.
    virtual void ShowCustomize(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                               CustomizeType customizeType) = 0;
    // True when the last element shown is a character's line view (the hero's or another's).
    virtual bool IsLastDialogHeroText() const = 0;
    virtual void HideLastDialog() = 0;

    // ---- backgrounds
    virtual void ChangeBackground(std::string_view id, ColorRgba color, BgAnimType animType) = 0;
    virtual void SetBackground(std::string_view id) = 0;
    virtual void PlayBgAnimation(std::string_view anim) = 0;

    // ---- the hero's figure
    // Re-applies the hero's current head and outfit.
    virtual void ApplyHeroState() = 0;
    // Reloads the hero's character preset for the current character id.
    virtual void InitCharacterPresetForced() = 0;

    // ---- taps and controls
    virtual void LockClickPanel() = 0;
    // Lifts the lock 0.15 s later.
    virtual void UnlockClickPanel() = 0;
    // The wardrobe button is unusable while `lockOn`.
    virtual void LockWardrobe(bool lockOn) = 0;
};

}  // namespace Quillon::Game
