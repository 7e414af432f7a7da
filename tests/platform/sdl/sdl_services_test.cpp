// The SDL clipboard and device language, the event pump, the offscreen platform's screenshots
// and the picture source's lookups.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <csignal>

#include "platform/termination.h"

#include <cstdlib>
#include <map>

#include "platform/image_view.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_device_locale.h"
#include "platform/sdl/sdl_event_pump.h"
#include "sdl_test_support.h"

namespace Quillon::Platform {
namespace {

// Members are destroyed in reverse order of declaration, so platform goes away before the scratch
// folder it was built on. Keep scratch first.
class SdlServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 120 by 80 canvas is what the screenshot test measures its PNG against, so a change
        // here breaks the numbers there.
        platform = Testing::MakeOffscreen(scratch.Path(), 120, 80);
        ASSERT_NE(platform, nullptr);
    }
    Testing::ScratchFolder scratch;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlServicesTest, ClipboardKeepsUtf8TextAndRefusesEmbeddedNul) {
    SdlClipboard& clipboard = platform->Clipboard();
    ASSERT_TRUE(clipboard.SetText("id: 42 — Привет"));
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.GetText(), "id: 42 — Привет");
    // The length 3 keeps the NUL inside the view. Built from the bare literal, the view would stop
    // at the NUL and be just "a", which holds nothing to refuse.
    EXPECT_FALSE(clipboard.SetText(std::string_view("a\0b", 3)));
    EXPECT_EQ(clipboard.GetText(), "id: 42 — Привет") << "a refused text leaves the old one";
}

