#pragma once
// A sound backend that plays nothing and remembers everything: each play and stop with its
// channel, whether it was audible (not muted), and what the music channel holds now.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sound_backend.h"

namespace Quillon::Platform {

struct SoundRecord {
    enum class Action : std::uint8_t { Play, Stop };
    Action action = Action::Play;
    SoundChannel channel = SoundChannel::Effects;
    std::string clip;      // "" for a stop
    bool audible = true;   // false when played while muted
    friend bool operator==(const SoundRecord&, const SoundRecord&) = default;
};

class RecordingSoundBackend final : public ISoundBackend {
public:
    bool Play(SoundChannel channel, std::string_view clip) override;
    void Stop(SoundChannel channel) override;
    void StopAll() override;
    void SetMuted(bool muted) override { _muted = muted; }
    bool IsMuted() const override { return _muted; }
    void SetVolume(SoundChannel channel, float volume) override;
    float Volume(SoundChannel channel) const override;
    std::string CurrentMusic() const override { return _music; }
    bool AddClip(std::string_view key, std::span<const std::uint8_t> encoded) override;

    // Plays of this clip fail (a clip that cannot be found).
    void MarkMissing(std::string clip) { _missing.insert(std::move(clip)); }

    const std::vector<SoundRecord>& Records() const noexcept { return _records; }
    // The clips played on one channel, in order.
    std::vector<std::string> PlayedOn(SoundChannel channel) const;
    void ClearRecords() noexcept { _records.clear(); }

private:
    std::vector<SoundRecord> _records;
    std::set<std::string, std::less<>> _missing;
    std::set<std::string, std::less<>> _added;
    std::string _music;
    bool _muted = false;
    float _volumes[3] = {1.0f, 1.0f, 1.0f};
};

}  // namespace Quillon::Platform
