/*
 * Turns sound calls into a list of records and tracks the current music separately. A play that
 * fails leaves no record and does not disturb the music. Muting only changes the audible flag:
 * muted plays are still recorded and still become the current music. Clearing the records does not
 * clear the music.
 */
#include "platform/headless/recording_sound_backend.h"

#include <algorithm>

namespace Quillon::Platform {

namespace {
// The remainder keeps the index inside the three-element volume array.
std::size_t Index(SoundChannel channel) { return static_cast<std::size_t>(channel) % 3; }
}  // namespace

bool RecordingSoundBackend::Play(SoundChannel channel, std::string_view clip) {
    if (clip.empty() || _missing.contains(clip)) return false;
    // Audibility is fixed at the moment of the call and looks at muting only; a volume of zero
    // still counts as audible.
    _records.push_back(SoundRecord{SoundRecord::Action::Play, channel, std::string(clip), !_muted});
    if (channel == SoundChannel::Music) _music = std::string(clip);
    return true;
}

void RecordingSoundBackend::Stop(SoundChannel channel) {
    _records.push_back(SoundRecord{SoundRecord::Action::Stop, channel, {}, !_muted});
    if (channel == SoundChannel::Music) _music.clear();
}

void RecordingSoundBackend::StopAll() {
    // Leaves three stop records in this order, whether or not anything was playing.
    Stop(SoundChannel::Music);
    Stop(SoundChannel::Effects);
    Stop(SoundChannel::Interface);
}

void RecordingSoundBackend::SetVolume(SoundChannel channel, float volume) {
    _volumes[Index(channel)] = std::clamp(volume, 0.0f, 1.0f);
}

float RecordingSoundBackend::Volume(SoundChannel channel) const { return _volumes[Index(channel)]; }

bool RecordingSoundBackend::AddClip(std::string_view key, std::span<const std::uint8_t> encoded) {
    // Accepts what looks like a WAV ("RIFF....WAVE") or an Ogg stream ("OggS").
    const bool wav = encoded.size() >= 12 && encoded[0] == 'R' && encoded[1] == 'I' && encoded[2] == 'F' &&
                     encoded[3] == 'F' && encoded[8] == 'W' && encoded[9] == 'A' && encoded[10] == 'V' &&
                     encoded[11] == 'E';
    const bool ogg = encoded.size() >= 4 && encoded[0] == 'O' && encoded[1] == 'g' && encoded[2] == 'g' && encoded[3] == 'S';
    if (!wav && !ogg) return false;
    _added.emplace(key);
    // Adding a clip lifts an earlier missing mark, so it can be played from now on. Bytes of
    // another format leave the mark in place.
    if (auto it = _missing.find(key); it != _missing.end()) _missing.erase(it);
    return true;
}

std::vector<std::string> RecordingSoundBackend::PlayedOn(SoundChannel channel) const {
    std::vector<std::string> clips;
    for (const auto& record : _records) {
        // Muted plays are included; stops are not.
        if (record.action == SoundRecord::Action::Play && record.channel == channel) clips.push_back(record.clip);
    }
    return clips;
}

}  // namespace Quillon::Platform
