#pragma once
// `DialogSystem`: the controller of the reading screen. The story tasks never touch views: each
// task that needs the screen calls one operation here, which picks the element view, moves the
// background, dresses the hero, plays sounds and decides when a tap may advance the story. An
// accepted tap runs the book runner's next task; a line with choices, the name prompt, an item,
// a photo or a wardrobe step is advanced by its own buttons instead.
//
// A screen-bound singleton (one per reading screen, made with Scene::Create over the views of
// ReadingScreenLayout). Leaving a book empties it; it lives on for the next book.
//
// Contents: delays; lines; prompts, items, photos; the wardrobe; backgrounds; the hero's figure;
// taps and the tap hint; control groups and their buttons; leaving the book; sounds; state.
//
// Timing (seconds of game time, routines on the scheduler that no later operation cancels):
//   taps unlock 0.15 s after UnlockClickPanel(); another character is set up 0.23 s after its
//   line arrives; an animated background change starts 0.1 s after the task, a delayed one
//   0.5 s after; the story goes on 1.3 s after the wardrobe closes; the control groups hide 5 s
//   after every show; the tap hint shows once more than 5 whole seconds passed since the last
//   tap with taps allowed (checked once a frame).
//
// Choices made where the behaviour had a gap, each logged when it happens:
// - A line of another character whose actor id the book configuration lacks is shown on the
//   narrator's view under the id, and taps unlock: the reader can go on instead of the story
//   waiting for ever.
// - A hero line handed an empty list of choices is a line without choices (taps unlock), since
//   no button could ever advance it.
// - A line's choices are taken once: a priced choice keeps its buttons on screen while the
//   crystals animate (about a second), and a second tap there found the option owned and ran its
//   branch a second time. Once a pick owns its option, the line's other picks do nothing.
// - Routines of a book (the other character's set-up, background changes, the return from the
//   wardrobe) that fall due after the reader left that book do nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "books/book_runner_services.h"
#include "platform/scheduler.h"
#include "platform/singleton.h"
#include "platform/sound_backend.h"
#include "platform/view.h"
#include "tasks/actor_type.h"
#include "tasks/emotion_type.h"
#include "ui/reading/background_ui_behaviour.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/hero_ui_dialog_behaviour.h"
#include "ui/reading/input_text_ui_dialog_behaviour.h"
#include "ui/reading/item_ui_dialog_behaviour.h"
#include "ui/reading/option_choice.h"
#include "ui/reading/photo_ui_dialog_behaviour.h"
#include "ui/reading/reading_screen_layout.h"
#include "ui/reading/reading_screen_services.h"
#include "ui/reading/ui_dialog_behaviour.h"
#include "ui/windows/i_sound_mute_target.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Game {

