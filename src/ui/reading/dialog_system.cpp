/*
 * Runs the reading screen: picks the view that shows each story step, decides when a tap may move
 * the story on, and controls backgrounds, control groups and sounds. A story call typically locks
 * the taps, closes the dialog on screen when needed and hands its content to one view; speech
 * lines then schedule the unlock, and the next accepted tap in Click asks the book runner for its
 * next task. _lastDialog and _lastActorType hold what was shown last, _lockClick gates the taps,
 * and _bookSession ties delayed work to the book that started it. Init belongs after construction,
 * since it fills the title and shows the control groups.
 */
#include "ui/reading/dialog_system.h"

#include <fmt/format.h>

#include <span>
#include <stdexcept>
#include <utility>

#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "platform/texture_source.h"
#include "platform/view_tree.h"
#include "tasks/task_failure.h"
#include "tasks/i_currency_window.h"
#include "ui/reading/option_choices_of_tasks.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::View;

namespace {

// Log lines are formatted only when logging is on: a tap must not pay for a line nobody reads.
template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    // Only the formatting is saved here: the arguments are evaluated by the caller before this
    // test, so they should stay cheap.
    if (!GameLogger::EnabledLogs) return;
    GameLogger::Log(fmt::format(format, std::forward<Args>(args)...));
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Takes a plain pointer so that any kind of service can be tested. It throws where other methods
// log and go on, which suits a story step that cannot do its work without the service.
void Require(const void* service, std::string_view what) {
    if (service == nullptr) throw TaskFailure(fmt::format("DialogSystem: {} is not bound", what));
}

}  // namespace

// ---------------------------------------------------------------- making it

DialogSystem::DialogSystem(const ReadingScreenViews& views, Platform::Scheduler& scheduler,
                           Platform::ISoundBackend* sound, DialogSystemServices services)
    : _views(views), _scheduler(scheduler), _sound(sound), _services(std::move(services)) {
    // A copy, so that the tap handler goes only into the dialog views built below and
    // _services.views stays as it was passed in. A tap those views report ends in the same Click
    // as one on the tap area.
    ReadingViewServices viewServices = _services.views;
    viewServices.onScreenTap = [this] { Click(); };
    // The seven root views taken from here to the photo dialog are dereferenced without a test, so
    // the layout must supply them. The controls bound later may be null.
    _backgroundUiBehaviour = std::make_unique<BackgroundUIBehaviour>(*views.background, scheduler);
    _heroDialogBehaviour = std::make_unique<HeroUiDialogBehaviour>(*views.heroDialog, scheduler, viewServices);
    _otherHeroDialogBehaviour = std::make_unique<HeroUiDialogBehaviour>(*views.otherHeroDialog, scheduler, viewServices);
    _narratorDialogBehaviour = std::make_unique<UiDialogBehaviour>(*views.narratorDialog, scheduler, viewServices);
    _inputFieldDialogBehaviour = std::make_unique<InputTextUiDialogBehaviour>(*views.inputDialog);
    _itemUiDialogBehaviour = std::make_unique<ItemUIDialogBehaviour>(*views.itemDialog, scheduler);
    _photoUiDialogBehaviour = std::make_unique<PhotoUIDialogBehaviour>(*views.photoDialog, viewServices);
    _topClickPanel = views.topClickPanel;
    _bottomClickPanel = views.bottomClickPanel;
    _topGroup = views.topGroup;
    _bottomGroup = views.bottomGroup;
    _title = views.title;
    _tapOnScreen = views.tapOnScreen;
    _photoButtonActive = views.photoButtonActive;
    _photoButtonNormal = views.photoButtonNormal;
    _wardrobeButton = views.wardrobeButton;
    BindControls();
    if (View* hint = _tapOnScreen.Get()) hint->SetVisible(false);
    // The idle time counts from here, so it has to be set before the frame check below starts
    // comparing against it.
    _timeStampLastClick = Now();
    // Once a frame: a wait whose condition never holds is checked on every pass of the scheduler.
    _frameCheck = _scheduler.WaitUntil(
        [this] {
            CheckTimer();
            return false;
        },
        [] {});
}

DialogSystem::~DialogSystem() {
    // The frame check and the delayed routines capture this object, so they are stopped before its
    // members go away. The session test in ForThisBook cannot stand in for that, as it reads a
    // member itself.
    _frameCheck.Stop();
    _routines.StopAll();
    // The callback is moved out before it is called, so the member is already empty while it runs
    // and it cannot run twice.
    if (_onDestroy) std::exchange(_onDestroy, nullptr)();
}

