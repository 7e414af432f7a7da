// SDL_mixer sound on the dummy audio driver: the three channels, looping music, mute that keeps
// everything playing, clips from memory and from the resources folder, and refusals.

#include "platform/sdl/sdl_sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include "sdl_test_support.h"

namespace Quillon::Platform {
namespace {

// Each test builds its own platform through MakeOffscreen over its own scratch folder. Clips reach
// the backend in two ways: AddClip takes WAV bytes under a name, and Play finds files by their
// path inside the scratch folder. The tests read the bool results together with IsPlaying,
// CurrentMusic and the mixer volumes. Where playing state is checked the tones last two seconds,
// so a clip found silent was stopped and did not simply end. The last test leaves the fixture
// aside, because it needs a platform created with audio off.
class SdlSoundBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = Testing::MakeOffscreen(scratch.Path(), 64, 64);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // platform without checking it again.
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(platform->Sound().IsOpen()) << "the dummy audio driver opens";
    }
    SdlSoundBackend& Sound() { return platform->Sound(); }

    // Members are destroyed in reverse order, so the platform goes before the folder it reads its
    // resources from. Keep the folder declared first.
    Testing::ScratchFolder scratch;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlSoundBackendTest, PlaysEachChannelAndLoopsMusic) {
    const auto tone = Testing::MakeWav(2.0);
    ASSERT_TRUE(Sound().AddClip("tone", tone));
    Testing::WriteFile(scratch.Path() / "sounds/click.wav", Testing::MakeWav(2.0, 880));

    EXPECT_TRUE(Sound().Play(SoundChannel::Effects, "tone"));
    EXPECT_TRUE(Sound().IsPlaying(SoundChannel::Effects));
    EXPECT_FALSE(Sound().IsPlaying(SoundChannel::Interface));
    EXPECT_TRUE(Sound().Play(SoundChannel::Interface, "sounds/click")) << "found with \".wav\" added";
    EXPECT_TRUE(Sound().IsPlaying(SoundChannel::Interface));

    // The clip already sounding as an effect is started again as music, so one added clip must
    // serve both kinds of playback.
    EXPECT_TRUE(Sound().Play(SoundChannel::Music, "tone"));
    EXPECT_EQ(Sound().CurrentMusic(), "tone");
    EXPECT_TRUE(Sound().IsPlaying(SoundChannel::Music));
    EXPECT_TRUE(Sound().Play(SoundChannel::Music, "sounds/click.wav"));
    EXPECT_EQ(Sound().CurrentMusic(), "sounds/click.wav") << "new music replaces the old";

    Sound().Stop(SoundChannel::Effects);
    EXPECT_FALSE(Sound().IsPlaying(SoundChannel::Effects));
    EXPECT_TRUE(Sound().IsPlaying(SoundChannel::Interface)) << "stopping effects leaves the interface channel";
    // Music and the interface sound are both still running here. StopAll must end the two of them
    // and also clear the name that CurrentMusic reports.
    Sound().StopAll();
    EXPECT_FALSE(Sound().IsPlaying(SoundChannel::Music));
    EXPECT_FALSE(Sound().IsPlaying(SoundChannel::Interface));
    EXPECT_EQ(Sound().CurrentMusic(), "");
}

TEST_F(SdlSoundBackendTest, InterfaceSoundsNeverTakeTheEffectsChannels) {
    ASSERT_TRUE(Sound().AddClip("tone", Testing::MakeWav(2.0)));
    // The loop asks for three sounds more than the group holds. Those last three must succeed too,
    // without spilling onto the interface channel.
    for (int i = 0; i < SdlSoundBackend::kEffectChannels + 3; ++i) {
        EXPECT_TRUE(Sound().Play(SoundChannel::Effects, "tone")) << "a full group reuses its oldest channel";
    }
    EXPECT_TRUE(Sound().Play(SoundChannel::Interface, "tone"));
    // Mix_Playing(-1) counts the mixer channels in use. A full effects group plus one interface
    // sound gives kEffectChannels + 1; had the interface sound taken over an effects channel, the
    // count would be one lower.
    EXPECT_EQ(Mix_Playing(-1), SdlSoundBackend::kEffectChannels + 1);
}

