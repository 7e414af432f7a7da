#pragma once
// A horizontally snapping list of panels: the panels lie side by side in a content view, one
// panel width apart; the carousel shows one panel in the middle of its viewport. The content
// follows a drag; on release it snaps to the next or previous panel when the pointer travelled
// a swipe's distance that way, otherwise to the panel nearest the middle. Snapping glides over a
// few frames of game time (SnapTo(…, false) jumps).
//
// Every change of the target panel is reported to the listener, whether a drag, a swipe or
// SnapTo caused it.

#include <functional>
#include <memory>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/swipe_detector.h"
#include "platform/view.h"
#include "ui/windows/drag_handler.h"

namespace Quillon::Game {

class SnapCarousel final : public IDragHandler {
public:
    // Seconds a glide to the target takes at most (it slows as it arrives).
    static constexpr double kGlideSeconds = 0.3;

    // `viewport` takes the pointer (it must block raycasts); `content` holds the panels.
    SnapCarousel(Platform::View& viewport, Platform::View& content, Platform::Scheduler& scheduler, float panelSpacing);
    ~SnapCarousel() override;
    SnapCarousel(const SnapCarousel&) = delete;
    SnapCarousel& operator=(const SnapCarousel&) = delete;

    // Places the content's children as the panels, in order, and keeps the target in range.
    void LayoutPanels();
    std::size_t PanelCount() const;
    // Moves to a panel (clamped to the panels there are).
    void SnapTo(std::size_t index, bool animated = true);
    std::size_t TargetPanel() const noexcept { return _target; }
    // The content's offset: 0 shows panel 0, -spacing panel 1 …
    float Offset() const noexcept { return _offset; }
    bool IsGliding() const noexcept { return _glide.IsRunning(); }
    float PanelSpacing() const noexcept { return _spacing; }

    void SetOnTargetChanged(std::function<void(std::size_t target)> listener) { _onTargetChanged = std::move(listener); }

    void OnInitializePotentialDrag(const PointerDragData& data) override;
    void OnBeginDrag(const PointerDragData& data) override;
    void OnDrag(const PointerDragData& data) override;
    void OnEndDrag(const PointerDragData& data) override;

private:
    void SetTarget(std::size_t index);
    void ApplyOffset(float offset);
    void Glide();

    Platform::ViewRef _viewport;
    Platform::ViewRef _content;
    Platform::Scheduler& _scheduler;
    float _spacing;
    float _offset = 0;
    float _dragStartOffset = 0;
    std::size_t _target = 0;
    Platform::SwipeDetector _swipe;
    std::unique_ptr<DragGesture> _gesture;
    Platform::RoutineHandle _glide;
    std::function<void(std::size_t)> _onTargetChanged;
};

}  // namespace Quillon::Game
