/*
 * Shows a character's line and, when it has choices, a column of buttons that appears once the
 * text is typed. ShowDialogText() leads to ShowLine(), which sets the text, prepares the buttons
 * and opens the view; OnTextShown() then starts the chain that reveals the buttons one by one.
 * After a line with choices, the next one waits until the closed view is inactive. Buttons are
 * copied from a hidden template on demand and kept for later lines, and a run number ties each
 * reveal chain to the choices it began with.
 */
#include "ui/reading/hero_ui_dialog_behaviour.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/view.h"
#include "tasks/i_currency_window.h"

namespace Quillon::Game {

using Platform::Vec2;
using Platform::View;

namespace {

// `from` must not be empty. The search resumes after the inserted text, so a replacement that
// itself contains `from` cannot loop forever. "Hi PLAYER_NAME" with "Ann" matches at 3, becomes
// "Hi Ann" and searches on from 6.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

HeroUiDialogBehaviour::HeroUiDialogBehaviour(View& root, Platform::Scheduler& scheduler, ReadingViewServices services)
    : UiDialogBehaviour(root, scheduler, std::move(services)) {
    if (View* figure = root.Find("figure")) {
        _characterBehaviour = std::make_unique<CharacterBehaviour>(*figure, scheduler, Services().heroLook);
    } else {
        Core::GameLogger::LogError(fmt::format("HeroUiDialogBehaviour: \"{}\" has no \"figure\"", root.Path()));
    }
    if (View* emotion = root.Find("message/emotion")) {
        _emotionUiBehaviour = std::make_unique<EmotionUIBehaviour>(*emotion, scheduler);
    } else {
        Core::GameLogger::LogError(fmt::format("HeroUiDialogBehaviour: \"{}\" has no \"message/emotion\"", root.Path()));
    }
    _template = root.Find("options/option_template");
    if (View* button = _template.Get()) {
        button->Hide();
    } else {
        Core::GameLogger::LogError(
            fmt::format("HeroUiDialogBehaviour: \"{}\" has no \"options/option_template\"", root.Path()));
    }
}

// Both routines run callbacks that capture `this`, so they are stopped before it goes.
HeroUiDialogBehaviour::~HeroUiDialogBehaviour() {
    _optionsRoutine.Stop();
    _reopenWait.Stop();
}

OptionComponent* HeroUiDialogBehaviour::OptionAt(std::size_t index) const noexcept {
    return index < _options.size() ? _options[index].get() : nullptr;
}

// ---- lines

void HeroUiDialogBehaviour::ShowDialogText(std::string_view text, std::string_view actorName,
                                           const OptionChoices& choses, EmotionType emotionType) {
    // Drops a line that is still waiting for the view to close; only the newest one is shown.
    _reopenWait.Stop();
    SetCompleted(false);
    if (emotionType != EmotionType::none) SetEmotion(emotionType);
    if (!actorName.empty()) SetActorName(actorName);
    if (_optionsCount <= 0) {
        ShowLine(text, choses);
        return;
    }
    // Buttons are showing: the view closes first and opens again for the new line.
    Close();
    SetCompleted(false);
    // The callback holds copies of the text and choices, since the caller's may be gone by the
    // time the view is inactive.
    _reopenWait = GetScheduler().WaitUntil([this] { return !IsActive(); },
                                           [this, line = std::string(text), choses]() { ShowLine(line, choses); });
}

void HeroUiDialogBehaviour::ShowLine(std::string_view text, const OptionChoices& choses) {
    Setup(text);
    SetupOptions(choses);
    Open();
}

void HeroUiDialogBehaviour::Close() {
    _optionsRoutine.Stop();
    // Any reveal step left from before the close now finds an outdated run and returns.
    // _optionsCount stays, so the next line still takes the path that waits for the view to be
    // inactive.
    ++_optionsRun;
    UiDialogBehaviour::Close();
}

void HeroUiDialogBehaviour::OnTextShown() {
    if (_optionsCount > 0) ShowOptions([this] { SetCompleted(true); });
    SetCompleted(true);
}

// ---- figure

bool HeroUiDialogBehaviour::InitPreset(std::shared_ptr<const CharacterPreset> preset, std::string_view actorId) {
    if (!_characterBehaviour) return false;
    try {
        _characterBehaviour->Init(std::move(preset));
    } catch (const CharacterPresetError& e) {
        Core::GameLogger::LogError(fmt::format("HeroUiDialogBehaviour.InitPreset {}", actorId), e);
        return false;
    }
    // Must come before the new id is stored. A failed Init() has already returned, leaving the old
    // id and _wasInit as they were. After ResetToDefault() the stored id is empty, so any
    // non-empty id counts as different.
    if (actorId != _actorId) SetInactive();
    _actorId = std::string(actorId);
    _wasInit = true;
    return true;
}

bool HeroUiDialogBehaviour::ApplyState() {
    if (!_characterBehaviour) return false;
    try {
        _characterBehaviour->ApplyState();
        return true;
    } catch (const CharacterPresetError& e) {
        Core::GameLogger::LogError("HeroUiDialogBehaviour.ApplyState", e);
        return false;
    }
}

std::shared_ptr<const CharacterPreset> HeroUiDialogBehaviour::GetCharacterPreset() const noexcept {
    return _characterBehaviour ? _characterBehaviour->GetCharacterPreset() : nullptr;
}

bool HeroUiDialogBehaviour::SetEmotion(EmotionType emotionType) {
    // The icon is set even without a figure; the returned value speaks only for the figure.
    if (_emotionUiBehaviour) _emotionUiBehaviour->Set(emotionType, IsActive());
    if (!_characterBehaviour) return false;
    try {
        _characterBehaviour->SetEmotion(emotionType, IsActive());
        return true;
    } catch (const CharacterPresetError& e) {
        Core::GameLogger::LogError("HeroUiDialogBehaviour.SetEmotion", e);
        return false;
    }
}

void HeroUiDialogBehaviour::ResetToDefault() noexcept {
    _actorId.clear();
    _wasInit = false;
}

// ---- choices

void HeroUiDialogBehaviour::SetupOptions(const OptionChoices& choses) {
    _optionsRoutine.Stop();
    ++_optionsRun;
    if (View* button = _template.Get()) button->Hide();
    // Hides every button made so far, as the new line may use fewer: with four made and two
    // choices, the last two must not stay visible.
    for (const auto& option : _options)
        if (View* root = option->Root()) root->Hide();
    if (!choses.empty()) {
        // A line with choices always shows in the smallest panel.
        SetTargetHeight(MIN_MESSAGE_HEIGHT);
        _optionsCount = static_cast<int>(choses.size());
        ShowFullscreenClick(false);
        SetOptions(choses);
    } else {
        _optionsCount = 0;
        ShowFullscreenClick(true);
    }
}

// `index` must equal _options.size(), because the new button goes to the end of the list;
// SetOptions() keeps this by counting up from 0. Returns null when the template or its parent is
// gone.
OptionComponent* HeroUiDialogBehaviour::MakeOption(std::size_t index) {
    View* templateView = _template.Get();
    View* parent = templateView != nullptr ? templateView->Parent() : nullptr;
    if (parent == nullptr) return nullptr;
    std::unique_ptr<View> copy = templateView->Clone();
    copy->SetName(fmt::format("option_{}", index));
    // With a template 100 high, option 2 lies 2 * (100 + 22) = 244 from the template along y.
    copy->SetPosition(templateView->Position() +
                      Vec2{0.0f, static_cast<float>(index) * (templateView->Size().y + kOptionSpacing)});
    copy->Hide();
    // Right after the template and the copies before it, so later copies draw over nothing else.
    View* added = parent->InsertChild(templateView->IndexInParent() + 1 + index, std::move(copy));
    _options.push_back(std::make_unique<OptionComponent>(*added, GetScheduler()));
    return _options.back().get();
}

void HeroUiDialogBehaviour::SetOptions(const OptionChoices& choses) {
    bool priced = false;
    const IOptionPrices* prices = Services().optionPrices;
    // Without a price source the name is empty, so "PLAYER_NAME" vanishes from the labels, and
    // every option gets the free look.
    const std::string heroName = prices != nullptr ? prices->CurrentHeroName() : std::string();
    for (std::size_t i = 0; i < choses.size(); ++i) {
        const OptionChoice& choice = choses[i];
        std::string text = choice.Text;
        ReplaceAll(text, "PLAYER_NAME", heroName);
        OptionComponent* option = i < _options.size() ? _options[i].get() : MakeOption(i);
        if (option == nullptr) continue;
        if (prices == nullptr || prices->OptionIsAvailable(choice.ChoseId)) {
            option->SetupFree(std::move(text), choice.Action);
            continue;
        }
        const int price = prices->GetOptionCost(choice.ChoseId);
        // A cost of zero or less also gives the free look and does not ask for the crystal
        // display.
        if (price <= 0) {
            option->SetupFree(std::move(text), choice.Action);
        } else {
            option->SetupPremium(std::move(text), choice.Action, std::to_string(price));
            priced = true;
        }
    }
    if (Services().currencyWindow) Services().currencyWindow->CrystalCurrencyShow(priced);
}

void HeroUiDialogBehaviour::ShowOptions(std::function<void()> onEndAction) {
    _optionsRoutine.Stop();
    ShowOptionFrom(0, ++_optionsRun, std::move(onEndAction));
}

// Shows one button and leaves the next index to a callback. With two buttons the calls get 0, 1
// and 2, and the last runs `onEndAction`; an outdated run returns without running it.
// _optionsRoutine holds the current step, so stopping it halts the chain.
void HeroUiDialogBehaviour::ShowOptionFrom(std::size_t index, std::uint64_t run, std::function<void()> onEndAction) {
    if (run != _optionsRun) return;
    if (index >= static_cast<std::size_t>(_optionsCount) || index >= _options.size()) {
        if (onEndAction) onEndAction();
        return;
    }
    _optionsRoutine = _options[index]->Show([this, index, run, end = std::move(onEndAction)]() mutable {
        if (run != _optionsRun) return;
        // One more frame after each button has appeared.
        _optionsRoutine = GetScheduler().NextFrame([this, index, run, end = std::move(end)]() mutable {
            ShowOptionFrom(index + 1, run, std::move(end));
        });
    });
}

void HeroUiDialogBehaviour::HideOptions() {
    // The second bound covers choices for which no button could be made.
    for (int i = 0; i < _optionsCount && static_cast<std::size_t>(i) < _options.size(); ++i) _options[i]->Hide();
}

}  // namespace Quillon::Game
