/*
 * Draws a character as stacked picture layers (body, outfit, head and two for the face) taken from
 * a preset. TakePreset sizes the canvas and orders the layers, then ApplyState or ForceSetup
 * chooses the pictures, and ShowLayer does the loading and placing for all of them. SetEmotion
 * swaps the face at once or leaves the new face pending until the root is shown and a cross-fade
 * can run. The current emotion changes only when the new face is fully in place, and a new setup
 * stops any fade or wait first.
 */
#include "ui/reading/character_behaviour.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/image_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ImageView;
using Platform::Vec2;

namespace {

// A layer sits on the canvas by its top-left corner.
void PinTopLeft(ImageView* layer) {
    // With anchors and pivot at zero, a layer's position is its picture's offset within the
    // canvas. The face layers are optional in the layout, so null is passed over.
    if (layer == nullptr) return;
    layer->SetAnchors(Vec2{0.0f, 0.0f}, Vec2{0.0f, 0.0f});
    layer->SetPivot(Vec2{0.0f, 0.0f});
}

}  // namespace

// Without a hero look, the outfit and head ids are empty strings when a hero's preset is applied.
CharacterBehaviour::CharacterBehaviour(Platform::View& root, Platform::Scheduler& scheduler, const IHeroLook* heroLook)
    : _root(&root),
      _scheduler(&scheduler),
      _heroLook(heroLook),
      _fade(scheduler, Platform::SecondsToMicroseconds(_animationSwapTime)) {
    ViewBinding views(root, "CharacterBehaviour");
    _body = views.Require<ImageView>("body");
    _cloth = views.Require<ImageView>("cloth");
    _head = views.Require<ImageView>("head");
    _faceBack = views.Optional<ImageView>("face_back");
    _faceTop = views.Optional<ImageView>("face_top");
    for (ImageView* layer : {Body(), Cloth(), Head(), FaceBack(), FaceTop()}) {
        PinTopLeft(layer);
        if (layer != nullptr) {
            // Nothing is drawn before a preset is shown (a picture-less image is a rectangle).
            layer->SetPicture("");
            layer->Hide();
            layer->SetBlocksRaycasts(false);
        }
    }
}

// The wait's callback captures this object, so it must not outlive it.
CharacterBehaviour::~CharacterBehaviour() { _visibleWait.Stop(); }

ImageView* CharacterBehaviour::Body() const noexcept { return _body.GetAs<ImageView>(); }
ImageView* CharacterBehaviour::Cloth() const noexcept { return _cloth.GetAs<ImageView>(); }
ImageView* CharacterBehaviour::Head() const noexcept { return _head.GetAs<ImageView>(); }
ImageView* CharacterBehaviour::FaceBack() const noexcept { return _faceBack.GetAs<ImageView>(); }
ImageView* CharacterBehaviour::FaceTop() const noexcept { return _faceTop.GetAs<ImageView>(); }

// The emotion "none" is looked up as neutral. Null means that there is no preset or that it has no
// such face; callers choose the fallback.
const Face* CharacterBehaviour::FaceOf(EmotionType emotionType) const noexcept {
    if (!_characterPreset) return nullptr;
    return _characterPreset->FindFace(emotionType == EmotionType::none ? EmotionType::neutral : emotionType);
}

// Gives the picture's path once it is loaded into the source this layer draws from, or an empty
// key when that fails. The result points into the picture's own Path, so the picture must outlive
// it.
std::string_view CharacterBehaviour::LoadedKey(const PresetPicture& picture, const ImageView& layer) {
    return _pictures.EnsureFor(layer, picture.Path) ? std::string_view(picture.Path) : std::string_view();
}

CharacterBehaviour::ShownLayer* CharacterBehaviour::ShownOn(const ImageView* layer) noexcept {
    const Platform::View* view = layer;
    // The order here fixes which entry of _shown belongs to which layer: 0 is the body, 4 the top
    // face.
    const Platform::ViewRef* layers[] = {&_body, &_cloth, &_head, &_faceBack, &_faceTop};
    for (std::size_t i = 0; i < _shown.size(); ++i) {
        if (layers[i]->Get() == view) return &_shown[i];
    }
    return nullptr;
}

void CharacterBehaviour::ShowLayer(ImageView* layer, const PresetPicture& picture) {
    if (layer == nullptr) return;
    ShownLayer* shown = ShownOn(layer);
    // The picture this would show, shown by the last call on this layer and untouched since (the
    // same picture, size and place, visible, and still in the picture source it was loaded into):
    // the figure stays as it is.
    if (shown != nullptr && !picture.Path.empty() && layer->Size() == shown->size && layer->Position() == picture.Offset &&
        layer->IsVisible() && shown->loaded == _pictures.Generation() && layer->Picture() == picture.Path &&
        shown->picture == picture.Path && _pictures.AddsToSourceOf(*layer)) {
        return;
    }
    const std::string_view key = LoadedKey(picture, *layer);
    layer->SetPicture(key);
    // A picture that fails to load hides the layer. The empty key is then recorded below, so the
    // next call for the same path does not take the early return and tries to load again.
    layer->SetVisible(!key.empty());
    if (!key.empty()) {
        // The native size comes from the picture, so it is set after SetPicture. The size recorded
        // below is the resulting one, which lets a later call notice that something else resized
        // the layer.
        layer->SetNativeSize();
        layer->SetPosition(picture.Offset);
    }
    if (shown != nullptr) {
        shown->picture = key;
        shown->size = layer->Size();
        shown->loaded = _pictures.Generation();
    }
}

