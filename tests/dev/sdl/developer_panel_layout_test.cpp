// The developer panel laid out by the SDL backend at a phone's portrait size and a desktop's
// landscape size, in English and Russian: every button and the DEV toggle lie on screen, no two of
// them overlap, and every label fits its button. With QUILLON_SCREENSHOTS=DIR each case's screen is
// written to DIR/developer_layout_<case>.png to be looked at.

#include "dev/development_block_controller.h"

#include "core/game_logger.h"
#include "app/library_ui_localization.h"
#include "core/assets.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/button_view.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "support/offscreen_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Quillon::Dev {
namespace {

namespace fs = std::filesystem;

// One screen to lay out. partSwitch and preview pick the overlay opened over the panel, and no
// case sets both.
struct LayoutCase {
    const char* name;
    int width;
    int height;
    const char* language;
    bool partSwitch;
    bool preview = false;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// The interactive views shown under `view`, depth first.
void ShownButtons(Platform::View& view, std::vector<Platform::View*>& out) {
    // A hidden view ends the walk for its whole subtree, so the buttons of a closed overlay are
    // not collected even if their own flag says visible.
    if (!view.IsVisible()) return;
    // The view named "filter" is matched by name, so it is collected whatever its type.
    if (dynamic_cast<Platform::ButtonView*>(&view) != nullptr || view.Name() == "filter") out.push_back(&view);
    for (std::size_t i = 0; i < view.ChildCount(); ++i) ShownButtons(*view.ChildAt(i), out);
}

class DeveloperPanelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Each case starts its own offscreen host, opens the panel and perhaps an overlay, steps one
// frame, then measures the shown controls in pairs and one by one.
TEST_P(DeveloperPanelLayoutTest, EverythingIsOnScreenApartAndFitsItsLabel) {
    const LayoutCase& c = GetParam();
    Testing::OffscreenHost platform;
    std::string error;
    ASSERT_TRUE(platform.Start(Testing::SourceResources(), &error, c.width, c.height)) << error;

    // The interface texts of the case's language, from the content folder.
    Core::ObjectLoader::SetBuiltInResources(
        std::make_shared<Core::FolderAssetProvider>((fs::path(QUILLON_SOURCE_DIR) / "content").string()));
    // The asset provider and the language are both set before Initialize, so the texts are set up
    // with this case's language already chosen.
    Core::LanguageHelper::SetCurrentLanguage(c.language);
    Game::LibraryUILocalization::Instance().Initialize();

    auto layout = Platform::LoadScreen(Testing::SourceResources(), "developer_panel");
    ASSERT_TRUE(layout.Ok()) << layout.error;
    // The tree takes ownership of the loaded root. The reference stays usable because AddChild
    // returns the view it now holds.
    Platform::View& root = *platform->Tree().Root().AddChild(std::move(layout.root));

    DevelopmentServices services;  // the ad service is missing, as in this build
    services.notEnoughGems = [] {};
    services.notEnoughKeys = [] {};
    services.completeChapter = [] {};
    // Eight parts give the switcher a list to lay out, so its entries are measured as well.
    services.parts.getParts = [] {
        return std::vector<std::string>{"demo_1_1", "demo_1_2", "demo_1_3", "demo_1_4", "demo_1_5", "demo_1_6",
                                        "demo_1_7", "demo_1_8"};
    };
    services.parts.changeCurrentPart = [](const std::string&) {};
    services.scheduler = &platform->GetScheduler();
    // The demo's preset file is read in 4096-byte chunks. If it cannot be opened, the loop and
    // fclose are skipped and Parse receives an empty text.
    services.presets = [] {
        const fs::path file = fs::path(QUILLON_SOURCE_DIR) / "content/books/demo/characters/hero_fair/preset.json";
        std::FILE* in = std::fopen(file.c_str(), "rb");
        std::string text;
        char buffer[4096];
        for (std::size_t got; in != nullptr && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
        if (in != nullptr) std::fclose(in);
        return PresetList{Game::CharacterPreset::Parse(text, "stories/demo/characters/hero_fair")};
    };
    DevelopmentBlockController panel(root, std::move(services));
    panel.Show();
    if (c.partSwitch) panel.Parts_GUIAction();
    if (c.preview) panel.Previews_GUIAction();
    // One frame of 20 ms runs after the panel and overlay are opened, so the rectangles below are
    // read from a stepped screen.
    platform->StepFrame(Platform::Microseconds{20'000});

    std::vector<Platform::View*> shown;
    ShownButtons(root, shown);
    // Without a minimum count, a panel that showed nothing would pass the loops below. An open
    // overlay lowers the minimum from 14 to 7.
    ASSERT_GE(shown.size(), c.partSwitch || c.preview ? 7u : 14u);
    const Platform::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    // The part switcher lies over the buttons on purpose: only its own controls count there.
    std::vector<Platform::View*> checked;
    for (Platform::View* view : shown) {
        // Membership is decided by the view's path: "preview" in a preview case, "part_switch"
        // otherwise. With no overlay the result is unused, since underSwitch is then false for
        // each view.
        const bool inSwitch = view->Path().find(c.preview ? "preview" : "part_switch") != std::string::npos;
        // The toggle stays in the check even with an overlay open, so it must not be covered by
        // the overlay's controls.
        const bool underSwitch = (c.partSwitch || c.preview) && !inSwitch && view->Name() != "toggle";
        if (!underSwitch) checked.push_back(view);
    }
    // The inner loop starts at i + 1, so each pair is compared once and no view is compared with
    // itself.
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const Platform::Rect a = checked[i]->ScreenRect();
        // This catches a control with no area: a 0 by 0 rectangle at the origin would pass the
        // bounds check on the next line.
        EXPECT_FALSE(screen.Intersect(a).IsEmpty()) << checked[i]->Path();
        // Edges may touch the border: on a 1080 wide screen a right edge of 1080 passes and 1081
        // fails.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.Right() <= c.width && a.Bottom() <= c.height) << checked[i]->Path();
        for (std::size_t j = i + 1; j < checked.size(); ++j)
            EXPECT_TRUE(a.Intersect(checked[j]->ScreenRect()).IsEmpty())
                << checked[i]->Path() << " overlaps " << checked[j]->Path();
        // Its label fits.
        if (auto* label = checked[i]->FindAs<Platform::TextView>("label"); label != nullptr && !label->Text().empty()) {
            // The text is laid out again with the label's own font, size and line spacing, in the
            // label's own box rather than the button's rectangle.
            const auto& props = label->Properties();
            Platform::TextLayoutRequest request;
            request.text = label->Text();
            request.font = props.font;
            request.fontSize = props.fontSize;
            const Platform::Rect box = label->ComputePlacement().localRect;
            request.width = box.width;
            request.height = box.height;
            request.lineSpacing = props.lineSpacing;
            const auto result = platform->TextLayout().Layout(request);
            // A single character that finds no room in the box fails the case.
            EXPECT_EQ(result.HiddenCharacters(), 0u) << checked[i]->Path() << ": \"" << label->Text() << "\"";
        }
    }
    // The EXPECT checks above do not stop the test, so a layout that failed them is still saved
    // for viewing.
    if (const char* folder = std::getenv("QUILLON_SCREENSHOTS")) {
        fs::create_directories(folder);
        EXPECT_TRUE(platform.Save(fs::path(folder) / (std::string("developer_layout_") + c.name + ".png"), &error)) << error;
    }
    // Singletons, the asset provider and the language outlive the test body, so they are reset
    // here to keep one case from affecting the next in the same process.
    Platform::TearDownAllSingletons();
    Core::ObjectLoader::SetBuiltInResources(nullptr);
    Core::LanguageHelper::Reset();
}

// Both sizes run in both languages without an overlay, and each overlay runs in both orientations.
// The case name becomes the test's suffix, so it must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, DeveloperPanelLayoutTest,
                         ::testing::Values(LayoutCase{"portrait_en", 1080, 1920, "en", false},
                                           LayoutCase{"portrait_ru", 1080, 1920, "ru", false},
                                           LayoutCase{"landscape_en", 1920, 1080, "en", false},
                                           LayoutCase{"landscape_ru", 1920, 1080, "ru", false},
                                           LayoutCase{"landscape_ru_parts", 1920, 1080, "ru", true},
                                           LayoutCase{"portrait_ru_parts", 1080, 1920, "ru", true},
                                           LayoutCase{"portrait_ru_preview", 1080, 1920, "ru", false, true},
                                           LayoutCase{"landscape_en_preview", 1920, 1080, "en", false, true}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Quillon::Dev
