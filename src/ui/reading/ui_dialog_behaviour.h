#pragma once
// The text view of the reading screen: one line in a message panel that grows with the text, the
// words typed in on the fixed tick. The narrator and tutorial lines use it as it is; the hero and
// the other characters use HeroUiDialogBehaviour, which adds a figure, an emotion icon and choices.
//
// Layout (resources/ui/reading_*_dialog.json), paths from the view's root:
//   ""                       the animated container: "appear" (reports AppearAnimationTextStartShowing,
//                            then AppearAnimationEnd), "idle", "hide" (reports HideAnimationEnd),
//                            "hidden_idle"
//   "fullscreen_click"       the full-screen tap target (calls the dialog system's Click())
//   "message"                the message panel; its size is (width offset, height)
//   "message/message_text"   the message, rich text
//   "message/name_plate"     optional; holds "actor_name", shown while the name is not empty
//
// A line: ShowDialogText sizes the panel for the text (110 for up to 2 lines, 75 more a line up
// to 8 lines, 635 from 9 lines) and opens the view. A view that is not shown plays "appear" and
// starts the text at AppearAnimationTextStartShowing; a shown view starts at once. Starting the
// text resizes the panel from its current size over 0.3 s, then types the words over 0.3 s, both
// stepping once per fixed tick, SpeedupAnimation() making the rest three times faster. The line is
// laid out once, when it is set in the message field: typing reveals the laid-out text word by
// word (TextView::SetShownCharacters), its markup styled from the first word on.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/geometry.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "ui/reading/i_dialog_element.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Platform {
class ButtonView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class UiDialogBehaviour : public IDialogElement {
public:
    static constexpr float MIN_MESSAGE_HEIGHT = 110.0f;
    static constexpr float LINE_HEIGHT = 75.0f;
    static constexpr int LINE_COUNT_DEFAULT = 2;
    static constexpr int MAX_LINE_COUNT_NORMAL = 9;
    // The largest panel: MIN_MESSAGE_HEIGHT + (MAX_LINE_COUNT_NORMAL - LINE_COUNT_DEFAULT) * LINE_HEIGHT.
    static constexpr float MAX_MESSAGE_HEIGHT = 635.0f;
    // Seconds of the resize and of the typing, at speed 1.
    static constexpr double kResizeTime = 0.3;
    static constexpr double kTypingTime = 0.3;
    // Texts shorter than this many characters are shown whole at once.
    static constexpr std::size_t kTypingMinLength = 15;
    static constexpr float kSpeedupFactor = 3.0f;

    UiDialogBehaviour(Platform::View& root, Platform::Scheduler& scheduler, ReadingViewServices services);
    ~UiDialogBehaviour() override;
    UiDialogBehaviour(const UiDialogBehaviour&) = delete;
    UiDialogBehaviour& operator=(const UiDialogBehaviour&) = delete;

    // Shows a line; an empty name keeps the name shown.
    void ShowDialogText(std::string_view text, std::string_view actorName);
    void Open() override;
    void Close() override;
    // The running resize and typing go three times faster (until the next Open()).
    void SpeedupAnimation() noexcept { _speedFactor = kSpeedupFactor; }

    // Shown: "appear" played and no Close() since.
    bool IsActive() const noexcept { return _isActive; }
    // The current text is typed out completely (true before the first line).
    bool IsCompleted() const noexcept { return _isCompleted; }
    // What the dialog system asks before a tap advances the story.
    bool IsUiAnimationComplete() const noexcept { return _isCompleted; }
    float SpeedFactor() const noexcept { return _speedFactor; }
    // The target size of the panel (width offset, height) and the text being shown.
    Platform::Vec2 TargetWindowHeight() const noexcept { return _targetWindowHeight; }
    const std::string& Message() const noexcept { return _message; }

    // The panel height for a text that wraps to `lines` lines.
    static float HeightForLines(std::size_t lines) noexcept;
    // Words shown after `elapsed` of `time` (the fraction of the words, rounded half to even).
    static std::size_t TypedWordCount(Platform::Microseconds elapsed, Platform::Microseconds time,
                                      std::size_t wordCount) noexcept;

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::View* MessagePanel() const noexcept { return _messageObject.Get(); }
    Platform::TextView* MessageText() const noexcept;
    Platform::TextView* ActorNameText() const noexcept;
    Platform::ButtonView* FullscreenClick() const noexcept;
    // Paths the layout lacks (logged when the view was made).
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

protected:
    // Sizing: counts the lines of `text` in the message field and sets the target size.
    void Setup(std::string_view text);
    void SetActorName(std::string_view actorName);
    // Runs when the text is typed out; the hero view starts its choices first.
    virtual void OnTextShown();
    // A moment reported by the view's animated container.
    virtual void OnAnimationEvent(std::string_view eventName);
    void StopTextRoutines() noexcept;
    void PlayState(std::string_view state);
    void SetCompleted(bool completed) noexcept { _isCompleted = completed; }
    // Marks the view as not shown without hiding it: the next Open() plays "appear" again.
    void SetInactive() noexcept { _isActive = false; }
    void SetTargetHeight(float height) noexcept { _targetWindowHeight = Platform::Vec2{0.0f, height}; }
    Platform::Scheduler& GetScheduler() const noexcept { return *_scheduler; }
    const ReadingViewServices& Services() const noexcept { return _services; }
    void ShowFullscreenClick(bool show);

private:
    void StartShowing();
    // The panel grows or shrinks to the line's height, then the typing starts (RunTyping).
    void RunResize();
    bool ResizeStep();
    // The line is typed word by word, then OnTextShown().
    void RunTyping();
    bool TypingStep();
    Platform::Microseconds TickStep() const noexcept;

    // Where the running resize and typing are; one of each runs at a time (each starts by
    // stopping the last), so their steps keep nothing but the view.
    struct Resize {
        Platform::Vec2 start;
        Platform::Vec2 target;
        Platform::Microseconds time{0};
        Platform::Microseconds elapsed{0};
    };
    struct Typing {
        std::size_t words = 0;
        Platform::Microseconds time{0};
        Platform::Microseconds elapsed{0};
        std::size_t shown = 0;
        bool first = true;
    };

    Platform::ViewRef _root;
    Platform::ViewRef _messageObject;
    Platform::ViewRef _messageText;
    Platform::ViewRef _actorNameText;
    Platform::ViewRef _namePlate;
    Platform::ViewRef _fullscreenClick;
    Platform::Scheduler* _scheduler;
    ReadingViewServices _services;
    std::vector<std::string> _missing;

    float _speedFactor = 1.0f;
    Platform::Vec2 _targetWindowHeight{0.0f, MIN_MESSAGE_HEIGHT};
    std::string _message;
    bool _isActive = false;
    bool _isCompleted = true;
    Platform::RoutineHandle _resizeRoutine;
    Platform::RoutineHandle _typingRoutine;
    Resize _resize;
    Typing _typing;
};

}  // namespace Quillon::Game