void DialogSystem::BindControls() {
    // A control absent from the layout is skipped, so a screen may leave out any of these buttons.
    auto bind = [](Platform::ButtonView* button, std::function<void()> action) {
        if (button != nullptr) button->SetOnClick(std::move(action));
    };
    bind(_views.tapArea, [this] { Click(); });
    bind(_views.topClickPanel, [this] { ShowHideTopGroup_GUIAction(true); });
    bind(_views.bottomClickPanel, [this] { BottomGroupShowHide_GUIAction(true); });
    bind(_views.backButton, [this] { BackToStore_GUIAction(); });
    bind(_views.settingsButton, [this] { SettingsClick_GUIAction(); });
    // Both photo buttons share one action because UpdatePhotoButton shows at most one of them at a
    // time.
    bind(_views.photoButtonActive, [this] { PhotoLibraryClick_GUIAction(); });
    bind(_views.photoButtonNormal, [this] { PhotoLibraryClick_GUIAction(); });
    bind(_views.wardrobeButton, [this] { WardrobeClick_GUIAction(); });
}

// The bound clock wins over the system time. Both give whole seconds, and only differences between
// two results are used here.
std::int64_t DialogSystem::Now() const {
    if (_services.nowSeconds) return _services.nowSeconds();
    return Core::DateTimeHelper::TotalSeconds(Core::DateTimeHelper::Now());
}

// One callable around the action (not one wrapping another), so that a routine holds a single
// function object.
template <class Action>
auto DialogSystem::ForThisBook(Action action) {
    // The session number is taken when the action is wrapped, not when it runs. An action wrapped
    // in session 3 is dropped if BackToStore_GUIAction has made it 4 by the time the delay ends.
    // The lambda is mutable so that the action may change or move what it captured.
    return [this, session = _bookSession, action = std::move(action)]() mutable {
        if (session != _bookSession) {
            Log("DialogSystem: a routine of a book already left does nothing");
            return;
        }
        action();
    };
}

Platform::RoutineHandle DialogSystem::Delay(double seconds, std::function<void()> action) {
    // Every delay goes through _routines so that the destructor can stop it, even when the caller
    // drops the handle. The book is not checked here: work that belongs to one book must be
    // wrapped in ForThisBook first.
    return _routines.Add(_scheduler.Delay(seconds, std::move(action)));
}

// ---------------------------------------------------------------- lines

void DialogSystem::ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName,
                                  std::string_view text, const ChoseOptionList* options) {
    // The last argument keeps a null list apart from an empty one: for a hero line, null means an
    // ordinary line, while an empty list is logged before the line goes on at a tap.
    ShowDialogText(actorType, emotionType, actorName, text, ToOptionChoices(options), options != nullptr);
}

OptionChoices DialogSystem::GuardChoices(OptionChoices options) {
    const std::uint64_t line = ++_choiceLine;
    for (OptionChoice& choice : options) {
        // The original action is moved into the new lambda before that lambda replaces it, so the
        // wrapper calls the original and not itself.
        choice.Action = [this, line, id = choice.ChoseId, action = std::move(choice.Action)] {
            if (_choiceTakenOnLine == line) {
                Log("DialogSystem: the choice {} is ignored, one of this line was taken already", id);
                return;
            }
            if (action) action();
            // A pick that went through owns its option: the buttons stay on screen while the
            // crystals animate, and a second pick must not run a branch again.
            const IOptionPrices* prices = _services.views.optionPrices;
            // Asked after the action has run: if the option is still not available, the pick did
            // not go through and the reader may choose again. The captured line number is stored
            // rather than _choiceLine, because the action may already have shown a newer line.
            if (prices != nullptr && prices->OptionIsAvailable(id)) _choiceTakenOnLine = line;
        };
    }
    return options;
}

void DialogSystem::ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName,
                                  std::string_view text, OptionChoices options, bool hasOptions) {
    // Locked before anything else, so no tap can move the story on while the line is being set up.
    // The path that shows the line decides whether and when the taps open again.
    LockClickPanel();
    _lastShowingActorType = actorType;
    _lastShowingEmotionType = emotionType;
    _lastShowingActorName.assign(actorName);
    _lastShowingText.assign(text);
    // The guarded choices are what is remembered, so showing the line again cannot bypass the
    // single pick.
    _lastOptions = GuardChoices(std::move(options));
    _lastHasOptions = hasOptions;
    ShowLine(_lastShowingActorType, _lastShowingEmotionType, _lastShowingActorName, _lastShowingText, _lastOptions,
             _lastHasOptions);
}

void DialogSystem::ShowLastDialog() {
    // Goes straight to ShowLine and not through ShowDialogText, which would give the choices a new
    // line number and let a taken one be picked again.
    LockClickPanel();
    // Copies: showing the line may replace the remembered arguments.
    const std::string name = _lastShowingActorName;
    const std::string text = _lastShowingText;
    const OptionChoices options = _lastOptions;
    ShowLine(_lastShowingActorType, _lastShowingEmotionType, name, text, options, _lastHasOptions);
}

void DialogSystem::ShowLine(ActorType actorType, EmotionType emotionType, const std::string& actorName,
                            const std::string& text, const OptionChoices& options, bool hasOptions) {
    // Only the hero's view receives the choices. For the other speakers they are remembered with
    // the line but not shown, and a tap moves the story on.
    switch (actorType) {
        case ActorType::Hero: ShowHeroLine(emotionType, actorName, text, options, hasOptions); return;
        case ActorType::OtherHero: ShowOtherHeroLine(emotionType, actorName, text); return;
        case ActorType::Narrator:
        case ActorType::Tutorial: ShowNarratorLine(actorType, actorName, text); return;
        default:
            // Nothing shows such a line; taps stay locked as they are.
            GameLogger::LogWarning(fmt::format("DialogSystem.ShowDialogText: no view shows lines of the speaker kind {}",
                                               static_cast<int>(actorType)));
            return;
    }
}

