// The SDL renderer offscreen: what each kind of draw command puts on the canvas, read back pixel
// by pixel, and that pictures and text runs are decoded and rasterised once, not every frame.

#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include "platform/image_view.h"
#include "platform/text_view.h"
#include "sdl_test_support.h"

namespace Quillon::Platform {
namespace {

using Testing::Describe;
using Testing::Near;
using Testing::Rgba;
using Testing::Unpack;

// Gives each test its own offscreen platform with a canvas of 200 by 100 and an empty cache state.
// A test hands a list to Draw, or steps whole frames through the view tree, and then reads pixels
// back with At or looks at the counters of the renderer and its caches.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = Testing::MakeOffscreen(scratch.Path(), 200, 100);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // platform without checking it.
        ASSERT_NE(platform, nullptr);
    }
    Rgba At(int x, int y) { return Unpack(platform->Target().PixelAt(x, y)); }
    void Draw(const DrawList& list) { platform->Renderer().Render(list); }
    // The canvas size matches the one passed to MakeOffscreen, so a unit in a command is one pixel
    // in At.
    static DrawList List(std::vector<DrawCommand> commands) {
        DrawList list;
        list.canvasWidth = 200;
        list.canvasHeight = 100;
        list.commands = std::move(commands);
        return list;
    }

    // Declared before platform and so destroyed after it: the folder outlives the platform that
    // was given its path.
    Testing::ScratchFolder scratch;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlRendererTest, FillsRectanglesAndBlendsTranslucentOnes) {
    Draw(List({
        DrawCommand{RectCommand{Rect{0, 0, 100, 100}, Color{255, 0, 0, 255}}, std::nullopt},
        DrawCommand{RectCommand{Rect{50, 0, 100, 100}, Color{0, 0, 255, 128}}, std::nullopt},
    }));
    EXPECT_TRUE(Near(At(10, 50), Rgba{255, 0, 0, 255})) << Describe(At(10, 50));
    // Alpha 128 leaves 127/255 of the red and adds 128/255 of the blue. The tolerance of 4 leaves
    // room for rounding in the blend.
    EXPECT_TRUE(Near(At(75, 50), Rgba{127, 0, 128, 255}, 4)) << "half blue over red: " << Describe(At(75, 50));
    EXPECT_TRUE(Near(At(125, 50), Rgba{0, 0, 128, 255}, 4)) << "half blue over the black clear: " << Describe(At(125, 50));
    EXPECT_TRUE(Near(At(180, 50), Rgba{0, 0, 0, 255})) << "untouched canvas is the clear colour";
    EXPECT_EQ(platform->Renderer().LastFrame().drawCalls, 2u);

    // The next frame starts from a cleared canvas.
    Draw(List({}));
    EXPECT_TRUE(Near(At(10, 50), Rgba{0, 0, 0, 255})) << Describe(At(10, 50));
}

TEST_F(SdlRendererTest, ClipsEachCommandToItsRectangle) {
    // The first clip covers x from 20 to 49 and y from 10 to 49, as the right and bottom edges are
    // exclusive. The second has no width, and the third command has no clip, which shows whether
    // an earlier one leaks into it.
    Draw(List({DrawCommand{RectCommand{Rect{0, 0, 200, 100}, Color{0, 255, 0, 255}}, Rect{20, 10, 30, 40}},
               DrawCommand{RectCommand{Rect{0, 0, 200, 100}, Color{255, 255, 255, 255}}, Rect{150, 0, 0, 100}},
               DrawCommand{RectCommand{Rect{180, 80, 10, 10}, Color{255, 0, 255, 255}}, std::nullopt}}));
    EXPECT_TRUE(Near(At(25, 15), Rgba{0, 255, 0, 255})) << "inside the clip";
    EXPECT_TRUE(Near(At(49, 49), Rgba{0, 255, 0, 255})) << "the clip's last pixel";
    EXPECT_TRUE(Near(At(50, 20), Rgba{0, 0, 0, 255})) << "right of the clip: " << Describe(At(50, 20));
    EXPECT_TRUE(Near(At(25, 55), Rgba{0, 0, 0, 255})) << "below the clip";
    EXPECT_TRUE(Near(At(150, 50), Rgba{0, 0, 0, 255})) << "an empty clip draws nothing";
    EXPECT_TRUE(Near(At(185, 85), Rgba{255, 0, 255, 255})) << "a command after a clipped one is not clipped";
    EXPECT_EQ(platform->Renderer().LastFrame().drawCalls, 2u) << "the empty clip's command made no call";
}