// Sets environment variables for one test and puts them back.
class EnvironmentOverride {
public:
    // Changes the real process environment; a null value removes the variable. Only the first call
    // for a name saves what was there. The language test sets LANG three times, and the destructor
    // still brings back the value from before the first.
    void Set(const char* name, const char* value) {
        if (!_saved.contains(name)) {
            const char* old = std::getenv(name);
            // The text is copied before setenv runs, because the pointer from getenv may not
            // outlive a change to the environment. An empty optional records that the variable did
            // not exist, which differs from existing with an empty value.
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Runs on leaving the test's scope, so the variables come back even when an ASSERT returns
    // early.
    ~EnvironmentOverride() {
        for (const auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

TEST_F(SdlServicesTest, DeviceLanguageFromSdlThenTheEnvironmentThenEnglish) {
    EnvironmentOverride env;
    // These are cleared first so that the settings of the machine running the test cannot decide
    // the answer; LC_ALL and LC_MESSAGES would outrank LANG.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANGUAGE", nullptr);
    env.Set("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(SdlDeviceLocale::PreferredLanguage(), "ru");
    EXPECT_EQ(SdlDeviceLocale().Language(), "ru");

    env.Set("LANG", nullptr);
    EXPECT_EQ(SdlDeviceLocale::PreferredLanguage(), "") << "SDL names nothing without LANG";
    // A lookup handed to the constructor in place of the process environment. It answers for
    // LC_MESSAGES alone, and SDL has just been shown to name nothing, so "de" can only come from
    // here, cut down from "de_DE.UTF-8".
    const auto fakeEnvironment = [](std::string_view name) -> std::optional<std::string> {
        if (name == "LC_MESSAGES") return "de_DE.UTF-8";
        return std::nullopt;
    };
    EXPECT_EQ(SdlDeviceLocale(fakeEnvironment).Language(), "de") << "the POSIX variables decide then";
    const auto empty = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(SdlDeviceLocale(empty).Language(), "en");

    // This goes into the real environment, where SDL looks, while the injected lookup stays empty.
    // The answer "en" therefore shows that "C" was not passed on as a language.
    env.Set("LANG", "C.UTF-8");
    EXPECT_EQ(SdlDeviceLocale(empty).Language(), "en") << "the C locale names no language";
}

TEST(SdlEventPumpTest, TranslatesPointerTextKeysQuitAndPause) {
    SdlEventPump pump;
    std::vector<bool> pauses;
    pump.SetOnPause([&](bool paused) { pauses.push_back(paused); });
    std::vector<InputEvent> events;
    // Events pile up in one vector for the whole test, so the indices checked further down count
    // from the first event that was let through.
    auto push = [&](SDL_Event e) { pump.Translate(e, events); };

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    EXPECT_TRUE(events.empty()) << "only the left button presses";
    // Only the type changes, so this is still the right button, whose press was ignored just
    // before.
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    EXPECT_TRUE(events.empty()) << "a release with no press is dropped";
    e.button.button = SDL_BUTTON_LEFT;
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 540;
    e.button.y = 960;
    push(e);
    // SDL_Event is a union, so the button fields share memory with the motion fields. It is zeroed
    // before a new kind of event is filled in, or old coordinates could be read as something else.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 550;
    e.motion.y = 970;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 551;
    e.button.y = 971;
    push(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Ёж");
    push(e);
    // Six keys go in and five events come out: SDLK_a gives none, since letters arrive as
    // SDL_TEXTINPUT. With the press, move, release and text before them that makes 4 + 5 = 9.
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        push(e);
    }
    // ASSERT rather than EXPECT, because the lines below index up to events[8].
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].type, InputEventType::PointerDown);
    EXPECT_EQ(events[0].position, (Vec2{540, 960}));
    EXPECT_EQ(events[1].type, InputEventType::PointerMove);
    EXPECT_EQ(events[2].type, InputEventType::PointerUp);
    EXPECT_EQ(events[2].position, (Vec2{551, 971}));
    EXPECT_EQ(events[3].text, "Ёж");
    EXPECT_EQ(events[4].key, InputKey::Backspace);
    EXPECT_EQ(events[5].key, InputKey::Enter);
    EXPECT_EQ(events[6].key, InputKey::Enter);
    EXPECT_EQ(events[7].key, InputKey::Escape);
    EXPECT_EQ(events[8].key, InputKey::Escape) << "the phone's back key";

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    // The same minimise again: the callback fires on a change of state, so the three window events
    // leave just true and false.
    push(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false})) << "a second minimise is not a second pause";
    EXPECT_FALSE(pump.QuitRequested());
    e = SDL_Event{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_TRUE(pump.QuitRequested());
}

TEST_F(SdlServicesTest, ScreenshotsAreCanvasSizedPngsOfTheLastFrame) {
    auto image = std::make_unique<ImageView>("panel");
    // Zero anchors and pivot pin the panel to the top left corner. Its 60 by 40 area then covers
    // pixel (10, 10) and leaves (100, 70) to the background.
    image->SetAnchors(Vec2{0, 0}, Vec2{0, 0});
    image->SetPivot(Vec2{0, 0});
    image->SetSize(Vec2{60, 40});
    image->SetColor(Color{10, 200, 30, 255});
    platform->Tree().Root().AddChild(std::move(image));
    platform->StepFrame(Microseconds{20'000});
    const auto file = scratch.Path() / "shots" / "frame.png";
    // SavePng does not make folders, as the failing save at the end of this test shows, so "shots"
    // has to exist first.
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(platform->SavePng(file.string(), &error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 120);
    EXPECT_EQ(loaded->h, 80);
    // After the conversion a pixel is one 32-bit value in a known channel order, whichever format
    // IMG_Load picked for the file.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(rgba, nullptr);
    const auto pixel = [&](int x, int y) {
        // pitch is the length of a row in bytes and may be more than width times four, so the row
        // is found in bytes first and only then indexed by pixel.
        return Testing::Unpack(reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch)[x]);
    };
    EXPECT_TRUE(Testing::Near(pixel(10, 10), Testing::Rgba{10, 200, 30, 255})) << Testing::Describe(pixel(10, 10));
    EXPECT_TRUE(Testing::Near(pixel(100, 70), Testing::Rgba{0, 0, 0, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    EXPECT_FALSE(platform->SavePng((scratch.Path() / "no/such/folder/x.png").string(), &error));
    EXPECT_NE(error.find("IMG_SavePNG"), std::string::npos) << error;
}

TEST_F(SdlServicesTest, PicturesAreFoundWithOrWithoutTheirEndingAndNeverOutsideTheResources) {
    // Width and height differ, so swapped sizes would show.
    Testing::WriteFile(scratch.Path() / "sprites/a.png", Testing::MakePng(7, 3, [](int, int) { return Testing::Rgba{1, 2, 3, 255}; }));
    // This picture really exists, next to the scratch folder. Its lookup must therefore fail
    // because the name leaves the resources, not because nothing is there.
    Testing::WriteFile(scratch.Path().parent_path() / "quillon_outside.png",
                       Testing::MakePng(2, 2, [](int, int) { return Testing::Rgba{1, 2, 3, 255}; }));
    SdlTextureSource& textures = platform->Textures();
    EXPECT_EQ(textures.LoadPicture("sprites/a"), (PictureSize{7, 3}));
    EXPECT_EQ(textures.LoadPicture("sprites/a.png"), (PictureSize{7, 3}));
    EXPECT_EQ(textures.LoadPicture("../quillon_outside"), std::nullopt);
    EXPECT_EQ(textures.LoadPicture("/etc/passwd"), std::nullopt);
    EXPECT_EQ(textures.LoadPicture("sprites/none"), std::nullopt);
    // The file lies outside the scratch folder, so the test removes it itself.
    std::filesystem::remove(scratch.Path().parent_path() / "quillon_outside.png");

    // From memory: added, replaced, refused when not a picture, removed.
    EXPECT_TRUE(textures.AddPicture("bundle/photo", Testing::MakePng(5, 5, [](int, int) { return Testing::Rgba{9, 9, 9, 255}; })));
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), (PictureSize{5, 5}));
    EXPECT_TRUE(textures.AddPicture("bundle/photo", Testing::MakePng(6, 2, [](int, int) { return Testing::Rgba{9, 9, 9, 255}; })));
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), (PictureSize{6, 2}));
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(textures.AddPicture("bundle/photo", garbage));
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), (PictureSize{6, 2})) << "a refused picture changes nothing";
    textures.RemovePicture("bundle/photo");
    EXPECT_EQ(textures.LoadPicture("bundle/photo"), std::nullopt);
    textures.RemovePicture("never/there");

    // A missing picture becomes drawable once added under its name.
    EXPECT_TRUE(textures.AddPicture("sprites/none", Testing::MakePng(4, 4, [](int, int) { return Testing::Rgba{9, 9, 9, 255}; })));
    EXPECT_EQ(textures.LoadPicture("sprites/none"), (PictureSize{4, 4}));

    // ImageView sizes itself through the same source.
    auto image = std::make_unique<ImageView>("icon");
    image->SetPicture("sprites/a");
    // The tree takes ownership of the image; the returned pointer is only a view of it.
    ImageView* view = platform->Tree().Root().AddChild(std::move(image));
    ASSERT_TRUE(view->SetNativeSize());
    EXPECT_EQ(view->ScreenRect().width, 7.0f);
    EXPECT_EQ(view->ScreenRect().height, 3.0f);
}

TEST(SdlPlatformTest, AWindowOnTheDummyDriverRunsFramesAndMapsTheCanvas) {
    // A real window (not offscreen) on SDL's dummy video driver: what `quillon` opens, minus a display.
    EnvironmentOverride env;
    // SDL reads this variable when its video part starts, so it must be set before Create. As env
    // is declared first, it is restored only after the platform is gone.
    env.Set("SDL_VIDEODRIVER", "dummy");
    Testing::ScratchFolder scratch;
    SdlPlatformOptions options;
    options.resources = ResourceLocator(scratch.Path());
    options.audio = false;
    std::string error;
    auto platform = SdlPlatform::Create(options, &error);
    ASSERT_NE(platform, nullptr) << error;
    EXPECT_FALSE(platform->IsOffscreen());
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(platform->Target().Window(), &w, &h);
    // The window is half the logical 1080 by 1920 in both directions, so the canvas fills it
    // without bars and one window unit stands for two canvas units.
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    int lw = 0;
    int lh = 0;
    SDL_RenderGetLogicalSize(platform->Target().Renderer(), &lw, &lh);
    EXPECT_EQ(lw, 1080);
    EXPECT_EQ(lh, 1920);
    EXPECT_EQ(platform->Tree().CanvasWidth(), 1080.0f);
    // Run takes the largest number of frames to run and returns how many it ran.
    EXPECT_EQ(platform->Run(3), 3u);
    EXPECT_EQ(platform->Renderer().FrameCount(), 3u);
    // SIGTERM or SIGINT before a frame: the loop runs no further frame.
    TerminationRequest::Request(SIGTERM);
    EXPECT_EQ(platform->Run(100), 0u);
    // The request stays in force until cleared; without this line the next Run would return 0 as
    // well.
    TerminationRequest::Clear();
    EXPECT_EQ(platform->Run(2), 2u);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(platform->Run(100), 1u) << "the frame that reads the quit event is the last";
    EXPECT_FALSE(platform->SavePng((scratch.Path() / "w.png").string(), &error)) << "screenshots are offscreen only";
}

}  // namespace
}  // namespace Quillon::Platform