void DialogSystem::ShowHeroLine(EmotionType emotionType, const std::string& actorName, const std::string& text,
                                const OptionChoices& options, bool hasOptions) {
    // The view on screen is closed only when the speaker changes, so several hero lines in a row
    // stay in the same open view.
    if (_lastActorType != ActorType::Hero) {
        HideLastDialog();
        _lastActorType = ActorType::Hero;
    }
    _backgroundUiBehaviour->Move(true);
    // Must come before the text, since it may set the view up for another character. It can throw
    // when the character has no preset path; then neither the text nor the unlock below is
    // reached.
    ApplyCharacter();
    _heroDialogBehaviour->ShowDialogText(text, actorName, options, emotionType);
    _lastDialog = _heroDialogBehaviour.get();
    // Leaving without the unlock keeps screen taps dead while choices are offered, so the reader
    // cannot skip past them.
    if (hasOptions && !options.empty()) return;  // the choices advance the story
    if (hasOptions) {
        GameLogger::LogWarning("DialogSystem.ShowDialogText: a hero line with an empty list of choices goes on at a tap");
    }
    // Also reached with an empty list of choices: there is nothing to pick, so without this unlock
    // the story could not go on.
    UnlockClickPanel();
}

// The name passed for such a line is the actor's id in the book configuration, not the text to
// display. A character the view already holds is shown at once; a new one is looked up, and its
// figure and line appear after a delay, with the taps locked until then.
void DialogSystem::ShowOtherHeroLine(EmotionType emotionType, const std::string& actorId, const std::string& text) {
    HeroUiDialogBehaviour& view = *_otherHeroDialogBehaviour;
    // A change from one actor to another counts as a change of speaker even though both use this
    // view, so the old figure is closed before the new one is set up. HideLastDialog resets
    // _lastActorType, which is why it is assigned afterwards.
    if (_lastActorType != ActorType::OtherHero || view.ActorId() != actorId) HideLastDialog();
    _lastActorType = ActorType::OtherHero;
    _backgroundUiBehaviour->Move(false);

    // An empty id is not accepted as a match and goes through the configuration lookup like a new
    // character.
    if (view.ActorId() == actorId && !actorId.empty()) {
        // The same character is still set up: its name stays.
        view.ShowDialogText(text, "", {}, emotionType);
        _lastDialog = &view;
        UnlockClickPanel();
        return;
    }
    // A missing book, a missing configuration and an unknown id all end as a null actor and share
    // the fallback below. Past that test the book is known to exist, so it is used without another
    // check.
    const Core::ChapterConfig* config = _services.book != nullptr ? _services.book->StoryConfiguration() : nullptr;
    const Core::StoryConfigurationActorEntity* actor = config != nullptr ? config->Actors.Find(actorId) : nullptr;
    if (actor == nullptr) {
        GameLogger::LogError(fmt::format(
            "DialogSystem.ShowDialogText: the book configuration has no actor \"{}\"; the line is shown without a figure",
            actorId));
        // _lastActorType is OtherHero at this point, so the narrator path closes the last dialog
        // and takes over. It shows the id as the name and unlocks the taps, so the story can
        // continue.
        ShowNarratorLine(ActorType::Narrator, actorId, text);
        return;
    }
    // Three steps: the localized text for the name, else the name as written in the configuration,
    // else the actor id. A name with no translation is therefore shown as it stands, and an actor
    // with neither is shown by its id.
    const std::string displayName =
        _services.book->GetLocaledText(actor->Name).value_or(actor->Name.empty() ? actorId : actor->Name);
    // Loaded before the wait, so the delayed step only sets up the view. It may be null when
    // loading failed, and is then passed on as null. The strings are captured by copy too, as the
    // references may be stale when the step runs.
    std::shared_ptr<const CharacterPreset> preset = LoadPreset(actor->CharacterPreset);
    Delay(kOtherHeroSetupDelay,
          ForThisBook([this, preset = std::move(preset), actorId, displayName, text, emotionType] {
              HeroUiDialogBehaviour& other = *_otherHeroDialogBehaviour;
              other.InitPreset(preset, actorId);
              other.ShowDialogText(text, displayName, {}, emotionType);
              _lastDialog = &other;
              UnlockClickPanel();
          }));
}

void DialogSystem::ShowNarratorLine(ActorType actorType, const std::string& actorName, const std::string& text) {
    // Narrator and tutorial lines share one view, so going from one to the other closes nothing.
    // _lastActorType then keeps the kind that came first.
    if (_lastActorType != ActorType::Narrator && _lastActorType != ActorType::Tutorial) {
        HideLastDialog();
        _lastActorType = actorType;
    }
    _narratorDialogBehaviour->ShowDialogText(text, actorName);
    _lastDialog = _narratorDialogBehaviour.get();
    UnlockClickPanel();
}

