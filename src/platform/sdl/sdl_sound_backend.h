#pragma once
// Sound through SDL_mixer on the game's three channels:
//   - music: one Mix_Music at a time, looping until replaced or stopped;
//   - effects: a group of mixer channels; a new effect takes a free one, or the oldest playing;
//   - interface: its own group, so button clicks never cut a scene's effects short.
// Mute sets every volume to zero and keeps everything playing (music keeps its place); unmute
// gives each channel its volume back.
//
// Clips are resource names ("sounds/rain"): the name as given, then with ".ogg", then ".wav",
// inside the resources folder; or keys given to AddClip. Decoded clips are kept by name.
// Without an audio device (Mix_OpenAudio failed, logged) every Play answers false.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/resource_locator.h"
#include "platform/sound_backend.h"

typedef struct Mix_Chunk Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Quillon::Platform {

class SdlSoundBackend final : public ISoundBackend {
public:
    static constexpr int kEffectChannels = 12;
    static constexpr int kInterfaceChannels = 4;

    // Opens the audio device (SDL's audio subsystem must be started). When it cannot be opened
    // the backend still answers, but plays nothing; *error says why.
    explicit SdlSoundBackend(ResourceLocator resources, std::string* error = nullptr);
    SdlSoundBackend(const SdlSoundBackend&) = delete;
    SdlSoundBackend& operator=(const SdlSoundBackend&) = delete;
    ~SdlSoundBackend() override;

    bool Play(SoundChannel channel, std::string_view clip) override;
    void Stop(SoundChannel channel) override;
    void StopAll() override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return _muted; }
    void SetVolume(SoundChannel channel, float volume) override;
    float Volume(SoundChannel channel) const override;
    std::string CurrentMusic() const override { return _musicName; }
    bool AddClip(std::string_view key, std::span<const std::uint8_t> encoded) override;

    bool IsOpen() const noexcept { return _open; }
    // Whether SDL_mixer is playing something on the channel now (music: the music stream).
    bool IsPlaying(SoundChannel channel) const;
    // The mixer volume (0..128) a channel is set to now, mute applied.
    int MixerVolume(SoundChannel channel) const;

private:
    struct Music {
        Mix_Music* music = nullptr;
        std::shared_ptr<std::vector<std::uint8_t>> bytes;  // a music stream reads its bytes while it plays
    };
    Mix_Chunk* Chunk(std::string_view clip);
    static Mix_Chunk* DecodeChunk(std::span<const std::uint8_t> encoded, std::string_view what);
    bool LoadMusic(std::string_view clip, Music& out);
    std::optional<std::filesystem::path> FileOf(std::string_view clip) const;
    void ApplyVolumes();
    int FirstChannel(SoundChannel channel) const;
    int Tag(SoundChannel channel) const;

    ResourceLocator _resources;
    bool _open = false;
    bool _muted = false;
    float _volumes[3] = {1.0f, 1.0f, 1.0f};
    std::map<std::string, std::shared_ptr<std::vector<std::uint8_t>>, std::less<>> _added;
    std::map<std::string, Mix_Chunk*, std::less<>> _chunks;
    Music _music;
    std::string _musicName;
};

}  // namespace Quillon::Platform
