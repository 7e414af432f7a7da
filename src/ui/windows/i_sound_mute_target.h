#pragma once
// What the sound switch mutes and unmutes: the reading screen's sounds. The reading screen's
// dialog system takes this role (its Mute(bool)); until it exists, the sound backend's own mute
// serves (SoundBackendMuteTarget).

#include "platform/sound_backend.h"

namespace Quillon::Game {

class ISoundMuteTarget {
public:
    virtual ~ISoundMuteTarget() = default;
    virtual void Mute(bool mute) = 0;
};

// Mutes every channel of a sound backend.
class SoundBackendMuteTarget final : public ISoundMuteTarget {
public:
    explicit SoundBackendMuteTarget(Platform::ISoundBackend& sound) : _sound(&sound) {}
    void Mute(bool mute) override { _sound->SetMuted(mute); }

private:
    Platform::ISoundBackend* _sound;
};

}  // namespace Quillon::Game