// Only the speaker kind is cleared, which makes the next line count as a change of speaker.
// _lastDialog still points at the closed view, so it may be closed a second time, and
// IsLastDialogHeroText goes on answering for the last view shown.
void DialogSystem::HideLastDialog() {
    if (_lastDialog != nullptr) _lastDialog->Close();
    _lastActorType = ActorType::None;
}

bool DialogSystem::IsLastDialogHeroText() const {
    return _lastDialog != nullptr &&
           (_lastDialog == _heroDialogBehaviour.get() || _lastDialog == _otherHeroDialogBehaviour.get());
}

// ---------------------------------------------------------------- prompts, items, photos

void DialogSystem::ShowNarratorInputDialog(std::string_view placeholder, std::string_view text,
                                           std::function<void()> action) {
    // Taps are not unlocked here: the way on is the action handed to the prompt, not a tap on the
    // screen.
    LockClickPanel();
    _backgroundUiBehaviour->Move(true);
    HideLastDialog();
    _inputFieldDialogBehaviour->ShowInputDialog(placeholder, text, std::move(action));
    _lastDialog = _inputFieldDialogBehaviour.get();
}

std::string DialogSystem::GetInputFieldData() const { return _inputFieldDialogBehaviour->GetInputFieldData(); }

void DialogSystem::ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) {
    LockClickPanel();
    // Closed before the setup, because two items in a row use the same view and a later Close
    // would shut the new one.
    if (_lastDialog != nullptr) _lastDialog->Close();
    _lastActorType = ActorType::None;
    std::string picture = _itemUiDialogBehaviour->LoadPicture(spriteAsset);
    _itemUiDialogBehaviour->Setup(std::move(picture), std::move(action), std::string(text), "");
    _itemUiDialogBehaviour->Open();
    _lastDialog = _itemUiDialogBehaviour.get();
}

void DialogSystem::ShowPhotoDialog(std::string_view photoId, std::function<void()> action) {
    LockClickPanel();
    if (_lastDialog != nullptr) _lastDialog->Close();
    _lastActorType = ActorType::None;
    _lastDialog = _photoUiDialogBehaviour.get();

    const std::string bookId = _services.library != nullptr ? _services.library->CurrentBookId() : std::string();
    std::string path;
    if (_services.library != nullptr) {
        // A missing picture becomes an empty path. It is logged below, but the dialog still opens
        // with its action, so the story is not held up.
        path = _services.library->GetPhotoPath(bookId, photoId).value_or("");
    }
    if (path.empty()) {
        GameLogger::LogWarning(fmt::format("DialogSystem.ShowPhotoDialog: the book {} has no picture for the photo {}",
                                           bookId, photoId));
    }
    if (_services.player != nullptr) {
        // The status is read before DiscoverPhoto, which may change it. The crystal display comes
        // up only for a photo that is not open yet.
        if (_services.player->GetPhotoStatus(photoId) != PhotoStatus::open && _services.views.currencyWindow != nullptr) {
            _services.views.currencyWindow->CrystalCurrencyShow(true);
        }
        _services.player->DiscoverPhoto(photoId);
    }
    _photoUiDialogBehaviour->Setup(bookId, photoId, path, std::move(action));
    _photoUiDialogBehaviour->Open();
}

// ---------------------------------------------------------------- the wardrobe

void DialogSystem::WardrobeClick_GUIAction() {
    LockClickPanel();
    HideLastDialog();
    if (_services.wardrobe == nullptr) {
        GameLogger::LogError("DialogSystem.WardrobeClick_GUIAction: no wardrobe is bound");
        // Releases the lock taken above, since no window opens that could lead the reader back.
        // When the wardrobe does open, the taps stay locked.
        UnlockClickPanel();
        return;
    }
    _services.wardrobe->Open();
}

void DialogSystem::ShowCustomize(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                                 CustomizeType customizeType) {
    LockClickPanel();
    HideLastDialog();
    // A story step that needs the wardrobe fails with TaskFailure instead of only being logged as
    // in the button's handler. By then the taps are locked and the last dialog is closed.
    Require(_services.wardrobe, "the wardrobe");
    _services.wardrobe->PartedSetup(customizeIds, customizeId, customizeType);
    // Set last because HideLastDialog resets it. It matches no speaker, so the next line is
    // handled as a change of speaker.
    _lastActorType = ActorType::Wardrobe;
}

void DialogSystem::ReturnFromWardrobe(std::function<void()> action) {
    // Bound to the book: if the reader leaves it during the delay, the action is dropped.
    Delay(kReturnFromWardrobeDelay, ForThisBook([action = std::move(action)] {
              if (action) action();
          }));
}

void DialogSystem::LockWardrobe(bool lockOn) {
    ShowMessageTapOnScreen(false);
    if (View* button = _wardrobeButton.Get()) button->SetInteractable(!lockOn);
}

