#pragma once
// The emotion icon of a character's line: one picture per emotion on two stacked layers, which
// cross-fade over 0.5 s when the emotion changes while the line's view is shown.
//
// Layout, under the icon's view: "bottom_emotion" and "top_emotion" (pictures; top drawn last).
// The pictures are built-in resources "sprites/reading/emotions/<emotion>"; `none`, `neutral` and
// any other value show the neutral one.
//
// Set(e, isNeedChange): with isNeedChange the icon cross-fades to e's picture (starting as soon as
// the icon is visible, if it is not yet); without it both layers show e's picture at once.

#include <memory>
#include <string>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "tasks/emotion_type.h"
#include "ui/reading/layer_cross_fade.h"

namespace Quillon::Platform {
class ImageView;
}

namespace Quillon::Game {

class EmotionUIBehaviour {
public:
    // Seconds of the icon's cross-fade.
    static constexpr double _animationSwapTime = 0.5;

    EmotionUIBehaviour(Platform::View& root, Platform::Scheduler& scheduler);
    ~EmotionUIBehaviour();
    EmotionUIBehaviour(const EmotionUIBehaviour&) = delete;
    EmotionUIBehaviour& operator=(const EmotionUIBehaviour&) = delete;

    void Set(EmotionType emotionType, bool isNeedChange);

    // The picture path of an emotion's icon.
    const std::string& PictureOf(EmotionType emotionType) const noexcept;
    EmotionType CurrentEmotion() const noexcept { return _currentEmotion; }
    const std::string& CurrentPicture() const noexcept { return _currentPicture; }
    bool IsNeedChange() const noexcept { return _IsNeedChange; }
    bool IsCrossFading() const noexcept { return _fade.IsRunning(); }

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::ImageView* TopEmotion() const noexcept;
    Platform::ImageView* BottomEmotion() const noexcept;

private:
    void StartCrossFade();
    // The cross-fade at once when the icon is shown, else once it is (if still wanted then).
    void CrossFadeWhenShown();

    // The icons, one per emotion.
    std::string _neutral = "sprites/reading/emotions/neutral";
    std::string _happy = "sprites/reading/emotions/happy";
    std::string _sad = "sprites/reading/emotions/sad";
    std::string _angry = "sprites/reading/emotions/angry";
    std::string _shoked = "sprites/reading/emotions/shocked";
    std::string _horny = "sprites/reading/emotions/horny";
    std::string _suspicious = "sprites/reading/emotions/suspicious";
    std::string _flirty = "sprites/reading/emotions/flirty";
    std::string _surprised = "sprites/reading/emotions/surprised";

    Platform::ViewRef _root;
    Platform::ViewRef _topEmotion;
    Platform::ViewRef _bottomEmotion;
    Platform::Scheduler* _scheduler;
    LayerCrossFade _fade;
    Platform::RoutineHandle _visibleWait;

    EmotionType _currentEmotion = EmotionType::none;
    std::string _currentPicture;
    EmotionType _nextEmotion = EmotionType::none;
    std::string _nextPicture;
    bool _IsNeedChange = false;
};

}  // namespace Quillon::Game
