// The text view: sizing, opening and closing, the resize and typing routines.

#include "ui/reading/ui_dialog_behaviour.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_layout.h"
#include "platform/text_view.h"
#include "platform/utf8.h"
#include "platform/view_tree.h"
#include "tasks/i_currency_window.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::Microseconds;
using Platform::TextView;
using Platform::Vec2;
using Platform::View;

namespace {

// Leaves the distance squared, which saves a square root: RunResize compares it with 1e-10, so two
// sizes closer than 0.00001 count as equal.
float SquaredDistance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

// Finds the views by path, hooks up the animation events and the tap, then puts the view into its
// resting state. Both handlers capture `this`, so the destructor has to take them off again.
UiDialogBehaviour::UiDialogBehaviour(View& root, Platform::Scheduler& scheduler, ReadingViewServices services)
    : _root(&root), _scheduler(&scheduler), _services(std::move(services)) {
    ViewBinding views(root, "UiDialogBehaviour");
    _messageObject = views.Require<View>("message");
    _messageText = views.Require<TextView>("message/message_text");
    _fullscreenClick = views.Require<Platform::ButtonView>("fullscreen_click");
    _namePlate = views.Optional<View>("message/name_plate");
    _actorNameText = views.Optional<TextView>("message/name_plate/actor_name");
    _missing = views.Missing();

    if (Platform::Animator* animator = root.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) { OnAnimationEvent(name); });
    } else {
        Core::GameLogger::LogError(fmt::format("UiDialogBehaviour: \"{}\" has no animation", root.Path()));
    }
    if (auto* click = FullscreenClick()) {
        // The service is tested at each tap, not here, so a view bound without onScreenTap still
        // has a working button that does nothing.
        click->SetOnClick([this] {
            if (_services.onScreenTap) _services.onScreenTap();
        });
    }
    // A new view rests hidden with no name.
    PlayState("hidden_idle");
    SetActorName("");
    if (auto* text = MessageText()) text->SetText("");
}

// The routines and both handlers hold a bare `this`, so they are detached before the members go.
// The root and the button may already be gone, hence the null checks.
UiDialogBehaviour::~UiDialogBehaviour() {
    StopTextRoutines();
    if (View* root = _root.Get()) {
        if (Platform::Animator* animator = root->GetAnimator()) animator->SetEventHandler({});
    }
    if (auto* click = FullscreenClick()) click->RemoveAllOnClick();
}

TextView* UiDialogBehaviour::MessageText() const noexcept { return _messageText.GetAs<TextView>(); }
TextView* UiDialogBehaviour::ActorNameText() const noexcept { return _actorNameText.GetAs<TextView>(); }
Platform::ButtonView* UiDialogBehaviour::FullscreenClick() const noexcept {
    return _fullscreenClick.GetAs<Platform::ButtonView>();
}

// ---- lines

void UiDialogBehaviour::ShowDialogText(std::string_view text, std::string_view actorName) {
    _isCompleted = false;
    if (!_isActive) {
        if (View* panel = _messageObject.Get()) panel->SetSize(Vec2{panel->Size().x, MIN_MESSAGE_HEIGHT});
    }
    if (!actorName.empty()) SetActorName(actorName);
    Setup(text);
    Open();
}

// The plate follows the text read back from the name field, so it is hidden both for an empty name
// and when the layout has no name field.
void UiDialogBehaviour::SetActorName(std::string_view actorName) {
    if (auto* name = ActorNameText()) name->SetText(actorName);
    if (View* plate = _namePlate.Get()) {
        const auto* name = ActorNameText();
        plate->SetVisible(name != nullptr && !name->Text().empty());
    }
}

// The two early returns also keep the unsigned subtraction from wrapping below two lines. Five
// lines give 110 + 3 * 75 = 335, eight give 560, and nine or more give 635.
float UiDialogBehaviour::HeightForLines(std::size_t lines) noexcept {
    if (lines <= static_cast<std::size_t>(LINE_COUNT_DEFAULT)) return MIN_MESSAGE_HEIGHT;
    if (lines >= static_cast<std::size_t>(MAX_LINE_COUNT_NORMAL)) return MAX_MESSAGE_HEIGHT;
    return MIN_MESSAGE_HEIGHT + static_cast<float>(lines - LINE_COUNT_DEFAULT) * LINE_HEIGHT;
}