// ---------------------------------------------------------------- backgrounds

std::string DialogSystem::GetImageById(std::string_view id) {
    // Turns a background id into the name the views draw by: the book runner supplies the picture,
    // and its bytes go to the texture source of the view tree. Any step that fails gives an empty
    // name, which the callers pass on to the background view.
    if (_services.book == nullptr) {
        GameLogger::LogError(fmt::format("DialogSystem: no book runner to give the background {}", id));
        return {};
    }
    const std::shared_ptr<const Core::PictureAsset> picture = _services.book->ChangeBgImage(id);
    if (picture == nullptr) return {};
    const View* root = _backgroundUiBehaviour->Root();
    Platform::ViewTree* tree = root != nullptr ? root->Tree() : nullptr;
    Platform::ITextureSource* textures = tree != nullptr ? tree->Textures() : nullptr;
    if (textures == nullptr) return {};
    // Bytes are handed over once per name, and a name is stored only after success, so an
    // unreadable picture is tried again next time. The set is not cleared between books, so a name
    // must keep standing for the same picture.
    if (_addedPictures.find(picture->name) == _addedPictures.end()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture->bytes.data());
        if (!textures->AddPicture(picture->name, std::span<const std::uint8_t>(bytes, picture->bytes.size()))) {
            GameLogger::LogError(fmt::format("DialogSystem: the background picture {} cannot be read", picture->name));
            return {};
        }
        _addedPictures.insert(picture->name);
    }
    return picture->name;
}

void DialogSystem::ChangeBackground(std::string_view id, ColorRgba color, BgAnimType animType) {
    // The taps stay locked when the change is done; this method does not release them. The id is
    // copied for the delayed step, because the caller's text may be gone by then, and the picture
    // is fetched only at that point.
    LockClickPanel();
    HideLastDialog();
    Delay(kChangeBackgroundDelay, ForThisBook([this, id = std::string(id), color, animType] {
              const std::string picture = GetImageById(id);
              if (animType == BgAnimType::disolve) {
                  _backgroundUiBehaviour->ChangeImageDisolve(picture);
              } else {
                  // The color matters only to this kind of change; the dissolve above ignores it.
                  _backgroundUiBehaviour->ChangeImageAnimated(picture, ToViewColor(color));
              }
          }));
}

// Changes the picture at once and leaves the taps and the open dialog alone, unlike the delayed
// form below, which locks and closes first.
void DialogSystem::SetBackground(std::string_view id) { _backgroundUiBehaviour->SetImage(GetImageById(id)); }

void DialogSystem::SetBackgroundDelayed(std::string_view id) {
    LockClickPanel();
    HideLastDialog();
    Delay(kSetBackgroundDelay,
          ForThisBook([this, id = std::string(id)] { _backgroundUiBehaviour->SetImage(GetImageById(id)); }));
}

void DialogSystem::PlayBgAnimation(std::string_view anim) {
    LockClickPanel();
    _backgroundUiBehaviour->PlayAnimation(anim);
}

void DialogSystem::PlayFadeAnimation(std::string_view anim, ColorRgba color) {
    LockClickPanel();
    _backgroundUiBehaviour->PlayFadeAnimation(anim, ToViewColor(color));
}

void DialogSystem::MoveBackground(bool toLeft) { _backgroundUiBehaviour->Move(toLeft); }

// ---------------------------------------------------------------- the hero's figure

std::string DialogSystem::HeroPresetPath() const {
    // No book, no configuration and a character without an entry all give an empty path.
    // ApplyCharacter tolerates that, while RequireHeroPresetPath turns it into an error.
    if (_services.book == nullptr) return {};
    const Core::ChapterConfig* config = _services.book->StoryConfiguration();
    if (config == nullptr) return {};
    const std::string* path = config->Characters.Find(_services.book->CurrentCharacterId());
    return path != nullptr ? *path : std::string();
}

// A normal return proves that a book is bound, since an empty path throws. The callers rely on
// this when they use _services.book unchecked. The error text lists the current character and the
// whole table, so a missing entry can be seen in it.
std::string DialogSystem::RequireHeroPresetPath() const {
    std::string path = HeroPresetPath();
    if (!path.empty()) return path;
    std::string message = "Path to preset is null or empty";
    message += "\n";
    message += _services.book != nullptr ? _services.book->CurrentCharacterId() : std::string();
    const Core::ChapterConfig* config = _services.book != nullptr ? _services.book->StoryConfiguration() : nullptr;
    if (config != nullptr) {
        for (const auto& [key, value] : config->Characters.Entries()) {
            message += "\n";
            message += key;
            message += value;
        }
    }
    throw CharacterPresetError(message);
}

std::shared_ptr<const CharacterPreset> DialogSystem::LoadPreset(std::string_view path) {
    // Each preset is loaded once per book; leaving the book clears the table. A failed load is not
    // stored, so the next request tries again.
    if (const auto known = _presets.find(path); known != _presets.end()) return known->second;
    std::shared_ptr<const CharacterPreset> preset = Core::ObjectLoader::LoadResource<CharacterPreset>(path);
    if (preset == nullptr) {
        GameLogger::LogError(fmt::format("DialogSystem: the character preset {} cannot be loaded", path));
        return nullptr;
    }
    _presets.emplace(std::string(path), preset);
    return preset;
}

