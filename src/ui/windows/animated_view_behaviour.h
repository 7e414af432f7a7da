#pragma once
// A panel that opens and closes with named states of its animated container: "appear" on open,
// "hide" on close, and its content (`inner`, the container's child "inner") hidden once the
// close has had its time.
//
// - Open(): stops the panel's own waiting routines (a pending close among them), then
//   OpenActions(): shows `inner` if it is hidden and plays "appear".
// - Close(): when the container is on screen and no close is under way, plays "hide" and marks
//   the close as under way (`isClosingActive`); in every case, 0.5 s of game time later,
//   CloseActions(): clears the mark and hides `inner`. Two closes within 0.5 s play "hide" once
//   and hide the content twice, 0.5 s after each call.
// - ForcedClose(): hides `inner` at once (no animation, routines left alone).
// - Events the container's states report reach OnAnimationEvent of the panel.
//
// Open() also clears the closing mark: it stopped the close that would have cleared it, and a
// mark left on would keep every later Close() from playing "hide".

#include <string_view>

#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Game {

class AnimatedViewBehaviour : public Platform::SceneObject {
public:
    // Seconds from Close() to CloseActions().
    static constexpr double kCloseDelay = 0.5;

    // `container` carries the animator; its child "inner" is the content.
    AnimatedViewBehaviour(Platform::View& container, Platform::Scheduler& scheduler);
    ~AnimatedViewBehaviour() override;

    void Open();
    void Close();
    void ForcedClose();
    // Plays a state of the container's animator from its start; unknown names change nothing.
    void PlayAnimation(std::string_view animName);

    bool IsClosingActive() const noexcept { return isClosingActive; }
    Platform::View* Container() const noexcept { return _container.Get(); }
    Platform::View* Inner() const noexcept { return inner.Get(); }

protected:
    virtual void OpenActions();
    virtual void CloseActions();
    // A moment reported by the container's current state ("AppearAnimationEnd", ...).
    virtual void OnAnimationEvent(std::string_view eventName);
    void OnDestroy() override;

    RoutineGroup& Routines() noexcept { return _routines; }
    Platform::Scheduler& GetScheduler() const noexcept { return *_scheduler; }

    Platform::ViewRef inner;
    bool isClosingActive = false;

private:
    Platform::ViewRef _container;
    Platform::Scheduler* _scheduler;
    RoutineGroup _routines;
};

}  // namespace Quillon::Game
