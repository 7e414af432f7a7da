#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_texture_source.h"
#include "platform/headless/recording_sound_backend.h"
#include "platform/image_view.h"
#include "platform/view_loader.h"

namespace Quillon::Platform {
namespace {

// The folder comes from a macro the build must define. Picture names such as "sprites/icon" are
// looked up below it.
const std::filesystem::path kData = QUILLON_TEST_DATA_DIR;

// Builds the first 24 bytes of a PNG: a fixed 16-byte start, then width and height in four bytes
// each. That is enough for reading a size, so no image data follows.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        // PNG stores numbers with the high byte first: 300 becomes 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return b;
}

TEST(HeadlessTextureSourceTest, SizesComeFromPngHeadersGivenSizesOrTheFallback) {
    HeadlessTextureSource textures(kData);
    EXPECT_EQ(textures.LoadPicture("sprites/icon"), (PictureSize{48, 24})) << "found with .png added";
    EXPECT_EQ(textures.LoadPicture("sprites/icon.png"), (PictureSize{48, 24}));
    EXPECT_FALSE(textures.LoadPicture("sprites/fake")) << "a file that is not a PNG has no size";
    EXPECT_FALSE(textures.LoadPicture("sprites/missing"));
    // Names that climb out of the folder, start at the root or contain a backslash get no size.
    // This has to be checked before the fallback is set, since the fallback then answers for
    // missing pictures.
    for (const char* unsafe : {"../headless/data/sprites/icon", "/etc/passwd", "sprites\\icon"}) {
        EXPECT_FALSE(textures.LoadPicture(unsafe)) << unsafe;
    }
    textures.SetPictureSize("sprites/bg", PictureSize{1080, 1920});
    EXPECT_EQ(textures.LoadPicture("sprites/bg"), (PictureSize{1080, 1920}));
    textures.SetFallbackSize(PictureSize{1, 1});
    EXPECT_EQ(textures.LoadPicture("sprites/missing"), (PictureSize{1, 1}));

    const auto header = PngHeader(300, 200);
    EXPECT_TRUE(textures.AddPicture("bundle/photo", header));
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), (PictureSize{300, 200}));
    textures.RemovePicture("bundle/photo");
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), (PictureSize{1, 1})) << "gone; the fallback answers";
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(textures.AddPicture("bundle/junk", junk));
}

TEST(HeadlessTextureSourceTest, PngHeaderReaderRefusesWhatIsNotAPng) {
    EXPECT_EQ(ReadPngSize(PngHeader(7, 9)), (PictureSize{7, 9}));
    EXPECT_FALSE(ReadPngSize(PngHeader(0, 9)));
    // One more than 2^31 - 1, the largest size PNG allows.
    EXPECT_FALSE(ReadPngSize(PngHeader(0x80000000u, 9)));
    auto wrongChunk = PngHeader(7, 9);
    // Byte 12 is the first letter of the chunk name "IHDR".
    wrongChunk[12] = 'X';
    EXPECT_FALSE(ReadPngSize(wrongChunk));
    auto cut = PngHeader(7, 9);
    // 20 bytes keep the width but cut off the whole height.
    cut.resize(20);
    EXPECT_FALSE(ReadPngSize(cut));
}