// Puts the same face on both layers at full opacity, the resting state between fades, so nothing
// of a stopped fade stays visible.
void CharacterBehaviour::ShowFace(const PresetPicture& face) {
    for (ImageView* layer : {FaceBack(), FaceTop()}) {
        ShowLayer(layer, face);
        if (layer != nullptr) layer->SetOpacity(1.0f);
    }
}

// A null preset is stored too and clears the old one; ApplyState and ForceSetup then throw on it.
void CharacterBehaviour::TakePreset(std::shared_ptr<const CharacterPreset> preset) {
    _characterPreset = std::move(preset);
    Platform::View* root = _root.Get();
    if (!_characterPreset || root == nullptr) return;
    const CharacterPreset& p = *_characterPreset;
    root->SetSize(p.Canvas);
    // The pivot is the anchor as a fraction of the canvas: an anchor of (300, 800) on a 600 by 800
    // canvas gives (0.5, 1). Both canvas sides must therefore be nonzero.
    root->SetPivot(Vec2{p.Anchor.x / p.Canvas.x, p.Anchor.y / p.Canvas.y});
    // Stack the layers in the preset's order, bottom first; the two face layers share the face's place.
    for (PresetLayer layer : p.Order) {
        switch (layer) {
            case PresetLayer::body:
                if (auto* v = Body()) v->BringToFront();
                break;
            case PresetLayer::cloth:
                if (auto* v = Cloth()) v->BringToFront();
                break;
            case PresetLayer::head:
                if (auto* v = Head()) v->BringToFront();
                break;
            case PresetLayer::face:
                if (auto* v = FaceBack()) v->BringToFront();
                // The top face comes last so that it covers the back one; the cross-fade relies on
                // this.
                if (auto* v = FaceTop()) v->BringToFront();
                break;
        }
    }
}

// The current emotion is kept from the preset before, and ApplyState looks it up in the new one.
void CharacterBehaviour::Init(std::shared_ptr<const CharacterPreset> preset) {
    Core::GameLogger::Log("Init preset");
    TakePreset(std::move(preset));
    ApplyState();
}

void CharacterBehaviour::ApplyState() {
    if (!_characterPreset) throw CharacterPresetError("CharacterPreset not init");
    // A change still fading or waiting belongs to the looks being replaced.
    _fade.Stop();
    _visibleWait.Stop();
    _IsNeedChange = false;
    const CharacterPreset& preset = *_characterPreset;
    if (preset.IsActor) {
        ShowLayer(Cloth(), preset.Cloth);
        ShowLayer(Head(), preset.Head);
        Core::GameLogger::Log("ApplyState actor");
        // An actor's figure stands on its own body too: the manifest requires one, and a figure
        // left with another preset's body (or none) would show a floating head.
        ShowLayer(Body(), preset.Body);
    } else {
        // A named static string lets both ids bind as references to a living object when there is
        // no hero look.
        static const std::string none;
        const std::string& clothId = _heroLook != nullptr ? _heroLook->ClothId() : none;
        const std::string& headId = _heroLook != nullptr ? _heroLook->HeadId() : none;
        if (Core::GameLogger::EnabledLogs) {
            Core::GameLogger::Log(fmt::format("ApplyState hero cloth={0} head={1}", clothId, headId));
        }
        // The hero's outfit and head come from the player's look by id, while an actor's are fixed
        // in the preset. An id the preset does not know is an error, not a reason to show some
        // other part.
        const BodyPart* cloth = preset.FindCloth(clothId);
        if (cloth == nullptr)
            throw CharacterPresetError(fmt::format("CharacterPreset {}: no outfit \"{}\"", preset.Name, clothId));
        ShowLayer(Cloth(), cloth->Image);
        const BodyPart* head = preset.FindHead(headId);
        if (head == nullptr)
            throw CharacterPresetError(fmt::format("CharacterPreset {}: no head \"{}\"", preset.Name, headId));
        ShowLayer(Head(), head->Image);
        ShowLayer(Body(), preset.Body);
    }
    const Face* face = FaceOf(_currentEmotionType);
    if (face == nullptr && _currentEmotionType != EmotionType::neutral) {
        // The emotion came from another preset; this one falls back to its neutral face.
        _currentEmotionType = EmotionType::neutral;
        face = FaceOf(EmotionType::neutral);
    }
    // Reached with null only when the preset lacks a neutral face as well, since any other emotion
    // has already fallen back to it.
    if (face == nullptr)
        throw CharacterPresetError(fmt::format("CharacterPreset {}: no face for {}", preset.Name,
                                               EmotionTypeName(_currentEmotionType)));
    ShowFace(face->Image);
    _currentEmotionSprite = face->Image.Path;
}