void UiDialogBehaviour::Setup(std::string_view text) {
    // A new line: whatever the last one still had running stops here, so its end can never mark
    // this line as typed.
    StopTextRoutines();
    // The line is laid out here, once, in the message field: the panel is sized by its lines and
    // the typing reveals it word by word without laying it out again.
    _message.assign(text);
    // Without a message field the count stays 0, which HeightForLines turns into the smallest
    // panel.
    std::size_t lines = 0;
    if (TextView* field = MessageText()) {
        field->SetText(_message);
        // Hides the new line until the typing reveals it; otherwise the whole text would show
        // while the panel still resizes.
        field->SetShownCharacters(0);
        lines = field->LineCount();
    }
    SetTargetHeight(HeightForLines(lines));
}

// Each line starts at normal speed, even if the last one was sped up. A hidden view only plays
// "appear" here; its text starts later, from OnAnimationEvent.
void UiDialogBehaviour::Open() {
    _speedFactor = 1.0f;
    if (_isActive) {
        StartShowing();
        return;
    }
    PlayState("appear");
    _isActive = true;
}

// Marks the line as completed even when it is cut short, so nothing waits for a typing that no
// longer runs. A second Close() does not play "hide" again, because _isActive is already false.
void UiDialogBehaviour::Close() {
    if (_services.currencyWindow) _services.currencyWindow->CrystalCurrencyShow(false);
    _speedFactor = 1.0f;
    _isCompleted = true;
    // A closed view types nothing more.
    StopTextRoutines();
    if (_isActive) {
        PlayState("hide");
        _isActive = false;
        ShowFullscreenClick(true);
    }
}

void UiDialogBehaviour::ShowFullscreenClick(bool show) {
    if (View* click = _fullscreenClick.Get()) click->SetVisible(show);
}

void UiDialogBehaviour::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AppearAnimationTextStartShowing") {
        StartShowing();
    } else if (eventName == "HideAnimationEnd") {
        // The panel shrinks only once the hide animation has ended, so the change of size is not
        // seen while the panel fades from the screen.
        if (View* panel = _messageObject.Get()) panel->SetSize(Vec2{panel->Size().x, MIN_MESSAGE_HEIGHT});
    }
    // "AppearAnimationEnd": nothing to do.
}

void UiDialogBehaviour::OnTextShown() { _isCompleted = true; }

// Can run again for the same line, from Open or from the animation event, so it hides the text and
// stops both routines before starting over with the resize.
void UiDialogBehaviour::StartShowing() {
    if (TextView* field = MessageText()) field->SetShownCharacters(0);
    StopTextRoutines();
    RunResize();
}

void UiDialogBehaviour::StopTextRoutines() noexcept {
    _resizeRoutine.Stop();
    _typingRoutine.Stop();
}

void UiDialogBehaviour::PlayState(std::string_view state) {
    View* root = _root.Get();
    Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    // A missing animator is passed over in silence, since the constructor has already logged it.
    // Only an unknown state is logged here.
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(fmt::format("UiDialogBehaviour: \"{}\" has no state \"{}\"", root->Path(), state));
    }
}

// Speed changes how much time a tick counts for, not how often the steps run. At factor 3 each
// tick adds three ticks of progress, so a speedup takes effect in the middle of a routine.
Microseconds UiDialogBehaviour::TickStep() const noexcept {
    return Microseconds{std::llround(static_cast<double>(Platform::Scheduler::kFixedTick.count()) * _speedFactor)};
}

// ---- routines

void UiDialogBehaviour::RunResize() {
    View* panel = _messageObject.Get();
    if (panel == nullptr) {
        RunTyping();
        return;
    }
    // At either limit the target takes the panel's current width offset, so only the height
    // changes. Between the limits the stored target is used whole, with the width offset 0 set by
    // SetTargetHeight.
    Vec2 target = _targetWindowHeight;
    if (target.y <= MIN_MESSAGE_HEIGHT) {
        target = Vec2{panel->Size().x, MIN_MESSAGE_HEIGHT};
    } else if (target.y >= MAX_MESSAGE_HEIGHT) {
        target = Vec2{panel->Size().x, MAX_MESSAGE_HEIGHT};
    }
    const Vec2 start = panel->Size();
    // With the size already right, the typing starts now instead of after 0.3 s of a resize that
    // moves nothing.
    if (SquaredDistance(start, target) < 1e-10f) {
        panel->SetSize(target);
        RunTyping();
        return;
    }
    _resize = Resize{start, target, Platform::SecondsToMicroseconds(kResizeTime), Microseconds{0}};
    // One step now (as a routine's first pass runs when it starts), then one a fixed tick.
    if (!ResizeStep()) return;
    _resizeRoutine = _scheduler->EveryFixedTick([this] { return ResizeStep(); });
}

