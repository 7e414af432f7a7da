#pragma once
// The text view of a character's line: the hero's, or any other character's (the reading screen
// has one of each). Over the plain text view it adds the character's figure, an emotion icon and,
// for the hero, a column of choice buttons under the message panel.
//
// Layout adds, under the view's root:
//   "figure"                   the figure (CharacterBehaviour)
//   "message/emotion"          the emotion icon (EmotionUIBehaviour)
//   "options"                  the button column; "options/option_template" the hidden template
//                              button (OptionComponent) that copies are made of, one below another
//
// Choices: a line with choices sets its buttons up before the view opens (free or priced, the
// panel at its smallest, the full-screen tap hidden), and shows them one after another once its
// text is typed. The next line of a view that shows buttons closes the view first, so the view
// plays "appear" again.
//
// Figure failures (a preset without the outfit, head or face asked for) are logged and answered
// false; the line itself still shows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/emotion_type.h"
#include "ui/reading/character_behaviour.h"
#include "ui/reading/emotion_ui_behaviour.h"
#include "ui/reading/option_choice.h"
#include "ui/reading/option_component.h"
#include "ui/reading/ui_dialog_behaviour.h"

namespace Quillon::Game {

class HeroUiDialogBehaviour : public UiDialogBehaviour {
public:
    // Vertical gap between two choice buttons, in layout units.
    static constexpr float kOptionSpacing = 22.0f;

    HeroUiDialogBehaviour(Platform::View& root, Platform::Scheduler& scheduler, ReadingViewServices services);
    ~HeroUiDialogBehaviour() override;

    // Shows a line; `choses` empty for a line without choices; `none` keeps the emotion shown.
    void ShowDialogText(std::string_view text, std::string_view actorName, const OptionChoices& choses,
                        EmotionType emotionType);
    void Close() override;

    // Sets the figure up with a preset for a character or actor id. A different id than before
    // makes the next Open() play "appear" again.
    bool InitPreset(std::shared_ptr<const CharacterPreset> preset, std::string_view actorId);
    // Re-reads the hero's outfit and head.
    bool ApplyState();
    std::shared_ptr<const CharacterPreset> GetCharacterPreset() const noexcept;
    // The emotion icon and the figure's face; cross-fades when the view is shown.
    bool SetEmotion(EmotionType emotionType);
    void ResetToDefault() noexcept;
    const std::string& ActorId() const noexcept { return _actorId; }
    bool WasInit() const noexcept { return _wasInit; }

    // ---- choices
    void SetupOptions(const OptionChoices& choses);
    void SetOptions(const OptionChoices& choses);
    void ShowOptions(std::function<void()> onEndAction);
    void HideOptions();
    int OptionsCount() const noexcept { return _optionsCount; }
    // Buttons made so far (copies of the template; reused line after line).
    std::size_t OptionButtonCount() const noexcept { return _options.size(); }
    OptionComponent* OptionAt(std::size_t index) const noexcept;

    CharacterBehaviour* Character() const noexcept { return _characterBehaviour.get(); }
    EmotionUIBehaviour* Emotion() const noexcept { return _emotionUiBehaviour.get(); }

protected:
    void OnTextShown() override;

private:
    void ShowLine(std::string_view text, const OptionChoices& choses);
    void ShowOptionFrom(std::size_t index, std::uint64_t run, std::function<void()> onEndAction);
    OptionComponent* MakeOption(std::size_t index);

    std::unique_ptr<CharacterBehaviour> _characterBehaviour;
    std::unique_ptr<EmotionUIBehaviour> _emotionUiBehaviour;
    Platform::ViewRef _template;
    std::vector<std::unique_ptr<OptionComponent>> _options;
    int _optionsCount = 0;
    Platform::RoutineHandle _optionsRoutine;
    std::uint64_t _optionsRun = 0;
    Platform::RoutineHandle _reopenWait;
    std::string _actorId;
    bool _wasInit = false;
};

}  // namespace Quillon::Game