TEST_F(SdlRendererTest, DrawsPicturesTintedWithOpacityAndDecodesThemOnce) {
    // The file is written when the platform already exists, and the commands name it by its path
    // in the folder without the extension.
    Testing::WriteFile(scratch.Path() / "sprites/white.png",
                       Testing::MakePng(4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    const DrawList list = List({
        DrawCommand{PictureCommand{Rect{0, 0, 50, 50}, "sprites/white", Color{255, 255, 255, 255}, {}}, std::nullopt},
        DrawCommand{PictureCommand{Rect{60, 0, 50, 50}, "sprites/white", Color{255, 128, 0, 255}, {}}, std::nullopt},
        DrawCommand{PictureCommand{Rect{120, 0, 50, 50}, "sprites/white", Color{255, 255, 255, 64}, {}}, std::nullopt},
        DrawCommand{PictureCommand{Rect{0, 60, 50, 30}, "sprites/missing", Color{255, 255, 255, 255}, {}}, std::nullopt},
    });
    // The second frame is what shows that a decoded picture is kept from one frame to the next.
    Draw(list);
    Draw(list);
    EXPECT_TRUE(Near(At(25, 25), Rgba{255, 255, 255, 255})) << Describe(At(25, 25));
    EXPECT_TRUE(Near(At(85, 25), Rgba{255, 128, 0, 255})) << "tinted: " << Describe(At(85, 25));
    // White at alpha 64 over the black clear gives 64 in each colour channel.
    EXPECT_TRUE(Near(At(145, 25), Rgba{64, 64, 64, 255}, 4)) << "a quarter opaque: " << Describe(At(145, 25));
    EXPECT_TRUE(Near(At(25, 75), Rgba{0, 0, 0, 255})) << "a missing picture draws nothing";
    // The missing picture is asked for in both frames too, yet adds nothing to either count.
    EXPECT_EQ(platform->Textures().DecodeCount(), 1u) << "one file decoded for three draws over two frames";
    EXPECT_EQ(platform->Textures().LoadedCount(), 1u);
}

TEST_F(SdlRendererTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 30x30: a 10-pixel red border, a green middle.
    Testing::WriteFile(scratch.Path() / "sprites/frame.png", Testing::MakePng(30, 30, [](int x, int y) {
                           // The middle is the square from 10 to 19 on both axes; the rest is
                           // border.
                           const bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
                           return border ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
                       }));
    Draw(List({DrawCommand{PictureCommand{Rect{0, 0, 200, 100}, "sprites/frame", Color::White(), Insets{10, 10, 10, 10}},
                           std::nullopt}}));
    EXPECT_TRUE(Near(At(5, 5), Rgba{255, 0, 0, 255})) << "corner";
    // This pixel tells slicing from plain stretching: a picture of 30 pixels stretched to 200
    // would have a border about 66 pixels wide, and x = 12 would be red.
    EXPECT_TRUE(Near(At(12, 50), Rgba{0, 255, 0, 255})) << "the border stays 10 pixels wide: " << Describe(At(12, 50));
    EXPECT_TRUE(Near(At(195, 50), Rgba{255, 0, 0, 255})) << "right edge";
    EXPECT_TRUE(Near(At(100, 95), Rgba{255, 0, 0, 255})) << "bottom edge";
    EXPECT_TRUE(Near(At(100, 50), Rgba{0, 255, 0, 255})) << "middle";
    // Four corners, four edges and the middle make one call each.
    EXPECT_EQ(platform->Renderer().LastFrame().drawCalls, 9u);

    // Smaller than its two borders: the borders shrink, nothing spills out.
    Draw(List({DrawCommand{PictureCommand{Rect{0, 0, 10, 10}, "sprites/frame", Color::White(), Insets{10, 10, 10, 10}},
                           std::nullopt}}));
    // Two borders of 10 need 20 pixels and only 10 are there. The first pixel shows that the
    // border is still drawn, the second that nothing lands outside the destination.
    EXPECT_TRUE(Near(At(2, 2), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(12, 12), Rgba{0, 0, 0, 255})) << Describe(At(12, 12));
}

TEST_F(SdlRendererTest, NineSlicePiecesMeetWithoutGapsAtAnySize) {
    // One colour all over: a pixel between two pieces left undrawn would show the blue under it.
    ASSERT_TRUE(platform->Textures().AddPicture(
        "plain", Testing::MakePng(96, 96, [](int, int) { return Rgba{0, 255, 0, 255}; })));
    // Fractional origins and sizes put the seams between pieces off the pixel grid, where rounding
    // each piece on its own could leave a gap. In the first case the borders need 44 + 44 = 88
    // pixels of a height of 86.4.
    const struct {
        Rect dest;
        Insets slice;
    } cases[] = {
        {Rect{3.4f, 2.6f, 187.3f, 86.4f}, Insets{44, 44, 44, 44}},  // shorter than its two borders
        {Rect{10.5f, 5.5f, 133.0f, 77.0f}, Insets{20, 20, 20, 20}},
        {Rect{0.3f, 0.7f, 199.0f, 99.0f}, Insets{40, 30, 10, 25}},
        {Rect{0, 0, 199.0f, 99.0f}, Insets{40, 30, 40, 30}},
    };
    for (const auto& c : cases) {
        Draw(List({DrawCommand{RectCommand{Rect{0, 0, 200, 100}, Color{0, 0, 255, 255}}, std::nullopt},
                   DrawCommand{PictureCommand{c.dest, "plain", Color::White(), c.slice}, std::nullopt}}));
        int gaps = 0;
        // Pixels on the outer rim may be covered only in part, so the scan stays inside them. For
        // x = 3.4 and a right edge of 190.7 it runs from 4 to 188.
        for (int y = static_cast<int>(c.dest.y) + 1; y < static_cast<int>(c.dest.Bottom()) - 1; ++y) {
            for (int x = static_cast<int>(c.dest.x) + 1; x < static_cast<int>(c.dest.Right()) - 1; ++x) {
                if (!Near(At(x, y), Rgba{0, 255, 0, 255})) ++gaps;
            }
        }
        EXPECT_EQ(gaps, 0) << c.dest.width << "x" << c.dest.height << " at " << c.dest.x << "," << c.dest.y;
    }
}

TEST_F(SdlRendererTest, NineSlicesHeldStillAreComposedOnceAndDrawTheSame) {
    const auto frame = [](Rgba border, Rgba middle) {
        return Testing::MakePng(30, 30, [=](int x, int y) {
            const bool edge = x < 10 || y < 10 || x >= 20 || y >= 20;
            // Comes before the border test because these pixels count as edge too. The transparent
            // corners show whether composing keeps the picture's alpha.
            if ((x < 4 || x >= 26) && (y < 4 || y >= 26)) return Rgba{0, 0, 0, 0};  // cut corners
            return edge ? border : middle;
        });
    };
    ASSERT_TRUE(platform->Textures().AddPicture("frame", frame(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255})));
    const DrawList list = List({
        DrawCommand{RectCommand{Rect{0, 0, 200, 100}, Color{0, 0, 80, 255}}, std::nullopt},
        DrawCommand{PictureCommand{Rect{10.2f, 10, 150, 80}, "frame", Color{255, 255, 255, 255}, Insets{10, 10, 10, 10}},
                    std::nullopt},
    });
    std::vector<std::vector<Rgba>> frames;
    std::vector<std::size_t> calls;
    // The same list is drawn three times: the first frame draws the pieces, the other two the
    // composed picture. Calls and pixels are kept for each frame to be compared below.
    for (int i = 0; i < 3; ++i) {
        Draw(list);
        calls.push_back(platform->Renderer().LastFrame().drawCalls);
        std::vector<Rgba> pixels;
        // Every third pixel on both axes gives 34 rows of 67 samples, in the same order for each
        // frame, so equal indexes mean equal positions.
        for (int y = 0; y < 100; y += 3) {
            for (int x = 0; x < 200; x += 3) pixels.push_back(At(x, y));
        }
        frames.push_back(std::move(pixels));
    }
    // The background rectangle is one call in each frame: 1 + 9 = 10, then 1 + 1 = 2.
    EXPECT_EQ(calls, (std::vector<std::size_t>{10, 2, 2})) << "nine pieces once, then one composed picture";
    EXPECT_EQ(platform->Renderer().NineSlices().Composed(), 1u);
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
        // Pieces and composition may differ slightly at the seams and at the fractional left edge,
        // hence the 8. Two frames drawn from the same composition must match exactly.
        ASSERT_TRUE(Near(frames[0][i], frames[1][i], 8)) << i << ": " << Describe(frames[0][i]) << " vs " << Describe(frames[1][i]);
        ASSERT_TRUE(Near(frames[1][i], frames[2][i], 0));
    }
    EXPECT_TRUE(Near(At(11, 11), Rgba{0, 0, 80, 255})) << "a cut corner shows what lies below: " << Describe(At(11, 11));

    // Tinted and faded when drawn.
    Draw(List({DrawCommand{PictureCommand{Rect{10.2f, 10, 150, 80}, "frame", Color{255, 255, 255, 128}, Insets{10, 10, 10, 10}},
                           std::nullopt}}));
    // A single call means that the composition made for the opaque tint serves the faded one as
    // well. There is no background rectangle here, so the green blends with black to 128.
    EXPECT_EQ(platform->Renderer().LastFrame().drawCalls, 1u);
    EXPECT_TRUE(Near(At(80, 50), Rgba{0, 128, 0, 255}, 4)) << Describe(At(80, 50));

    // A replaced picture is composed anew, not drawn from the old composition.
    ASSERT_TRUE(platform->Textures().AddPicture("frame", frame(Rgba{0, 0, 255, 255}, Rgba{255, 255, 0, 255})));
    // As in the frames above, the first draw may still use the pieces; by the third the pixels
    // come from the composition, which is where stale colours would show.
    for (int i = 0; i < 3; ++i) Draw(list);
    EXPECT_TRUE(Near(At(80, 50), Rgba{255, 255, 0, 255})) << Describe(At(80, 50));
    EXPECT_TRUE(Near(At(14, 50), Rgba{0, 0, 255, 255})) << Describe(At(14, 50));

    // A size that changes every frame (a scale animation) is drawn directly, never composed.
    const std::uint64_t composed = platform->Renderer().NineSlices().Composed();
    // The widths run from 100 to 145 in steps of 5, so no size comes twice and a composition would
    // never be used again.
    for (int i = 0; i < 10; ++i) {
        Draw(List({DrawCommand{PictureCommand{Rect{0, 0, 100.0f + 5 * i, 60}, "frame", Color::White(), Insets{10, 10, 10, 10}},
                               std::nullopt}}));
        EXPECT_EQ(platform->Renderer().LastFrame().drawCalls, 9u);
    }
    EXPECT_EQ(platform->Renderer().NineSlices().Composed(), composed);
}

