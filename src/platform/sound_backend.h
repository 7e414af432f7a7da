#pragma once
// Sound playback on the game's three channels. Music loops until replaced or stopped; effects
// and interface sounds play once and may overlap. Mute silences every channel without
// stopping anything: music keeps its place and is heard again on unmute.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Quillon::Platform {

enum class SoundChannel : std::uint8_t { Music = 0, Effects = 1, Interface = 2 };

// "music", "effects", "interface".
std::string_view ToString(SoundChannel channel) noexcept;

class ISoundBackend {
public:
    virtual ~ISoundBackend() = default;
    // Plays a clip by resource path (or by a key given to AddClip). On Music it replaces the
    // current music and loops. False when the clip cannot be found or decoded; nothing changes.
    virtual bool Play(SoundChannel channel, std::string_view clip) = 0;
    // Stops whatever plays on the channel.
    virtual void Stop(SoundChannel channel) = 0;
    virtual void StopAll() = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    // 0..1 per channel (clamped); mute is separate and does not change it.
    virtual void SetVolume(SoundChannel channel, float volume) = 0;
    virtual float Volume(SoundChannel channel) const = 0;
    // The clip the music channel plays now; "" when none.
    virtual std::string CurrentMusic() const = 0;
    // Adds (or replaces) a clip from its encoded bytes (WAV, OGG) under `key`. False when unreadable.
    virtual bool AddClip(std::string_view key, std::span<const std::uint8_t> encoded) = 0;
};

}  // namespace Quillon::Platform
