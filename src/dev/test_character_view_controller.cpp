/*
 * Previews a character preset from settings that a caller edits freely and that take effect at the
 * next Refresh(). Refresh() compares them with the copy it last handled and calls Show() only on a
 * difference, so calling it every frame is cheap. Show() resolves the emotion, outfit and hair to
 * ones the preset has, then updates the figure, mask, name and emotion marker together.
 */
#include "dev/test_character_view_controller.h"

#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

#include <algorithm>

namespace Quillon::Dev {

using Game::EmotionType;

TestCharacterViewController::TestCharacterViewController(Platform::View& view, Platform::Scheduler& scheduler,
                                                         bool wholeCharacter)
    : _view(&view), _wholeCharacter(wholeCharacter) {
    Game::ViewBinding binding(view, "TestCharacterViewController");
    if (Platform::View* figure = binding.Require<Platform::View>("stage/figure"))
        _figure = std::make_unique<Game::CharacterBehaviour>(*figure, scheduler, nullptr);
    _mask = Platform::ViewRef(binding.Require<Platform::View>("stage/mask"));
    _name = binding.Require<Platform::TextView>("name");
}

void TestCharacterViewController::Refresh() {
    // Presets are compared by pointer, so editing a preset in place does not redraw it.
    if (_lastSeen && *_lastSeen == _settings) return;
    // An index past the end of the list is set to the list's length: nothing is shown.
    if (_settings.index > _settings.presets.size()) _settings.index = _settings.presets.size();
    // Stored after the index is corrected; otherwise the copy would differ from the settings and
    // the next call would show them again.
    _lastSeen = _settings;
    Show();
}

void TestCharacterViewController::Show() {
    // A null entry in the list is treated like an index past the end, though its index is kept.
    const bool none = _settings.index >= _settings.presets.size() || _settings.presets[_settings.index] == nullptr;
    if (Platform::View* figure = _figure ? _figure->Root() : nullptr) figure->SetVisible(!none);
    if (none) {
        // The shown emotion, outfit and hair keep their earlier values here, so they describe the
        // picture only while ShowsPreset() is true.
        _shown.reset();
        if (_name != nullptr) _name->SetText("");
        if (Platform::View* mask = _mask.Get()) mask->Hide();
        ShowMarker(std::nullopt);
        return;
    }
    const std::shared_ptr<const Game::CharacterPreset>& preset = _settings.presets[_settings.index];
    // A preset without the emotion's face shows its neutral one.
    EmotionType emotion = _settings.emotion == EmotionType::none ? EmotionType::neutral : _settings.emotion;
    if (preset->FindFace(emotion) == nullptr) emotion = EmotionType::neutral;

    Game::PresetPicture outfit = preset->Cloth;
    Game::PresetPicture head = preset->Head;
    _shownOutfit = 0;
    _shownHair = 0;
    if (_wholeCharacter) {
        if (!preset->Clothes.empty()) {
            // The emptiness check keeps size() - 1 from wrapping around. With 3 outfits, index 5
            // shows outfit 2, while the setting itself stays 5 for a preset that has more.
            _shownOutfit = std::min(_settings.outfitIndex, preset->Clothes.size() - 1);
            outfit = preset->Clothes[_shownOutfit].Image;
        }
        if (!preset->Heads.empty()) {
            _shownHair = std::min(_settings.hairIndex, preset->Heads.size() - 1);
            head = preset->Heads[_shownHair].Image;
        }
    }
    if (_figure) _figure->ForceSetup(preset, outfit, head, emotion);
    if (Platform::View* mask = _mask.Get()) mask->SetVisible(_wholeCharacter && _settings.mask);
    if (_name != nullptr) _name->SetText(preset->Name);
    // The fallback to neutral is recorded only here; the chosen emotion stays in the settings and
    // is tried again with the next preset.
    _shownEmotion = emotion;
    _shown = _settings;
    ShowMarker(emotion);
}

void TestCharacterViewController::ShowMarker(std::optional<EmotionType> emotion) {
    Platform::View* view = _view.Get();
    if (view == nullptr) return;
    // An empty emotion matches no marker, so this loop then hides each one it finds.
    for (EmotionType marker : kMarkers)
        if (Platform::View* shown = view->Find("markers/" + std::string(Game::EmotionTypeName(marker))))
            shown->SetVisible(emotion && *emotion == marker);
}

}  // namespace Quillon::Dev