class DialogSystem final : public Platform::GenericMBSingletone<DialogSystem>,
                           public IReadingScreen,
                           public ISoundMuteTarget {
public:
    // ---- delays (seconds of game time)
    static constexpr double kUnlockClickDelay = 0.15;
    static constexpr double kOtherHeroSetupDelay = 0.23;
    static constexpr double kChangeBackgroundDelay = 0.1;
    static constexpr double kSetBackgroundDelay = 0.5;
    static constexpr double kReturnFromWardrobeDelay = 1.3;
    static constexpr double kHideButtonsDelay = 5.0;
    // The tap hint shows when more whole seconds than this passed since the last tap.
    static constexpr std::int64_t kTapHintSeconds = 5;

    // `views` from ReadingScreenLayout::Load; the views must outlive this controller (a view that
    // is gone is skipped). `sound` may be null (no sound then).
    DialogSystem(const ReadingScreenViews& views, Platform::Scheduler& scheduler, Platform::ISoundBackend* sound,
                 DialogSystemServices services);
    ~DialogSystem() override;

    // Runs when the controller is destroyed (the owner unbinds it from the book runner there).
    void SetOnDestroy(std::function<void()> onDestroy) { _onDestroy = std::move(onDestroy); }

    // ---- lines (IDialogSystem)
    void ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName, std::string_view text,
                        const ChoseOptionList* options) override;
    // The same with choices already in the view's form; `hasOptions` tells a line with choices.
    void ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName, std::string_view text,
                        OptionChoices options, bool hasOptions);
    // Closes the last element; `_lastDialog` still refers to it.
    void HideLastDialog() override;
    // The last element is the hero's or another character's line view.
    bool IsLastDialogHeroText() const override;

    // ---- prompts, items, photos (IDialogSystem)
    void ShowNarratorInputDialog(std::string_view placeholder, std::string_view text,
                                 std::function<void()> action) override;
    std::string GetInputFieldData() const override;
    void ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) override;
    void ShowPhotoDialog(std::string_view photoId, std::function<void()> action) override;

    // ---- the wardrobe
    void ShowCustomize(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                       CustomizeType customizeType) override;
    // Runs `action` 1.3 s later (the wardrobe's closing plays meanwhile).
    void ReturnFromWardrobe(std::function<void()> action);
    // Shows the line remembered from the last ShowDialogText again.
    void ShowLastDialog();
    void LockWardrobe(bool lockOn) override;
    void WardrobeClick_GUIAction();

    // ---- backgrounds
    void ChangeBackground(std::string_view id, ColorRgba color, BgAnimType animType) override;
    void SetBackground(std::string_view id) override;
    void SetBackgroundDelayed(std::string_view id);
    void PlayBgAnimation(std::string_view anim) override;
    // Locks taps and plays a fade state over the background (the book window's "fade_from_black").
    void PlayFadeAnimation(std::string_view anim, ColorRgba color);
    void MoveBackground(bool toLeft);

    // ---- the hero's figure
    void ApplyHeroState() override;
    void InitCharacterPresetForced() override;

    // ---- taps
    void LockClickPanel() override;
    void UnlockClickPanel() override;
    // The full-screen tap of the dialog views.
    void Click();
    void ShowMessageTapOnScreen(bool show);
    // The per-frame tap-hint check (run by the controller's own per-frame routine).
    void CheckTimer();

    // ---- control groups and their buttons
    // Sets the title and shows the control groups (the book's save data has loaded).
    void Init() override;
    void ShowHideButtons(bool show);
    void ShowHideTopGroup_GUIAction(bool show) { ShowHideButtons(show); }
    void BottomGroupShowHide_GUIAction(bool show) { ShowHideButtons(show); }
    void UpdatePhotoButton();
    void PhotoLibraryClick_GUIAction();
    void SettingsClick_GUIAction();
    void RewardsClick_GUIAction();

    // ---- leaving the book
    void BackToStore_GUIAction() override;

    // ---- sounds
    void PlayBackgroundClip(std::string_view clipName) override;
    void PlayOneShotSfxClip(std::string_view clipName);
    void PlayOneShotUiClip(std::string_view clipName);
    void StopHistorySounds() override;
    // ISoundMuteTarget (the sound switch): mutes or unmutes all three channels.
    void Mute(bool mute) override;

    // ---- state
    bool IsClickLocked() const noexcept { return _lockClick; }
    ActorType LastActorType() const noexcept { return _lastActorType; }
    IDialogElement* LastDialog() const noexcept { return _lastDialog; }
    std::int64_t TimeStampLastClick() const noexcept { return _timeStampLastClick; }
    bool IsTapHintShown() const;
    const std::string& CurrentBgClip() const noexcept { return _currentBgClip; }
    const std::string& CurrentSfxClip() const noexcept { return _currentSfxClip; }
    const std::string& CurrentUiClip() const noexcept { return _currentUiClip; }

    BackgroundUIBehaviour& Background() noexcept { return *_backgroundUiBehaviour; }
    HeroUiDialogBehaviour& HeroDialog() noexcept { return *_heroDialogBehaviour; }
    HeroUiDialogBehaviour& OtherHeroDialog() noexcept { return *_otherHeroDialogBehaviour; }
    UiDialogBehaviour& NarratorDialog() noexcept { return *_narratorDialogBehaviour; }
    InputTextUiDialogBehaviour& InputFieldDialog() noexcept { return *_inputFieldDialogBehaviour; }
    ItemUIDialogBehaviour& ItemDialog() noexcept { return *_itemUiDialogBehaviour; }
    PhotoUIDialogBehaviour& PhotoDialog() noexcept { return *_photoUiDialogBehaviour; }
    const ReadingScreenViews& Views() const noexcept { return _views; }

