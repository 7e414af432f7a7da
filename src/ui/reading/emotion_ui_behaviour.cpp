/*
 * Swaps an emotion's picture either at once or by a cross-fade that waits until the icon is shown.
 * Set records the target as the next emotion and picture; the current pair follows immediately on
 * the direct path, but only in the fade's completion callback on the other. Both paths share the
 * two layers, so Set stops pending work first.
 */
#include "ui/reading/emotion_ui_behaviour.h"

#include "platform/image_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ImageView;

EmotionUIBehaviour::EmotionUIBehaviour(Platform::View& root, Platform::Scheduler& scheduler)
    : _root(&root), _scheduler(&scheduler), _fade(scheduler, Platform::SecondsToMicroseconds(_animationSwapTime)) {
    ViewBinding views(root, "EmotionUIBehaviour");
    _topEmotion = views.Require<ImageView>("top_emotion");
    _bottomEmotion = views.Require<ImageView>("bottom_emotion");
    // The picture starts as neutral while the current emotion stays none; both map to the same
    // icon.
    _currentPicture = _neutral;
    ShowOnBothLayers(TopEmotion(), BottomEmotion(), _currentPicture);
}

// The waiting callback captures this, so it must not outlive the object.
EmotionUIBehaviour::~EmotionUIBehaviour() { _visibleWait.Stop(); }

ImageView* EmotionUIBehaviour::TopEmotion() const noexcept { return _topEmotion.GetAs<ImageView>(); }
ImageView* EmotionUIBehaviour::BottomEmotion() const noexcept { return _bottomEmotion.GetAs<ImageView>(); }

// The returned reference points into this object and is valid only as long as it lives.
const std::string& EmotionUIBehaviour::PictureOf(EmotionType emotionType) const noexcept {
    switch (emotionType) {
        case EmotionType::sad: return _sad;
        case EmotionType::happy: return _happy;
        case EmotionType::shocked: return _shoked;
        case EmotionType::angry: return _angry;
        case EmotionType::horny: return _horny;
        case EmotionType::suspicious: return _suspicious;
        case EmotionType::flirty: return _flirty;
        case EmotionType::surprised: return _surprised;
        default: return _neutral;
    }
}

void EmotionUIBehaviour::Set(EmotionType emotionType, bool isNeedChange) {
    // A new change replaces whatever change was still running or waiting.
    _fade.Stop();
    _visibleWait.Stop();
    _IsNeedChange = isNeedChange;
    _nextEmotion = emotionType;
    _nextPicture = PictureOf(emotionType);
    if (_IsNeedChange) {
        CrossFadeWhenShown();
        return;
    }
    ShowOnBothLayers(TopEmotion(), BottomEmotion(), _nextPicture);
    _currentEmotion = _nextEmotion;
    _currentPicture = _nextPicture;
}

void EmotionUIBehaviour::CrossFadeWhenShown() {
    WhenShown(*_scheduler, _root, _visibleWait, [this] {
        if (_IsNeedChange) StartCrossFade();
    });
}

void EmotionUIBehaviour::StartCrossFade() {
    // Cleared once the fade begins, so the flag means a change still waiting. After Set(happy,
    // false) then Set(sad, true), CurrentEmotion stays happy until the callback below runs.
    _IsNeedChange = false;
    _fade.Start(TopEmotion(), BottomEmotion(), _root.Get(), _currentPicture, _nextPicture, [this] {
        _currentEmotion = _nextEmotion;
        _currentPicture = _nextPicture;
    });
}

}  // namespace Quillon::Game