TEST(RecordingSoundBackendTest, RecordsWhatPlayedOnWhichChannelAndWhetherItWasHeard) {
    RecordingSoundBackend sound;
    EXPECT_TRUE(sound.Play(SoundChannel::Music, "sounds/theme"));
    EXPECT_TRUE(sound.Play(SoundChannel::Effects, "sounds/door"));
    sound.SetMuted(true);
    EXPECT_TRUE(sound.Play(SoundChannel::Interface, "sounds/click"));
    EXPECT_EQ(sound.CurrentMusic(), "sounds/theme") << "mute stops nothing";
    sound.SetMuted(false);
    EXPECT_TRUE(sound.Play(SoundChannel::Music, "sounds/night"));
    sound.MarkMissing("sounds/absent");
    // The refused sound leaves no trace in the records expected below.
    EXPECT_FALSE(sound.Play(SoundChannel::Effects, "sounds/absent"));
    sound.Stop(SoundChannel::Music);
    EXPECT_EQ(sound.CurrentMusic(), "");

    using A = SoundRecord::Action;
    // The last field tells whether the sound was heard: the click played under mute is recorded
    // with false, although Play returned true.
    const std::vector<SoundRecord> expected = {
        {A::Play, SoundChannel::Music, "sounds/theme", true},  {A::Play, SoundChannel::Effects, "sounds/door", true},
        {A::Play, SoundChannel::Interface, "sounds/click", false}, {A::Play, SoundChannel::Music, "sounds/night", true},
        {A::Stop, SoundChannel::Music, "", true},
    };
    EXPECT_EQ(sound.Records(), expected);
    // Lists what was played, so the Stop on the same channel is left out.
    EXPECT_EQ(sound.PlayedOn(SoundChannel::Music), (std::vector<std::string>{"sounds/theme", "sounds/night"}));
    sound.SetVolume(SoundChannel::Effects, 3.0f);
    // Volumes above 1 are cut to 1.
    EXPECT_EQ(sound.Volume(SoundChannel::Effects), 1.0f);
    const std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // Adding a clip lifts the missing mark, so the same name plays on the next line. A 12-byte
    // RIFF/WAVE start is enough to be accepted.
    EXPECT_TRUE(sound.AddClip("sounds/absent", wav));
    EXPECT_TRUE(sound.Play(SoundChannel::Effects, "sounds/absent"));
    EXPECT_FALSE(sound.AddClip("x", std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(HeadlessPlatformTest, RunsAScreenWithTimeInputAnimationAndDrawing) {
    HeadlessPlatform world(1000, 1000, kData);
    // The root has no name here. The "popup" that starts the view paths below is given in the
    // parse call.
    const char* layout = R"({
      "animations": {"popup": {
        "appear": {"duration": 0.3, "next": "idle",
                   "tracks": [{"property": "opacity", "keys": [[0, 0], [0.3, 1]]}],
                   "events": [{"time": 0.3, "name": "AppearAnimationEnd"}]},
        "idle": {}}},
      "root": {"children": [
        {"name": "box", "type": "image", "picture": "sprites/icon", "size": [480, 240], "animation": "popup",
         "children": [{"name": "ok", "type": "button", "anchor": "stretch", "size": [0, 0], "color": "#00000000"}]}
      ]}})";
    ViewLoadResult screen = ParseViewLayout(layout, "popup.json", "popup");
    ASSERT_TRUE(screen.Ok()) << screen.error;
    // Ownership of the root moves into the tree, so later lines look views up there instead of
    // through the load result.
    world.Tree().Root().AddChild(std::move(screen.root));
    std::vector<std::string> log;
    View* box = world.Tree().Find("popup/box");
    box->GetAnimator()->SetEventHandler([&](std::string_view e) { log.emplace_back(e); });
    world.Tree().FindAs<ButtonView>("popup/box/ok")->SetOnClick([&] { log.push_back("ok"); });
    world.GetScheduler().Delay(0.5, [&] { log.push_back("delay"); });

    box->GetAnimator()->Play("appear");
    // A frame of no length draws the animation's first key, opacity 0, without moving time.
    world.Frame(0.0);
    EXPECT_EQ(world.Renderer().DumpLastFrame(), "") << "fully transparent at the start";
    world.RunFor(0.3, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"AppearAnimationEnd"}));
    // The box is centred: (1000 - 480) / 2 = 260 and (1000 - 240) / 2 = 380. The button inside has
    // a colour with zero alpha and adds no line.
    EXPECT_EQ(world.Renderer().DumpLastFrame(), "picture \"sprites/icon\" (260,380 480x240) tint #FFFFFFFF\n");
    ASSERT_TRUE(world.TapView("popup/box/ok"));
    EXPECT_FALSE(world.TapView("popup/nothing"));
    // Brings the total to 0.5 s, when the delay is due. The tap is handled before it.
    world.RunFor(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"AppearAnimationEnd", "ok", "delay"}));
    EXPECT_EQ(world.GetScheduler().TimeSeconds(), 0.5);
    auto* icon = world.Tree().FindAs<ImageView>("popup/box");
    ASSERT_TRUE(icon->SetNativeSize());
    EXPECT_EQ(icon->Size(), (Vec2{48, 24})) << "the picture's own size, from its PNG header";
}

}  // namespace
}  // namespace Quillon::Platform
