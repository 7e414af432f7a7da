/*
 * Runs the SDL platform offscreen for screen tests and gives back what they judge: PNG files,
 * pixel colours and a list of texts that do not fit. Start() must succeed before the host's other
 * methods, which all go through the platform it creates; views are then added, frames run, and the
 * last frame saved or read. The asset functions work apart from the host, on providers the object
 * loader holds until they are replaced or forgotten.
 */
#include "support/offscreen_screen.h"

#include <cstdlib>

#include "core/object_loader.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"

namespace Quillon::Testing {

namespace fs = std::filesystem;

fs::path SourceResources() { return fs::path(QUILLON_SOURCE_DIR) / "resources"; }
fs::path SourceContent() { return fs::path(QUILLON_SOURCE_DIR) / "content"; }

void ServeAssets(const fs::path& resources, std::shared_ptr<Core::IAssetProvider> downloaded) {
    Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(resources.string()));
    Core::ObjectLoader::SetDownloadedAssets(std::move(downloaded));
}

void ForgetAssets() {
    Core::ObjectLoader::SetDownloadedAssets(nullptr);
    Core::ObjectLoader::SetBuiltInResources(nullptr);
}

std::string ShapeName(const ScreenShape& shape) {
    return shape.language + "_" + std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

std::vector<ScreenShape> UprightAndLandscape(int width, int height) {
    return {{"en", 1080, 1920}, {"ru", 1080, 1920}, {"en", width, height}, {"ru", width, height}};
}

// Each channel is compared separately: at tolerance 12, (100,100,100) is near (112,88,100) but not
// (113,100,100).
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

fs::path ScreenshotFolder(std::string_view group) {
    const fs::path folder = fs::path(QUILLON_BINARY_DIR) / "screens" / group;
    // Makes missing parents too, accepts a folder that already exists, and throws if it cannot be
    // made.
    fs::create_directories(folder);
    return folder;
}

bool OffscreenHost::Start(const fs::path& resources, std::string* error, int width, int height) {
    // Set before the platform is created, so that SDL finds them when it starts. The final 0 keeps
    // a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Platform::SdlPlatformOptions options;
    options.offscreen = true;
    options.audio = false;
    options.canvasWidth = width;
    options.canvasHeight = height;
    options.resources = Platform::ResourceLocator(resources);
    // Kept for Add(), which loads its layouts from the same folder.
    _resources = resources;
    _platform = Platform::SdlPlatform::Create(options, error);
    return _platform != nullptr;
}

Platform::View& OffscreenHost::Add(std::string_view name) {
    Platform::ViewLoadResult loaded = Platform::LoadScreen(_resources, name);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    // EXPECT_TRUE records the failure but does not leave the method, so a placeholder is needed to
    // return a valid reference. The tree owns the view in either case.
    if (!loaded.Ok()) return *_platform->Tree().Root().AddChild(std::make_unique<Platform::View>("missing"));
    return *_platform->Tree().Root().AddChild(std::move(loaded.root));
}

void OffscreenHost::Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under 5 still gives 5.
    const int frames = static_cast<int>(seconds / 0.02 + 0.5);
    // RunWhile adds the drawn frame itself: for 5 frames this lets 0 to 3 through undrawn. Zero
    // seconds still steps one frame.
    RunWhile([frames](int frame) { return frame + 1 < frames; });
}

void OffscreenHost::RunWhile(const std::function<bool(int frame)>& more, const std::function<void()>& beforeEach) {
    // Without a renderer the frames advance the scene but draw nothing. It must be set again
    // before the final step, or there would be no picture to save or read. That last frame gets no
    // beforeEach call.
    _platform->Loop().SetRenderer(nullptr);
    for (int frame = 0; more(frame); ++frame) {
        if (beforeEach) beforeEach();
        _platform->StepFrame(Platform::Microseconds{20'000});
    }
    _platform->Loop().SetRenderer(&_platform->Renderer());
    _platform->StepFrame(Platform::Microseconds{20'000});
}

bool OffscreenHost::Save(const fs::path& file, std::string* error) const { return _platform->SavePng(file.string(), error); }

Rgb OffscreenHost::At(int x, int y) const {
    // Packed as alpha, red, green, blue from the top byte down: 0xFF336699 gives (51,102,153),
    // with alpha dropped.
    const unsigned argb = _platform->Target().PixelAt(x, y);
    return Rgb{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

namespace {

void CheckTexts(const Platform::View& view, const Platform::Rect& canvas, const TextFitOptions& options,
                std::vector<std::string>& faults) {
    if (!view.IsVisible() || view.OpacityInHierarchy() <= 0.01f) return;
    if (const auto* text = dynamic_cast<const Platform::TextView*>(&view); text != nullptr && !text->Text().empty()) {
        const Platform::TextLayoutResult& layout = text->Layout();
        const Platform::Rect rect = text->ScreenRect();
        // A text gets at most one of these two faults, and possibly the canvas fault as well. The
        // width is compared in the text's own units, before any scaling.
        if (layout.HiddenCharacters() > 0)
            faults.push_back(text->Path() + ": cut off after " + std::to_string(layout.visibleCharacters) + " of " +
                             std::to_string(layout.totalCharacters) + " characters: \"" + text->Text() + "\"");
        else if (layout.width > text->ComputePlacement().localRect.width + 1.0f)
            faults.push_back(text->Path() + ": wider than its box: \"" + text->Text() + "\"");
        const float cx = rect.x + rect.width / 2;
        const float cy = rect.y + rect.height / 2;
        const bool middleOn = cx >= canvas.x && cx <= canvas.Right() && cy >= canvas.y && cy <= canvas.y + canvas.height;
        // With the option set on a canvas 1080 wide, a text at x 1000 and 300 wide has its middle
        // at 1150 and is skipped; at x 900 the middle is 1050, and its right edge at 1200 is a
        // fault.
        if ((middleOn || !options.onlyTextsCentredOnCanvas) &&
            (rect.x < canvas.x - 1 || rect.y < canvas.y - 1 || rect.Right() > canvas.Right() + 1 ||
             rect.y + rect.height > canvas.y + canvas.height + 1))
            faults.push_back(text->Path() + ": partly off the canvas");
    }
    for (std::size_t i = 0; i < view.ChildCount(); ++i) CheckTexts(*view.ChildAt(i), canvas, options, faults);
}

}  // namespace

std::vector<std::string> TextFitFaults(const Platform::ViewTree& tree, const TextFitOptions& options) {
    std::vector<std::string> faults;
    CheckTexts(tree.Root(), tree.CanvasRect(), options, faults);
    return faults;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "  " + line + "\n";
    return all;
}

}  // namespace Quillon::Testing