void DialogSystem::ApplyCharacter() {
    HeroUiDialogBehaviour& hero = *_heroDialogBehaviour;
    const std::string characterId = _services.book != nullptr ? _services.book->CurrentCharacterId() : std::string();
    // The view is set up anew only for a different character or when it holds no preset, so
    // ordinary consecutive lines skip the loading. With no path the view is left as it is, and
    // ApplyHeroState throws only if it was never set up.
    if (hero.ActorId() != characterId || hero.GetCharacterPreset() == nullptr) {
        const std::string path = HeroPresetPath();
        if (!path.empty()) hero.InitPreset(LoadPreset(path), characterId);
    }
    ApplyHeroState();
}

// Setting up comes before applying: a view never set up gets its preset here first, so callers
// need not know whether a hero line was shown before.
void DialogSystem::ApplyHeroState() {
    HeroUiDialogBehaviour& hero = *_heroDialogBehaviour;
    if (hero.WasInit()) {
        hero.ApplyState();
        return;
    }
    const std::string path = RequireHeroPresetPath();
    hero.InitPreset(LoadPreset(path), _services.book->CurrentCharacterId());
    hero.ApplyState();
}

// Unlike ApplyCharacter, sets the view up again even for the same character. The preset still
// comes through LoadPreset, so one already loaded for this book is reused.
void DialogSystem::InitCharacterPresetForced() {
    const std::string path = RequireHeroPresetPath();
    _heroDialogBehaviour->InitPreset(LoadPreset(path), _services.book->CurrentCharacterId());
    ApplyHeroState();
}

// ---------------------------------------------------------------- taps

void DialogSystem::LockClickPanel() {
    ShowMessageTapOnScreen(false);
    _lockClick = true;
    Log("<color=green><b>LockClickPanel _lockClick = {0}</b></color>", BoolText(_lockClick));
}

void DialogSystem::UnlockClickPanel() {
    // Not cancelled by a later lock: when its 0.15 s are over it clears whatever lock is set.
    Delay(kUnlockClickDelay, [this] {
        // The idle time restarts when taps become possible, so the wait spent locked does not
        // bring the hint up early.
        _timeStampLastClick = Now();
        _lockClick = false;
        Log("<color=blue><b>UnlockClickPanel _lockClick = {0}</b></color>", BoolText(_lockClick));
    });
}

// A tap does nothing more than restart the idle time when locked, runs the next story task when
// the text views are at rest, and otherwise speeds up the line being shown. Finishing a line and
// moving on therefore take two taps.
void DialogSystem::Click() {
    ShowMessageTapOnScreen(false);  // the tap's time is the last one now
    Log("<color=red><b>_lockClick = {0}</b></color>", BoolText(_lockClick));
    if (_lockClick) return;
    // All three text views are asked, not just the last one, so an animation still running in any
    // of them holds the story back.
    if (_heroDialogBehaviour->IsUiAnimationComplete() && _otherHeroDialogBehaviour->IsUiAnimationComplete() &&
        _narratorDialogBehaviour->IsUiAnimationComplete()) {
        if (_services.book == nullptr) {
            GameLogger::LogError("DialogSystem.Click: no book runner is bound");
            return;
        }
        // The tasks the tap runs hide the hint again (a new line locks the taps): the time stamped
        // above stays the tap's.
        struct InTap {
            bool& flag;
            bool was;
            ~InTap() { flag = was; }
        } inTap{_inTap, std::exchange(_inTap, true)};
        // The guard restores the flag when this scope ends, even if a task throws. It puts back
        // the previous value instead of false, so a tap handled inside another does not end the
        // outer one early.
        _services.book->RunNextTaskAuto();
        return;
    }
    // The casts give the list one common pointer type. Prompt, item and photo views are not in it,
    // so a tap cannot speed those up.
    for (UiDialogBehaviour* view : {static_cast<UiDialogBehaviour*>(_heroDialogBehaviour.get()),
                                    static_cast<UiDialogBehaviour*>(_otherHeroDialogBehaviour.get()),
                                    _narratorDialogBehaviour.get()}) {
        if (_lastDialog == view) view->SpeedupAnimation();
    }
}

bool DialogSystem::IsTapHintShown() const {
    const View* hint = _tapOnScreen.Get();
    return hint != nullptr && hint->IsVisible();
}

void DialogSystem::ShowMessageTapOnScreen(bool show) {
    if (View* hint = _tapOnScreen.Get()) {
        // The animation starts only when the hint goes from hidden to visible; repeated calls
        // would otherwise restart it. A hint without that state is simply shown.
        if (show && !hint->IsVisible()) {
            if (Platform::Animator* animator = hint->GetAnimator(); animator != nullptr && animator->HasState("pulse")) {
                animator->Play("pulse");
            }
        }
        hint->SetVisible(show);
    }
    // Hiding counts as activity even when the hint was not up or the layout has none, so every
    // lock outside a tap restarts the idle time.
    if (!show && !_inTap) _timeStampLastClick = Now();
}

