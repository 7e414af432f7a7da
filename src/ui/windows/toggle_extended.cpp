/*
 * Keeps four things in step for one sound switch: its animation, the on/off flag, the mute target
 * and the stored setting. The constructor takes the setting as the starting point and pushes it to
 * the other three; after that each accepted click changes all four. Whether a click is accepted
 * depends on the animation state, not on the flag.
 */
#include "ui/windows/toggle_extended.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"

namespace Quillon::Game {

ToggleExtended::ToggleExtended(Platform::View& toggle, Platform::ISettingsStore& settings, ISoundMuteTarget& sound)
    : _toggle(&toggle), _settings(&settings), _sound(&sound) {
    if (toggle.GetAnimator() == nullptr) {
        Core::GameLogger::LogError(fmt::format("ToggleExtended: \"{}\" has no animation", toggle.Path()));
    }
    // A toggle that is no button gets no click handler, and ChangeValue_GUIAction must then be
    // called from elsewhere.
    if (auto* button = dynamic_cast<Platform::ButtonView*>(&toggle)) {
        button->SetOnClick([this] { ChangeValue_GUIAction(); });
    }
    // Any nonzero stored value counts as on.
    _soundOn = _settings->GetInt(SOUND_KEY, 1) != 0;
    if (_soundOn) {
        Play("sound_on_idle");
        _sound->Mute(false);
    } else {
        Play("sound_off_idle");
        _sound->Mute(true);
    }
}

ToggleExtended::~ToggleExtended() {
    // The click handler captures this object, and the view may outlive it.
    if (auto* button = _toggle.GetAs<Platform::ButtonView>()) button->RemoveAllOnClick();
}

void ToggleExtended::ChangeValue_GUIAction() {
    Platform::View* toggle = _toggle.Get();
    Platform::Animator* animator = toggle != nullptr ? toggle->GetAnimator() : nullptr;
    // Without an animator the state cannot be told, so the click changes nothing.
    if (animator == nullptr) return;
    // Accepting clicks only in the idle states stops rapid taps from restarting a transition
    // halfway.
    if (animator->IsPlaying("sound_on_idle")) {
        Play("sound_off");
        _soundOn = false;
        _sound->Mute(true);
        Store(false);
    } else if (animator->IsPlaying("sound_off_idle")) {
        Play("sound_on");
        _soundOn = true;
        _sound->Mute(false);
        Store(true);
    }
    // Any other state: the switch is still moving.
}

void ToggleExtended::Play(std::string_view state) {
    Platform::View* toggle = _toggle.Get();
    Platform::Animator* animator = toggle != nullptr ? toggle->GetAnimator() : nullptr;
    // A missing animator is passed over quietly here, since the constructor has already logged it.
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(fmt::format("ToggleExtended: \"{}\" has no state \"{}\"", toggle->Path(), state));
    }
}

void ToggleExtended::Store(bool on) {
    // A failed write is only logged: the sound change stays in effect, but the setting does not
    // record it.
    if (!_settings->SetInt(SOUND_KEY, on ? 1 : 0)) {
        Core::GameLogger::LogError(fmt::format("ToggleExtended: the setting \"{}\" could not be stored", SOUND_KEY));
    }
}

}  // namespace Quillon::Game