void CharacterBehaviour::SetEmotion(EmotionType emotionType, bool isNeedChange) {
    if (emotionType == _currentEmotionType) return;
    _fade.Stop();
    _visibleWait.Stop();
    _nextEmotionType = emotionType;
    _IsNeedChange = isNeedChange;
    const Face* face = FaceOf(emotionType);
    // Loading is tried against the layer that will show the face, the top one if there is one.
    // With neither layer there is nothing to load into, and a face with a picture counts as
    // readable.
    const ImageView* probe = FaceTop() != nullptr ? FaceTop() : FaceBack();
    const bool readable = face != nullptr && !face->Image.IsEmpty() &&
                          (probe == nullptr || !LoadedKey(face->Image, *probe).empty());
    if (!readable) {
        // A face that is missing, empty or fails to load is replaced by neutral, and the change
        // then goes on as asked, with or without a fade. Only a missing neutral face, or no preset
        // at all, throws.
        _nextEmotionType = EmotionType::neutral;
        face = FaceOf(EmotionType::neutral);
        if (face == nullptr) {
            _IsNeedChange = false;
            throw CharacterPresetError(fmt::format("CharacterPreset {}: no neutral face",
                                                   _characterPreset ? _characterPreset->Name : std::string("(none)")));
        }
    }
    // The picture is kept in a member because a fade uses it after this call has returned.
    _nextEmotionSprite = face->Image;
    if (_IsNeedChange) {
        CrossFadeWhenShown();
        return;
    }
    // Without a fade the face and the current emotion change together, here. With one, the emotion
    // is updated in the callback at the fade's end.
    ShowFace(_nextEmotionSprite);
    _currentEmotionType = _nextEmotionType;
    _currentEmotionSprite = _nextEmotionSprite.Path;
}

void CharacterBehaviour::CrossFadeWhenShown() {
    WhenShown(*_scheduler, _root, _visibleWait, [this] {
        // ApplyState and ForceSetup clear the flag, so a change they have replaced does not start
        // a fade.
        if (_IsNeedChange) StartCrossFade();
    });
}

void CharacterBehaviour::StartCrossFade() {
    _IsNeedChange = false;
    ImageView* top = FaceTop();
    ImageView* back = FaceBack();
    // Each layer at its own face's place (faces of one preset may differ in size and offset).
    const Face* current = FaceOf(_currentEmotionType);
    // The top layer is put back to the current face and the back layer takes the next one, so the
    // new face lies under the old while the fade runs.
    if (top != nullptr && current != nullptr) ShowLayer(top, current->Image);
    ShowLayer(back, _nextEmotionSprite);
    const std::string_view currentKey = top != nullptr ? std::string_view(top->Picture()) : std::string_view();
    // Without a back layer the next picture is loaded against the top layer instead, so the fade
    // still gets its key.
    const std::string_view nextKey = back != nullptr ? std::string_view(back->Picture())
                                                     : (top ? LoadedKey(_nextEmotionSprite, *top) : std::string_view());
    // At the end the top layer takes over the next face at full opacity. Both layers then show the
    // same face again, and only now does it become the current emotion.
    _fade.Start(top, back, _root.Get(), currentKey, nextKey, [this] {
        if (ImageView* layer = FaceTop()) {
            ShowLayer(layer, _nextEmotionSprite);
            layer->SetOpacity(1.0f);
        }
        _currentEmotionType = _nextEmotionType;
        _currentEmotionSprite = _nextEmotionSprite.Path;
    });
}

// Dresses the figure in the given outfit and head, asking neither the hero look nor whether the
// preset is an actor's. Pending changes are dropped first, and a null preset throws before any
// layer is touched.
void CharacterBehaviour::ForceSetup(std::shared_ptr<const CharacterPreset> preset, const PresetPicture& outfit,
                                    const PresetPicture& head, EmotionType emotionType) {
    _fade.Stop();
    _visibleWait.Stop();
    _IsNeedChange = false;
    TakePreset(std::move(preset));
    if (!_characterPreset) throw CharacterPresetError("CharacterPreset not init");
    ShowLayer(Body(), _characterPreset->Body);
    ShowLayer(Cloth(), outfit);
    ShowLayer(Head(), head);
    _currentEmotionType = emotionType;
    const Face* face = FaceOf(emotionType);
    // An empty picture also counts as missing here, so such a face falls back to neutral, where
    // ApplyState falls back only if the preset has no entry for the emotion.
    if (face == nullptr || face->Image.IsEmpty()) {
        _currentEmotionType = EmotionType::neutral;
        face = FaceOf(EmotionType::neutral);
    }
    if (face == nullptr)
        throw CharacterPresetError(fmt::format("CharacterPreset {}: no neutral face", _characterPreset->Name));
    ShowFace(face->Image);
    _currentEmotionSprite = face->Image.Path;
}

}  // namespace Quillon::Game