void DialogSystem::CheckTimer() {
    // Runs every frame, so the cheap tests come first. A hint already up ends the check here, and
    // so does a lock, since asking for a tap that would be ignored makes no sense.
    if (_lastDialog == nullptr || _lockClick || IsTapHintShown()) return;
    if (_services.shell != nullptr && _services.shell->WardrobeEnabled()) return;
    // Strictly more than the limit, in whole seconds: with a limit of 5 and a stamp of 100, the
    // hint appears at 106, not at 105.
    if (Now() - _timeStampLastClick > kTapHintSeconds) ShowMessageTapOnScreen(true);
}

// ---------------------------------------------------------------- control groups

std::string DialogSystem::GroupState(const View* group) {
    // A group or animator that is missing gives an empty state, which matches none of the names
    // compared with it. The caller then calls PlayGroup, which returns quietly for the same
    // reason.
    const Platform::Animator* animator = group != nullptr ? group->GetAnimator() : nullptr;
    return animator != nullptr ? animator->CurrentState() : std::string();
}

void DialogSystem::PlayGroup(View* group, std::string_view state) {
    Platform::Animator* animator = group != nullptr ? group->GetAnimator() : nullptr;
    if (animator == nullptr) return;
    if (!animator->Play(state)) {
        GameLogger::LogError(fmt::format("DialogSystem: the control group {} has no state \"{}\"", group->Name(), state));
    }
}

void DialogSystem::Init() {
    if (auto* title = _title.GetAs<Platform::TextView>()) {
        title->SetText(_services.library != nullptr ? _services.library->MakeHeaderForCurrentBook() : std::string());
    }
    ShowHideButtons(true);
}

void DialogSystem::ShowHideButtons(bool show) {
    // Pairs each group with its strip, the panel whose tap brings that group back.
    const std::pair<Platform::ViewRef*, Platform::ViewRef*> groups[] = {{&_topGroup, &_topClickPanel},
                                                                        {&_bottomGroup, &_bottomClickPanel}};
    if (show) {
        if (_services.views.currencyWindow != nullptr) _services.views.currencyWindow->CrystalCurrencyShow(false);
        if (_services.shell != nullptr) _services.shell->KeysCurrencyShow(false);
        ShowMessageTapOnScreen(false);
        for (const auto& [group, strip] : groups) {
            // The strips are off while the groups are up and on again once they are told to hide,
            // so a strip reacts only when there is something to bring back.
            if (View* panel = strip->Get()) panel->SetInteractable(false);
            // A group already at rest on screen is left alone, so showing it again does not replay
            // its entrance. The hiding branch tests for its own resting state in the same way.
            if (GroupState(group->Get()) != "idle") PlayGroup(group->Get(), "appear");
        }
        UpdatePhotoButton();
        // Each show hides the groups 5 s later; an earlier show's timer is not cancelled.
        Delay(kHideButtonsDelay, [this] {
            ShowHideTopGroup_GUIAction(false);
            BottomGroupShowHide_GUIAction(false);
        });
        return;
    }
    for (const auto& [group, strip] : groups) {
        if (GroupState(group->Get()) != "hidden_idle") PlayGroup(group->Get(), "hide");
    }
    for (const auto& [group, strip] : groups) {
        if (View* panel = strip->Get()) panel->SetInteractable(true);
    }
}

// At most one of the two buttons is visible. With any other status, or with no library bound, both
// are hidden.
void DialogSystem::UpdatePhotoButton() {
    PhotoStatus status = PhotoStatus::none;
    if (_services.library != nullptr) {
        status = _services.library->GetBookPhotosStatus(_services.library->CurrentBookId());
    }
    View* active = _photoButtonActive.Get();
    View* normal = _photoButtonNormal.Get();
    if (active != nullptr) active->SetVisible(status == PhotoStatus::discovered);
    if (normal != nullptr) normal->SetVisible(status == PhotoStatus::locked);
}

void DialogSystem::PhotoLibraryClick_GUIAction() {
    // Hiding the groups is handed to the scheduler, while the album is opened directly below.
    Delay(0.0, [this] {
        ShowHideTopGroup_GUIAction(false);
        BottomGroupShowHide_GUIAction(false);
    });
    ShowMessageTapOnScreen(false);
    ICurrencyWindow* currency = _services.views.currencyWindow;
    if (currency != nullptr) currency->CrystalCurrencyShow(true);
    if (_services.shell == nullptr) {
        GameLogger::LogError("DialogSystem.PhotoLibraryClick_GUIAction: no photo album is bound");
        return;
    }
    const std::string bookId = _services.library != nullptr ? _services.library->CurrentBookId() : std::string();
    // The callback captures the currency window and not this object, so closing the album does not
    // depend on the dialog system. The window must still exist then. The callback undoes the
    // crystal display switched on above.
    _services.shell->OpenPhotoView(bookId, [currency] {
        if (currency != nullptr) currency->CrystalCurrencyShow(false);
    });
}