private:
    void BindControls();
    void ShowLine(ActorType actorType, EmotionType emotionType, const std::string& actorName, const std::string& text,
                  const OptionChoices& options, bool hasOptions);
    void ShowHeroLine(EmotionType emotionType, const std::string& actorName, const std::string& text,
                      const OptionChoices& options, bool hasOptions);
    void ShowOtherHeroLine(EmotionType emotionType, const std::string& actorId, const std::string& text);
    void ShowNarratorLine(ActorType actorType, const std::string& actorName, const std::string& text);
    // The choices of a new line, each taken at most once: once a pick of the line owns its option
    // (bought or owned), further picks of that line do nothing.
    OptionChoices GuardChoices(OptionChoices options);
    void ApplyCharacter();
    // The hero preset's path for the current character; throws (the failure of the three hero
    // operations) when it is empty.
    std::string RequireHeroPresetPath() const;
    std::string HeroPresetPath() const;
    // The preset at `path`, read once for the book being read (a preset that cannot be read is
    // asked for again next time: its bundle may arrive later).
    std::shared_ptr<const CharacterPreset> LoadPreset(std::string_view path);
    // The background picture for an id as a key of the tree's picture source ("" for none).
    std::string GetImageById(std::string_view id);
    void PlayGroup(Platform::View* group, std::string_view state);
    static std::string GroupState(const Platform::View* group);
    void PlayClip(std::string_view name, Platform::SoundChannel channel, std::string& currentName);
    std::int64_t Now() const;
    // Wraps a routine of the book being read so that it does nothing once the reader left it.
    template <class Action>
    auto ForThisBook(Action action);
    Platform::RoutineHandle Delay(double seconds, std::function<void()> action);

    ReadingScreenViews _views;
    Platform::Scheduler& _scheduler;
    Platform::ISoundBackend* _sound;
    DialogSystemServices _services;
    std::function<void()> _onDestroy;

    std::unique_ptr<BackgroundUIBehaviour> _backgroundUiBehaviour;
    std::unique_ptr<HeroUiDialogBehaviour> _heroDialogBehaviour;
    std::unique_ptr<HeroUiDialogBehaviour> _otherHeroDialogBehaviour;
    std::unique_ptr<UiDialogBehaviour> _narratorDialogBehaviour;
    std::unique_ptr<InputTextUiDialogBehaviour> _inputFieldDialogBehaviour;
    std::unique_ptr<ItemUIDialogBehaviour> _itemUiDialogBehaviour;
    std::unique_ptr<PhotoUIDialogBehaviour> _photoUiDialogBehaviour;
    Platform::ViewRef _topClickPanel;
    Platform::ViewRef _bottomClickPanel;
    Platform::ViewRef _topGroup;
    Platform::ViewRef _bottomGroup;
    Platform::ViewRef _title;
    Platform::ViewRef _tapOnScreen;
    Platform::ViewRef _photoButtonActive;
    Platform::ViewRef _photoButtonNormal;
    Platform::ViewRef _wardrobeButton;

    std::string _currentBgClip;
    std::string _currentSfxClip;
    std::string _currentUiClip;
    std::set<std::string, std::less<>> _addedClips;
    std::set<std::string, std::less<>> _addedPictures;
    std::map<std::string, std::shared_ptr<const CharacterPreset>, std::less<>> _presets;
    IDialogElement* _lastDialog = nullptr;
    ActorType _lastActorType = ActorType::None;
    bool _lockClick = false;
    ActorType _lastShowingActorType = ActorType::None;
    EmotionType _lastShowingEmotionType = EmotionType::none;
    std::string _lastShowingActorName;
    std::string _lastShowingText;
    OptionChoices _lastOptions;
    bool _lastHasOptions = false;
    std::int64_t _timeStampLastClick = 0;
    bool _inTap = false;  // inside Click(): the tap has stamped its time already
    std::uint64_t _choiceLine = 0;
    std::uint64_t _choiceTakenOnLine = 0;

    // Counts the books left: a book's routine compares it with the value it was made with.
    std::uint64_t _bookSession = 0;
    RoutineGroup _routines;
    Platform::RoutineHandle _frameCheck;
};

}  // namespace Quillon::Game
