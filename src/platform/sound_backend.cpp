/*
 * Maps each sound channel to a fixed lowercase name, with a fallback for values outside the enum's
 * named ones.
 */
#include "platform/sound_backend.h"

namespace Quillon::Platform {

std::string_view ToString(SoundChannel channel) noexcept {
    switch (channel) {
        case SoundChannel::Music:
            return "music";
        case SoundChannel::Effects:
            return "effects";
        case SoundChannel::Interface:
            return "interface";
    }
    return "unknown";
}

}  // namespace Quillon::Platform