TEST_F(SdlRendererTest, TextRunsAreRasterisedOnceAndFadeWithoutNewTextures) {
    auto text = std::make_unique<TextView>("label");
    text->SetAnchors(Vec2{0, 0}, Vec2{0, 0});
    text->SetPivot(Vec2{0, 0});
    text->SetSize(Vec2{200, 100});
    text->SetText("Hello <b>bold</b> <color=#FF0000>red</color>");
    text->SetRichText(true);
    text->SetFontSize(20);
    // The tree takes ownership of the view; the returned pointer is kept to change the view later
    // and is valid as long as the tree holds it.
    TextView* view = platform->Tree().Root().AddChild(std::move(text));

    platform->StepFrame(Microseconds{20'000});
    const auto& cache = platform->TextCache();
    const std::uint64_t first = cache.Rasterised();
    // The space between the two tags is a run of its own, as it shares a style with neither
    // neighbour.
    EXPECT_EQ(first, 4u) << "one texture per run: \"Hello \", \"bold\", \" \" and \"red\"";
    const std::size_t layouts = platform->TextLayout().LayoutCount();
    for (int i = 0; i < 5; ++i) platform->StepFrame(Microseconds{20'000});
    EXPECT_EQ(cache.Rasterised(), first) << "still text is not rasterised again";
    EXPECT_EQ(platform->TextLayout().LayoutCount(), layouts) << "nor laid out again";
    // Five more frames with four runs each must find at least 20 textures in the cache.
    EXPECT_GE(cache.Hits(), 5u * first);

    view->SetOpacity(0.5f);
    platform->StepFrame(Microseconds{20'000});
    EXPECT_EQ(cache.Rasterised(), first) << "opacity is applied when drawing";
    // Colour is part of what the cache looks a texture up by, unlike opacity. Only growth is
    // checked, not how many of the runs were made again.
    view->SetColor(Color{0, 0, 255, 255});
    platform->StepFrame(Microseconds{20'000});
    EXPECT_GT(cache.Rasterised(), first) << "a new colour is a new texture";

    // Something was drawn where the text is, and nothing far below it.
    bool inked = false;
    for (int x = 0; x < 200 && !inked; ++x) {
        // The text is now blue at half opacity, apart from the tagged red run, so full ink over
        // black reaches only about 128. The threshold of 40 also accepts softened glyph edges.
        for (int y = 0; y < 24 && !inked; ++y) inked = At(x, y).b > 40 || At(x, y).r > 40;
    }
    EXPECT_TRUE(inked);
}

TEST_F(SdlRendererTest, TextTexturesAreAsWideAsTheLayoutMeasuredThem) {
    auto text = std::make_unique<TextView>("label");
    // Anchors at opposite corners with a size of zero make the view fill its parent, so the text
    // wraps at the canvas width of 200.
    text->SetAnchors(Vec2{0, 0}, Vec2{1, 1});
    text->SetSize(Vec2{0, 0});
    text->SetText("Съешь же ещё этих мягких французских булок, <i>да выпей</i> <b>чаю</b>. The quick brown fox.");
    text->SetRichText(true);
    text->SetFontSize(14);
    platform->Tree().Root().AddChild(std::move(text));
    platform->StepFrame(Microseconds{0});
    const DrawList& list = platform->Loop().LastDrawList();
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(list.Size(), 3u);
    for (const DrawCommand& command : list.commands) {
        const auto* run = std::get_if<TextCommand>(&command.command);
        // The label is the only view the test adds, so every command has to be a text run.
        ASSERT_NE(run, nullptr);
        EXPECT_LE(run->dest.Right(), 200.0f + 0.01f) << run->text << " stays inside the wrap width";
        // Asks with the run's own values, so the texture returned is the one that belongs to this
        // command.
        const TextTexture texture =
            platform->TextCache().Get(run->text, run->font, run->fontSize, run->bold, run->italic, run->color);
        // Compared without tolerance: the layout places each run by its measured width, so a
        // texture of another width would not fit the space kept for it.
        EXPECT_EQ(static_cast<float>(texture.width), run->dest.width) << run->text;
    }
}

TEST_F(SdlRendererTest, TheTextCacheKeepsToItsBudget) {
    // A separate cache with a small budget, so that the platform's own cache and its counters play
    // no part.
    SdlTextCache small(platform->Target().Renderer(), platform->Fonts(), 64 * 1024);
    // Each string differs, so each call asks for a new entry and the total goes past 64 KiB.
    for (int i = 0; i < 200; ++i) small.Get("line number " + std::to_string(i), "default", 24, false, false, Color::White());
    EXPECT_LE(small.Bytes(), 64u * 1024u);
    EXPECT_LT(small.Count(), 200u);
    // Rules out a cache that meets its budget by keeping nothing.
    EXPECT_GT(small.Count(), 0u);
    const std::uint64_t before = small.Rasterised();
    // The newest entry is asked for first, because fetching a dropped one adds a texture and may
    // push others out. A hit leaves the counter alone, so before still holds for the next check.
    small.Get("line number 199", "default", 24, false, false, Color::White());
    EXPECT_EQ(small.Rasterised(), before) << "the newest entry is still there";
    small.Get("line number 0", "default", 24, false, false, Color::White());
    EXPECT_EQ(small.Rasterised(), before + 1) << "the oldest was dropped";
}

}  // namespace
}  // namespace Quillon::Platform