TEST_F(SdlSoundBackendTest, MuteSilencesWithoutStoppingAndUnmuteRestoresVolumes) {
    ASSERT_TRUE(Sound().AddClip("tone", Testing::MakeWav(2.0)));
    Sound().SetVolume(SoundChannel::Effects, 0.5f);
    ASSERT_TRUE(Sound().Play(SoundChannel::Music, "tone"));
    ASSERT_TRUE(Sound().Play(SoundChannel::Effects, "tone"));
    // SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64. The music volume was never set and
    // stands at the full 128.
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Effects), 64);
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Music), 128);

    Sound().SetMuted(true);
    EXPECT_TRUE(Sound().IsMuted());
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Music), 0);
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Effects), 0);
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Interface), 0);
    EXPECT_TRUE(Sound().IsPlaying(SoundChannel::Music)) << "muted music keeps playing";
    EXPECT_TRUE(Sound().Play(SoundChannel::Interface, "tone")) << "plays while muted, silently";
    // Starting a clip while muted must not bring its channel's mixer volume back up.
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Interface), 0);
    EXPECT_EQ(Sound().Volume(SoundChannel::Effects), 0.5f) << "mute does not change the volumes";

    // Unmuting works from the volumes kept apart from the mixer: effects return to 64, not to 128,
    // and the music is still the same piece.
    Sound().SetMuted(false);
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Music), 128);
    EXPECT_EQ(Sound().MixerVolume(SoundChannel::Effects), 64);
    EXPECT_EQ(Sound().CurrentMusic(), "tone");

    Sound().SetVolume(SoundChannel::Music, 7.0f);
    EXPECT_EQ(Sound().Volume(SoundChannel::Music), 1.0f) << "clamped";
}

TEST_F(SdlSoundBackendTest, RefusesMissingUnreadableAndEscapingClips) {
    // This file exists and begins with a RIFF tag but stops after seven bytes, so it tests a
    // failure to decode, not a failure to find.
    Testing::WriteFile(scratch.Path() / "sounds/broken.wav", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3});
    // The file outside is a valid WAV, so a refusal can only come from its name. It lies beside
    // the scratch folder and is not removed with it, hence the explicit remove below.
    Testing::WriteFile(scratch.Path().parent_path() / "outside.wav", Testing::MakeWav(0.1));
    EXPECT_FALSE(Sound().Play(SoundChannel::Effects, "sounds/none"));
    EXPECT_FALSE(Sound().Play(SoundChannel::Effects, "sounds/broken"));
    EXPECT_FALSE(Sound().Play(SoundChannel::Music, "sounds/broken"));
    EXPECT_FALSE(Sound().Play(SoundChannel::Effects, "../outside.wav")) << "names cannot leave the resources";
    EXPECT_FALSE(Sound().Play(SoundChannel::Effects, ""));
    EXPECT_FALSE(Sound().AddClip("garbage", std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // A refused AddClip must leave nothing playable behind under its name.
    EXPECT_FALSE(Sound().Play(SoundChannel::Effects, "garbage"));
    EXPECT_FALSE(Sound().IsPlaying(SoundChannel::Effects));
    std::filesystem::remove(scratch.Path().parent_path() / "outside.wav");

    // A clip added later under a name that was missing plays from then on.
    ASSERT_TRUE(Sound().AddClip("sounds/none", Testing::MakeWav(0.5)));
    EXPECT_TRUE(Sound().Play(SoundChannel::Effects, "sounds/none"));
}

TEST(SdlSoundBackendWithoutAudio, AnswersButPlaysNothing) {
    // The options are filled in by hand because MakeOffscreen offers no way to turn audio off.
    // Creating the platform must still succeed; only the sound calls answer false.
    Testing::ScratchFolder scratch;
    SdlPlatformOptions options;
    options.offscreen = true;
    options.canvasWidth = 32;
    options.canvasHeight = 32;
    options.audio = false;
    options.resources = ResourceLocator(scratch.Path());
    std::string error;
    auto platform = SdlPlatform::Create(options, &error);
    ASSERT_NE(platform, nullptr) << error;
    EXPECT_FALSE(platform->Sound().IsOpen());
    EXPECT_FALSE(platform->Sound().AddClip("tone", Testing::MakeWav(0.1)));
    EXPECT_FALSE(platform->Sound().Play(SoundChannel::Music, "tone"));
    // The mute setting is kept even with no device open, so code that reads it back needs no
    // special case.
    platform->Sound().SetMuted(true);
    EXPECT_TRUE(platform->Sound().IsMuted());
}

}  // namespace
}  // namespace Quillon::Platform
