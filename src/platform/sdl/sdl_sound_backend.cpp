/*
 * Plays sound through SDL_mixer, music as one stream and the other channels as decoded chunks. The
 * constructor opens the device and splits the mixer channels into two groups; if the device does
 * not open, _open stays false and Play and AddClip refuse. Play loads music afresh on each call,
 * while for effects and interface it takes the chunk from _chunks, decoding it on first use, and
 * picks a mixer channel in the group. Volumes and the mute flag are stored apart and combined when
 * sent to the mixer. Chunks and music belong to this object, which halts playback before freeing
 * them.
 */
#include "platform/sdl/sdl_sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

namespace {
constexpr int kEffectsTag = 1;
constexpr int kInterfaceTag = 2;
std::size_t Index(SoundChannel channel) { return static_cast<std::size_t>(channel) % 3; }
// With SDL_mixer's maximum of 128, a volume of 0.5 gives 64.
int MixerLevel(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlSoundBackend::SdlSoundBackend(ResourceLocator resources, std::string* error) : _resources(std::move(resources)) {
    auto fail = [&](std::string_view what) {
        const std::string text = LogSdlFailure(what);
        if (error != nullptr) *error = text;
    };
    // Mix_OpenAudio would start the audio subsystem by itself; here a missing subsystem means no
    // sound, and SDL_SetError supplies the reason, as no SDL call has failed.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        SDL_SetError("the audio subsystem is not started");
        fail("Mix_OpenAudio");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        fail("Mix_OpenAudio(44100 Hz, stereo)");
        return;
    }
    _open = true;
    // Channels 0 to 11 form the effects group and 12 to 15 the interface group. A failure here is
    // only logged, since Play falls back to FirstChannel when its group yields no channel.
    const int total = kEffectChannels + kInterfaceChannels;
    if (Mix_AllocateChannels(total) != total) LogSdlFailure("Mix_AllocateChannels");
    if (Mix_GroupChannels(0, kEffectChannels - 1, kEffectsTag) != kEffectChannels) LogSdlFailure("Mix_GroupChannels(effects)");
    if (Mix_GroupChannels(kEffectChannels, total - 1, kInterfaceTag) != kInterfaceChannels) {
        LogSdlFailure("Mix_GroupChannels(interface)");
    }
    ApplyVolumes();
}

SdlSoundBackend::~SdlSoundBackend() {
    if (!_open) return;
    // Order matters: playback stops before its data is freed, and the device closes last. Entries
    // in _chunks are null for clips that failed to load.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (_music.music != nullptr) Mix_FreeMusic(_music.music);
    for (auto& [name, chunk] : _chunks) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

Mix_Chunk* SdlSoundBackend::DecodeChunk(std::span<const std::uint8_t> encoded, std::string_view what) {
    // The stream reads the caller's bytes in place, so they must stay valid until it is closed
    // below. AddClip keeps the size within int.
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    if (rw == nullptr) {
        LogSdlFailure(fmt::format("SDL_RWFromConstMem({})", what));
        return nullptr;
    }
    // Closed here rather than by SDL_mixer: 2.6 leaks the stream when it cannot tell the format.
    // A chunk is decoded whole, so nothing reads the stream afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    if (chunk == nullptr) LogSdlFailure(fmt::format("Mix_LoadWAV_RW({}, {} bytes)", what, encoded.size()));
    SDL_RWclose(rw);
    return chunk;
}

int SdlSoundBackend::Tag(SoundChannel channel) const {
    return channel == SoundChannel::Interface ? kInterfaceTag : kEffectsTag;
}

int SdlSoundBackend::FirstChannel(SoundChannel channel) const {
    return channel == SoundChannel::Interface ? kEffectChannels : 0;
}

std::optional<std::filesystem::path> SdlSoundBackend::FileOf(std::string_view clip) const {
    for (const std::string& candidate : {std::string(clip), std::string(clip) + ".ogg", std::string(clip) + ".wav"}) {
        if (auto file = _resources.PathOf(candidate)) return file;
    }
    return std::nullopt;
}

// The returned chunk stays owned by _chunks: callers must not free it, and AddClip may replace it.
Mix_Chunk* SdlSoundBackend::Chunk(std::string_view clip) {
    if (auto it = _chunks.find(clip); it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto added = _added.find(clip); added != _added.end()) {
        chunk = DecodeChunk(*added->second, clip);
    } else if (auto file = FileOf(clip)) {
        chunk = Mix_LoadWAV(file->c_str());
        if (chunk == nullptr) LogSdlFailure(fmt::format("Mix_LoadWAV({})", file->string()));
    } else {
        Core::GameLogger::LogWarning(fmt::format("sound \"{}\" is not in {}", clip, _resources.Root().string()));
    }
    // A failure is remembered too, so a missing clip is not looked for (and logged) again.
    _chunks.emplace(std::string(clip), chunk);
    return chunk;
}

bool SdlSoundBackend::LoadMusic(std::string_view clip, Music& out) {
    if (auto added = _added.find(clip); added != _added.end()) {
        SDL_RWops* rw = SDL_RWFromConstMem(added->second->data(), static_cast<int>(added->second->size()));
        if (rw == nullptr) {
            LogSdlFailure(fmt::format("SDL_RWFromConstMem({})", clip));
            return false;
        }
        out.music = Mix_LoadMUS_RW(rw, 1);
        // SDL_mixer closes the stream itself, but the bytes are shared here so that they outlive
        // the music even when AddClip replaces the clip.
        out.bytes = added->second;
        if (out.music == nullptr) LogSdlFailure(fmt::format("Mix_LoadMUS_RW({})", clip));
        return out.music != nullptr;
    }
    const auto file = FileOf(clip);
    if (!file) {
        Core::GameLogger::LogWarning(fmt::format("music \"{}\" is not in {}", clip, _resources.Root().string()));
        return false;
    }
    out.music = Mix_LoadMUS(file->c_str());
    if (out.music == nullptr) LogSdlFailure(fmt::format("Mix_LoadMUS({})", file->string()));
    return out.music != nullptr;
}

bool SdlSoundBackend::Play(SoundChannel channel, std::string_view clip) {
    if (!_open || clip.empty()) return false;
    if (channel == SoundChannel::Music) {
        Music next;
        // The new music is loaded before the old one is halted, so a missing clip leaves the old
        // one playing.
        if (!LoadMusic(clip, next)) return false;
        Mix_HaltMusic();
        if (Mix_PlayMusic(next.music, -1) != 0) {
            LogSdlFailure(fmt::format("Mix_PlayMusic({})", clip));
            Mix_FreeMusic(next.music);
            // The old music was halted: the channel is silent now.
            if (_music.music != nullptr) Mix_FreeMusic(_music.music);
            _music = Music{};
            _musicName.clear();
            return false;
        }
        // The old music is freed before the move below lets go of the bytes it reads.
        if (_music.music != nullptr) Mix_FreeMusic(_music.music);
        _music = std::move(next);
        _musicName = std::string(clip);
        ApplyVolumes();
        return true;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (chunk == nullptr) return false;
    const int tag = Tag(channel);
    // Mix_GroupAvailable answers -1 when all channels of the group are busy; the one started
    // longest ago is then cut off. A thirteenth effect while twelve play takes over the oldest.
    int target = Mix_GroupAvailable(tag);
    if (target < 0) {
        target = Mix_GroupOldest(tag);
        if (target >= 0) Mix_HaltChannel(target);
    }
    if (target < 0) target = FirstChannel(channel);
    if (Mix_PlayChannel(target, chunk, 0) < 0) {
        LogSdlFailure(fmt::format("Mix_PlayChannel({}, {})", target, clip));
        return false;
    }
    // A muted clip still plays, at level 0, so unmuting midway lets the rest be heard.
    Mix_Volume(target, _muted ? 0 : MixerLevel(_volumes[Index(channel)]));
    return true;
}

void SdlSoundBackend::Stop(SoundChannel channel) {
    if (!_open) {
        if (channel == SoundChannel::Music) _musicName.clear();
        return;
    }
    if (channel == SoundChannel::Music) {
        Mix_HaltMusic();
        if (_music.music != nullptr) Mix_FreeMusic(_music.music);
        _music = Music{};
        _musicName.clear();
        return;
    }
    Mix_HaltGroup(Tag(channel));
}

void SdlSoundBackend::StopAll() {
    Stop(SoundChannel::Music);
    Stop(SoundChannel::Effects);
    Stop(SoundChannel::Interface);
}

void SdlSoundBackend::SetMuted(bool muted) {
    _muted = muted;
    ApplyVolumes();
}

void SdlSoundBackend::SetVolume(SoundChannel channel, float volume) {
    // std::clamp would let NaN through, so NaN and both infinities become 0; 1.7 becomes 1.
    _volumes[Index(channel)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplyVolumes();
}

float SdlSoundBackend::Volume(SoundChannel channel) const { return _volumes[Index(channel)]; }

// Recomputes all levels from _muted and _volumes. Muting never changes _volumes, so unmuting
// brings a volume of 0.5 back as 64.
void SdlSoundBackend::ApplyVolumes() {
    if (!_open) return;
    Mix_VolumeMusic(_muted ? 0 : MixerLevel(_volumes[Index(SoundChannel::Music)]));
    for (int i = 0; i < kEffectChannels + kInterfaceChannels; ++i) {
        const SoundChannel channel = i < kEffectChannels ? SoundChannel::Effects : SoundChannel::Interface;
        Mix_Volume(i, _muted ? 0 : MixerLevel(_volumes[Index(channel)]));
    }
}

int SdlSoundBackend::MixerVolume(SoundChannel channel) const {
    if (!_open) return 0;
    if (channel == SoundChannel::Music) return Mix_VolumeMusic(-1);
    // -1 asks for the level without changing it. The first channel speaks for its group, as
    // ApplyVolumes sets the whole group alike.
    return Mix_Volume(FirstChannel(channel), -1);
}

bool SdlSoundBackend::IsPlaying(SoundChannel channel) const {
    if (!_open) return false;
    if (channel == SoundChannel::Music) return Mix_PlayingMusic() != 0;
    const int first = FirstChannel(channel);
    const int count = channel == SoundChannel::Interface ? kInterfaceChannels : kEffectChannels;
    for (int i = first; i < first + count; ++i) {
        if (Mix_Playing(i) != 0) return true;
    }
    return false;
}

bool SdlSoundBackend::AddClip(std::string_view key, std::span<const std::uint8_t> encoded) {
    // The size is passed to SDL as an int, hence the upper limit.
    if (key.empty() || encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) return false;
    if (!_open) return false;
    // Checked by decoding it once; a clip SDL_mixer cannot read is not added.
    Mix_Chunk* chunk = DecodeChunk(encoded, key);
    // Decoding comes first, so unreadable data leaves an earlier clip under this key untouched.
    if (chunk == nullptr) return false;
    if (auto it = _chunks.find(key); it != _chunks.end()) {
        if (it->second != nullptr) {
            // A channel still playing the old chunk must let go of it first.
            for (int i = 0; i < kEffectChannels + kInterfaceChannels; ++i) {
                if (Mix_GetChunk(i) == it->second && Mix_Playing(i) != 0) Mix_HaltChannel(i);
            }
            Mix_FreeChunk(it->second);
        }
        // This also replaces a remembered failure, so a clip that was missing before can now be
        // played.
        it->second = chunk;
    } else {
        _chunks.emplace(std::string(key), chunk);
    }
    // A copy, so the caller's buffer may go afterwards. LoadMusic streams from it, and music
    // already playing keeps its own share of the earlier bytes.
    _added[std::string(key)] = std::make_shared<std::vector<std::uint8_t>>(encoded.begin(), encoded.end());
    return true;
}

}  // namespace Quillon::Platform