void DialogSystem::SettingsClick_GUIAction() {
    ShowMessageTapOnScreen(false);
    if (_services.shell != nullptr) _services.shell->SettingsClick();
    else GameLogger::LogError("DialogSystem.SettingsClick_GUIAction: no settings window is bound");
}

void DialogSystem::RewardsClick_GUIAction() {
    ShowMessageTapOnScreen(false);
    if (_services.shell != nullptr) _services.shell->RewardsClick();
    else GameLogger::LogError("DialogSystem.RewardsClick_GUIAction: no rewards window is bound");
}

// ---------------------------------------------------------------- leaving the book

void DialogSystem::BackToStore_GUIAction() {
    ShowMessageTapOnScreen(false);
    if (_services.shell != nullptr) _services.shell->HideWardrobeWindow();
    // Read before the book is closed and reset, because the catalog further down must open on the
    // book being left.
    const std::string bookId = _services.library != nullptr ? _services.library->CurrentBookId() : std::string();
    if (_services.book != nullptr) _services.book->CloseBook();
    ShowHideButtons(false);
    ShowHideButtons(false);
    if (_lastDialog != nullptr) _lastDialog->Close();
    // Without a last dialog the frame check stops bringing up the tap hint, and no view of this
    // book is taken for the current one.
    _lastDialog = nullptr;
    _lastActorType = ActorType::None;
    StopHistorySounds();
    // The routines of the book just left find nothing to do from here on, and the next book
    // reads its own presets.
    ++_bookSession;
    // Only this table's references go; a preset still held by a figure lives on until that figure
    // lets go of it.
    _presets.clear();
    if (_services.shell != nullptr) _services.shell->ShowStoreFromBook();
    _heroDialogBehaviour->ResetToDefault();
    _otherHeroDialogBehaviour->ResetToDefault();
    if (_services.book != nullptr) _services.book->Reset();
    if (_services.shell != nullptr) {
        _services.shell->ShowChaptersCatalog(bookId);
        _services.shell->ShowPopupWindow();
    }
    // The callbacks capture nothing, so they may be called even after this object is gone.
    if (_services.player != nullptr) {
        _services.player->CheckCurrency([] { GameLogger::Log("DialogSystem BackToStore CheckCurrency ok"); },
                                        [] { GameLogger::Log("DialogSystem BackToStore CheckCurrency failed"); });
    }
}

// ---------------------------------------------------------------- sounds

void DialogSystem::PlayClip(std::string_view name, Platform::SoundChannel channel, std::string& currentName) {
    // Shared by the three channels; currentName is the last name requested on the channel in
    // question. An empty name is ignored and does not stop what is playing.
    if (name.empty()) return;
    if (_sound == nullptr) {
        Log("DialogSystem: no sound backend plays {}", name);
        return;
    }
    if (name != currentName) {
        // The set is common to all channels, so a sound used first as an effect and later for the
        // interface is loaded once.
        if (_addedClips.find(name) == _addedClips.end()) {
            if (auto clip = Core::ObjectLoader::LoadResource<Core::SoundAsset>(name)) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(clip->bytes.data());
                if (_sound->AddClip(name, std::span<const std::uint8_t>(bytes, clip->bytes.size()))) {
                    _addedClips.emplace(name);
                } else {
                    GameLogger::LogError(fmt::format("DialogSystem: the sound {} cannot be decoded", name));
                }
            }
        }
        // Remembered even if loading or decoding failed, so repeating the same name does not read
        // the asset again. Another attempt comes only after a different name has been requested on
        // this channel.
        currentName.assign(name);
    }
    // Called for an unchanged name too, so the same effect can be played several times in a row.
    if (!_sound->Play(channel, name)) {
        GameLogger::LogError(fmt::format("DialogSystem: the sound {} cannot be played on the {} channel", name,
                                         Platform::ToString(channel)));
    }
}

void DialogSystem::PlayBackgroundClip(std::string_view clipName) {
    PlayClip(clipName, Platform::SoundChannel::Music, _currentBgClip);
}

void DialogSystem::PlayOneShotSfxClip(std::string_view clipName) {
    PlayClip(clipName, Platform::SoundChannel::Effects, _currentSfxClip);
}

void DialogSystem::PlayOneShotUiClip(std::string_view clipName) {
    PlayClip(clipName, Platform::SoundChannel::Interface, _currentUiClip);
}

// The interface channel is left alone, so a button's sound is not cut off on leaving the book. The
// remembered music name stays, which is harmless because PlayClip calls Play for a repeated name
// as well.
void DialogSystem::StopHistorySounds() {
    if (_sound == nullptr) return;
    _sound->Stop(Platform::SoundChannel::Music);
    _sound->Stop(Platform::SoundChannel::Effects);
}

void DialogSystem::Mute(bool mute) {
    if (_sound != nullptr) _sound->SetMuted(mute);
}

}  // namespace Quillon::Game
