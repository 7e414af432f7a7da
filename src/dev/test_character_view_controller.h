#pragma once
// The character previews of the developer panel (`TestCharacterViewController`, and the actor
// preview `TestActorViewController`): a list of character presets, the index of the one shown, an
// emotion (neutral unless changed) and, for the whole-character preview, an outfit index, a hair
// index and whether the mask is on. Whenever a setting changes (Refresh(), which the panel calls
// once a frame, compares them with what is shown):
// - an index past the end of the preset list becomes the list's length, and nothing is shown;
// - otherwise the preset is shown: the actor preview its outfit, head and face; the character
//   preview its body, the selected outfit and hair (indices past the end clamped to the last one)
//   and face, with its mask on or off;
// - the face is the preset's face for the emotion; a preset without that face makes the emotion
//   neutral;
// - exactly one of the nine emotion markers (neutral, happy, sad, angry, shocked, horny,
//   suspicious, flirty, surprised) is shown, and the preset's name is the current actor's.
// Laid out under "preview" in resources/ui/developer_panel.json: stage/figure (body, cloth, head,
// face_back, face_top) and mask inside "stage", name, markers/<emotion>.

#include "platform/view.h"
#include "tasks/emotion_type.h"
#include "ui/reading/character_behaviour.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quillon::Platform {
class Scheduler;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Dev {

using PresetList = std::vector<std::shared_ptr<const Game::CharacterPreset>>;

struct CharacterViewSettings {
    PresetList presets;
    std::size_t index = 0;
    Game::EmotionType emotion = Game::EmotionType::neutral;
    std::size_t outfitIndex = 0;  // the whole-character preview only
    std::size_t hairIndex = 0;
    bool mask = false;
    friend bool operator==(const CharacterViewSettings&, const CharacterViewSettings&) = default;
};

class TestCharacterViewController {
public:
    static constexpr Game::EmotionType kMarkers[] = {
        Game::EmotionType::neutral, Game::EmotionType::happy,      Game::EmotionType::sad,
        Game::EmotionType::angry,   Game::EmotionType::shocked,    Game::EmotionType::horny,
        Game::EmotionType::suspicious, Game::EmotionType::flirty,  Game::EmotionType::surprised};

    // `wholeCharacter`: the character preview (body, chosen outfit and hair, mask); else the actor
    // preview (the preset's own outfit and head).
    TestCharacterViewController(Platform::View& view, Platform::Scheduler& scheduler, bool wholeCharacter);

    // The settings, as the author sets them; shown at the next Refresh().
    CharacterViewSettings& Settings() noexcept { return _settings; }
    // Shows the settings when they changed since last shown (also the first time).
    void Refresh();

    // What is shown.
    bool ShowsPreset() const noexcept { return _shown.has_value(); }
    Game::EmotionType ShownEmotion() const noexcept { return _shownEmotion; }
    std::size_t ShownOutfit() const noexcept { return _shownOutfit; }
    std::size_t ShownHair() const noexcept { return _shownHair; }
    Game::CharacterBehaviour& Figure() noexcept { return *_figure; }

private:
    void Show();
    void ShowMarker(std::optional<Game::EmotionType> emotion);

    Platform::ViewRef _view;
    bool _wholeCharacter;
    std::unique_ptr<Game::CharacterBehaviour> _figure;
    Platform::ViewRef _mask;
    Platform::TextView* _name = nullptr;
    CharacterViewSettings _settings;
    std::optional<CharacterViewSettings> _shown;
    std::optional<CharacterViewSettings> _lastSeen;
    Game::EmotionType _shownEmotion = Game::EmotionType::neutral;
    std::size_t _shownOutfit = 0;
    std::size_t _shownHair = 0;
};

// The actor preview: a TestCharacterViewController that shows each preset's own outfit and head.
class TestActorViewController : public TestCharacterViewController {
public:
    TestActorViewController(Platform::View& view, Platform::Scheduler& scheduler)
        : TestCharacterViewController(view, scheduler, false) {}
};

}  // namespace Quillon::Dev
