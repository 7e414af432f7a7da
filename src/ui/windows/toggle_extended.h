#pragma once
// The sound on/off switch: an animated switch with the states "sound_on_idle", "sound_off",
// "sound_off_idle" and "sound_on" (resources/ui/sound_toggle.json; the moving states lead into
// the idle ones), kept in the stored setting "sound" (an integer, 1 on, 0 off, 1 when unset).
//
// - When created it reads the setting: on plays "sound_on_idle" and unmutes, off plays
//   "sound_off_idle" and mutes.
// - ChangeValue_GUIAction (the switch's button): in "sound_on_idle" plays "sound_off", turns the
//   sound off, mutes and stores 0; in "sound_off_idle" plays "sound_on", turns it on, unmutes and
//   stores 1; while the switch is still moving it does nothing.

#include <string_view>

#include "platform/scene.h"
#include "platform/services/settings_store.h"
#include "platform/view.h"
#include "ui/windows/i_sound_mute_target.h"

namespace Quillon::Game {

class ToggleExtended : public Platform::SceneObject {
public:
    static constexpr std::string_view SOUND_KEY = "sound";

    // `toggle` carries the switch's animator; when it is a button its click runs
    // ChangeValue_GUIAction.
    ToggleExtended(Platform::View& toggle, Platform::ISettingsStore& settings, ISoundMuteTarget& sound);
    ~ToggleExtended() override;

    void ChangeValue_GUIAction();

    bool IsSoundOn() const noexcept { return _soundOn; }
    Platform::View* Toggle() const noexcept { return _toggle.Get(); }

private:
    void Play(std::string_view state);
    void Store(bool on);

    Platform::ViewRef _toggle;
    Platform::ISettingsStore* _settings;
    ISoundMuteTarget* _sound;
    bool _soundOn = true;
};

}  // namespace Quillon::Game
