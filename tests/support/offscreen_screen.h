#pragma once
// What the screen tests that draw with the real SDL renderer share: an offscreen host over the
// source tree's built-in resources and fonts (SDL on its dummy drivers), the languages and canvas
// sizes a screen is looked at in, frames run on a fixed tick with only the last one drawn,
// screenshots saved under the build folder, pixels read back, and the check that every shown
// text fits its box and lies on the canvas.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.h"
#include "platform/sdl/sdl_platform.h"

namespace Quillon::Testing {

// The source tree's built-in resources (layouts, sprites, fonts) and its content folder.
std::filesystem::path SourceResources();
std::filesystem::path SourceContent();

// The object loader serving `downloaded` as the downloaded assets and the folder `resources` as the
// built-in resources; ForgetAssets() leaves it serving nothing.
void ServeAssets(const std::filesystem::path& resources, std::shared_ptr<Core::IAssetProvider> downloaded);
void ForgetAssets();

// A screen looked at in one language on a canvas of one size.
struct ScreenShape {
    std::string language;
    int width = 1080;
    int height = 1920;
};
// "en_1080x1920": the test case's name and the end of its screenshots' names.
std::string ShapeName(const ScreenShape& shape);
inline std::string ShapeTestName(const ::testing::TestParamInfo<ScreenShape>& info) { return ShapeName(info.param); }
inline void PrintTo(const ScreenShape& shape, std::ostream* out) { *out << ShapeName(shape); }
// English and Russian on a phone held upright (1080x1920), then on a landscape canvas.
std::vector<ScreenShape> UprightAndLandscape(int width, int height);

struct Rgb {
    int r, g, b;
};
bool Near(Rgb a, Rgb b, int tolerance = 12);
std::string Describe(Rgb c);

// The folder screenshots of `group` go to (screens/<group> under the build folder), made.
std::filesystem::path ScreenshotFolder(std::string_view group);

// The SDL backend drawing offscreen. Reach the platform with ->.
class OffscreenHost {
public:
    // Starts it on SDL's dummy drivers without sound, on a canvas of `width` x `height` over the
    // resources folder `resources`. False with *error when SDL or its renderer cannot start.
    bool Start(const std::filesystem::path& resources, std::string* error, int width = 1080, int height = 1920);

    Platform::SdlPlatform* operator->() const { return _platform.get(); }

    // The layout `name` of the resources folder loaded under the root; a failure to load it fails
    // the test and leaves an empty view in its place.
    Platform::View& Add(std::string_view name);

    // Frames of 0.02 s for `seconds`; only the last one is drawn (a software frame of a phone's
    // canvas costs milliseconds, and only the saved ones are looked at).
    void Run(double seconds);
    // Frames of 0.02 s while `more(frame)` holds for the frame about to be stepped (0, 1, ...),
    // `beforeEach` called before each, then one more frame, drawn.
    void RunWhile(const std::function<bool(int frame)>& more, const std::function<void()>& beforeEach = {});

    // The last drawn frame as a PNG.
    bool Save(const std::filesystem::path& file, std::string* error) const;
    Rgb At(int x, int y) const;

private:
    std::filesystem::path _resources;
    std::unique_ptr<Platform::SdlPlatform> _platform;
};

struct TextFitOptions {
    // Only texts whose middle lies on the canvas must lie on it whole (a carousel's neighbouring
    // cards peek in from beyond the edges on purpose).
    bool onlyTextsCentredOnCanvas = false;
};
// One line for each shown text that is cut off, wider than its box or partly off the canvas.
std::vector<std::string> TextFitFaults(const Platform::ViewTree& tree, const TextFitOptions& options = {});
// The lines, each indented and on a line of its own.
std::string Listed(const std::vector<std::string>& lines);

// Every shown text fits its box and lies on the canvas; `name` names the frame in a failure.
inline void ExpectTextsFit(const Platform::ViewTree& tree, const std::string& name, const TextFitOptions& options = {}) {
    const std::vector<std::string> faults = TextFitFaults(tree, options);
    EXPECT_TRUE(faults.empty()) << name << ":\n" << Listed(faults);
}

}  // namespace Quillon::Testing
