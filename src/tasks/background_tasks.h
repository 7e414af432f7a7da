#pragma once
// Backgrounds and their animations.
// - set_bg shows a background at once and hands over at once.
// - change_bg locks taps and changes the background with a dissolve or through its colour
//   (the reading screen starts the change 0.1 s later); the story goes on 2.1 s later.
// - play_animation locks taps, hides the last line and plays a named state of the background
//   view; the story goes on 1 s later.

#include "tasks/bg_anim_type.h"
#include "tasks/html_color.h"
#include "tasks/task_base.h"

#include <memory>
#include <string>

namespace Quillon::Game {

// Seconds of game time before the next task, counted from the task's start.
inline constexpr double kChangeBgHandOverSeconds = 2.1;
inline constexpr double kPlayAnimationHandOverSeconds = 1.0;

class SetBgTask final : public TaskBase {
public:
    explicit SetBgTask(TaskContextPtr context);
    void Execute() override;

    std::string Image;  // key of the book configuration's "backgrounds"
};

class ChangeBgTask final : public TaskBase {
public:
    explicit ChangeBgTask(TaskContextPtr context);
    void Execute() override;

    // The set_bg the runner puts in this task's place in an opening part of a chapter, where
    // backgrounds show without transition or delay: the same image, kind set_bg.
    std::shared_ptr<SetBgTask> MakeSetBgTask() const;

    std::string Image;
    BgAnimType AnimType = BgAnimType::none;
    ColorRgba Color = ColorRgba::OpaqueBlack();
};

class PlayAnimationTask final : public TaskBase {
public:
    explicit PlayAnimationTask(TaskContextPtr context);
    void Execute() override;

    std::string Animation;  // name of an animation state of the background view
};

}  // namespace Quillon::Game