bool UiDialogBehaviour::ResizeStep() {
    View* view = _messageObject.Get();
    if (view == nullptr) return false;
    // The end is tested before the time advances, so the last pass sets the exact target rather
    // than an interpolated size. It then hands over to the typing, and false ends this routine.
    if (_resize.elapsed >= _resize.time) {
        view->SetSize(_resize.target);
        RunTyping();
        return false;
    }
    // Linear progress: from 110 to 335, half the time gives t = 0.5 and a height of 222.5.
    const float t = std::clamp(static_cast<float>(_resize.elapsed.count()) / static_cast<float>(_resize.time.count()), 0.0f, 1.0f);
    view->SetSize(_resize.start + (_resize.target - _resize.start) * t);
    _resize.elapsed += TickStep();
    return true;
}

// With 300000 us in all, 100000 us of 5 words is 1 rest 200000; twice the rest exceeds 300000, so
// 2 words show. At 150000 us, 5 words make 2.5 and stay at 2, while 7 words make 3.5 and go up to
// 4.
std::size_t UiDialogBehaviour::TypedWordCount(Microseconds elapsed, Microseconds time, std::size_t wordCount) noexcept {
    if (time.count() <= 0 || elapsed >= time) return wordCount;
    if (elapsed.count() <= 0) return 0;
    // clamp(elapsed / time, 0, 1) * words, rounded to the nearest integer with halves to even,
    // in integers so that no tick lands on the wrong side of a half.
    const auto numerator = static_cast<unsigned long long>(elapsed.count()) * wordCount;
    const auto denominator = static_cast<unsigned long long>(time.count());
    std::size_t words = static_cast<std::size_t>(numerator / denominator);
    const unsigned long long twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (words % 2) == 1)) ++words;
    return std::min(words, wordCount);
}

void UiDialogBehaviour::RunTyping() {
    _typingRoutine.Stop();
    TextView* field = MessageText();
    // Without a field there is nothing to type, yet the line must still count as completed, or
    // IsUiAnimationComplete() would stay false.
    if (field == nullptr) {
        OnTextShown();
        return;
    }
    // Counts code points rather than bytes, so text in a non-Latin script is not taken for longer
    // than it is. Markup in the message counts too.
    if (Platform::CountCodePoints(_message) < kTypingMinLength) {
        field->SetShownCharacters(Platform::TextBlock::kAllCharacters);
        OnTextShown();
        return;
    }
    // The words of the laid-out line; each tick shows as many as the time says.
    _typing = Typing{field->Layout().WordCount(), Platform::SecondsToMicroseconds(kTypingTime), Microseconds{0}, 0, true};
    if (!TypingStep()) return;
    _typingRoutine = _scheduler->EveryFixedTick([this] { return TypingStep(); });
}

bool UiDialogBehaviour::TypingStep() {
    TextView* text = MessageText();
    if (text == nullptr) return false;
    if (_typing.elapsed >= _typing.time) {
        text->SetShownCharacters(Platform::TextBlock::kAllCharacters);
        OnTextShown();
        return false;
    }
    const std::size_t count = TypedWordCount(_typing.elapsed, _typing.time, _typing.words);
    // The field is touched only when the word count changes. `first` forces the opening pass
    // through, where count and shown are both 0.
    if (_typing.first || count != _typing.shown) {
        // No word yet shows no character (the layout need not be asked).
        text->SetShownCharacters(count == 0 ? 0 : text->Layout().CharactersOfWords(count));
        _typing.shown = count;
        _typing.first = false;
    }
    _typing.elapsed += TickStep();
    return true;
}

}  // namespace Quillon::Game
