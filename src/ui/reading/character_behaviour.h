#pragma once
// A character's figure: picture layers built from a character preset, one outfit, one head and
// one face. It does not move on its own; it belongs to a dialog view (or the wardrobe's preview)
// and is shown and hidden with it.
//
// Layout, under the figure's view (the preset's canvas; the view is sized to it and its pivot put
// on the preset's anchor, so the layout places the stand point):
//   "body", "cloth", "head"      pictures
//   "face_back", "face_top"      the two face layers (optional: a figure without them shows no face)
// The layers are stacked in the preset's order; each sits at its offset on the canvas at its
// picture's own size.
//
// Failures (no preset, an outfit, head or face the preset lacks) throw CharacterPresetError; the
// layers already set in that call stay.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "tasks/emotion_type.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/layer_cross_fade.h"
#include "ui/reading/picture_loader.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Platform {
class ImageView;
}

namespace Quillon::Game {

class CharacterBehaviour {
public:
    // Seconds of the face cross-fade, shared by every figure.
    static constexpr double _animationSwapTime = 0.3;

    // `heroLook` gives a hero preset its outfit and head ids (may be null for a figure that only
    // shows actors or is set up with ForceSetup).
    CharacterBehaviour(Platform::View& root, Platform::Scheduler& scheduler, const IHeroLook* heroLook);
    ~CharacterBehaviour();
    CharacterBehaviour(const CharacterBehaviour&) = delete;
    CharacterBehaviour& operator=(const CharacterBehaviour&) = delete;

    // Takes the preset and redraws (logs "Init preset").
    void Init(std::shared_ptr<const CharacterPreset> preset);
    // Redraws every layer from the preset and, for a hero, the current outfit and head ids.
    void ApplyState();
    // Changes the face; with isNeedChange it cross-fades (once the figure is visible).
    void SetEmotion(EmotionType emotionType, bool isNeedChange);
    // Shows the given outfit and head pictures directly (the wardrobe's preview).
    void ForceSetup(std::shared_ptr<const CharacterPreset> preset, const PresetPicture& outfit,
                    const PresetPicture& head, EmotionType emotionType);

    std::shared_ptr<const CharacterPreset> GetCharacterPreset() const noexcept { return _characterPreset; }
    EmotionType CurrentEmotion() const noexcept { return _currentEmotionType; }
    // The asset path of the face shown.
    const std::string& CurrentEmotionSprite() const noexcept { return _currentEmotionSprite; }
    bool IsNeedChange() const noexcept { return _IsNeedChange; }
    bool IsCrossFading() const noexcept { return _fade.IsRunning(); }

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::ImageView* Body() const noexcept;
    Platform::ImageView* Cloth() const noexcept;
    Platform::ImageView* Head() const noexcept;
    Platform::ImageView* FaceBack() const noexcept;
    Platform::ImageView* FaceTop() const noexcept;

private:
    // The face of an emotion: `none` reads as `neutral`; nullptr when the preset has none.
    const Face* FaceOf(EmotionType emotionType) const noexcept;
    void TakePreset(std::shared_ptr<const CharacterPreset> preset);
    // Shows a preset picture on a layer at its offset and size; a missing picture hides the layer.
    // A layer that shows that picture already, as this would leave it, is left alone.
    void ShowLayer(Platform::ImageView* layer, const PresetPicture& picture);
    // What ShowLayer last left on a layer: its picture and the size it was given.
    struct ShownLayer {
        std::string picture;
        Platform::Vec2 size;
        std::uint64_t loaded = 0;  // the picture loader's generation when it was shown
    };
    ShownLayer* ShownOn(const Platform::ImageView* layer) noexcept;
    // The key a layer shows the picture by (its path; "" when it cannot be read), loading it first.
    std::string_view LoadedKey(const PresetPicture& picture, const Platform::ImageView& layer);
    void ShowFace(const PresetPicture& face);
    void StartCrossFade();
    // The cross-fade at once when the figure is shown, else once it is (if still wanted then).
    void CrossFadeWhenShown();

    Platform::ViewRef _root;
    Platform::ViewRef _body;
    Platform::ViewRef _cloth;
    Platform::ViewRef _head;
    Platform::ViewRef _faceBack;
    Platform::ViewRef _faceTop;
    Platform::Scheduler* _scheduler;
    const IHeroLook* _heroLook;
    PictureLoader _pictures;
    LayerCrossFade _fade;
    Platform::RoutineHandle _visibleWait;
    // Body, cloth, head, face back and face top, in that order.
    std::array<ShownLayer, 5> _shown;

    std::shared_ptr<const CharacterPreset> _characterPreset;
    EmotionType _currentEmotionType = EmotionType::none;
    std::string _currentEmotionSprite;
    EmotionType _nextEmotionType = EmotionType::none;
    PresetPicture _nextEmotionSprite;
    bool _IsNeedChange = false;
};

}  // namespace Quillon::Game
