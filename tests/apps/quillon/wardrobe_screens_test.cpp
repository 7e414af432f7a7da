// The wardrobe's script (tests/screens/wardrobe_demo.txt) run by the real `quillon` offscreen in
// book mode against the real quillon-server over the packed demo: the full wardrobe from the
// reading screen's button in English and Russian, a priced head bought, a priced outfit the guest
// cannot afford. The script checks the states, texts and the counter itself; here the pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "demo_server.h"
#include "screens/screenshot_checks.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillon::Testing::Screens;

// The option button's own colour beside its label: priced (amber) or free (violet).
bool Amber(std::uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 0) < 110; }
bool Violet(std::uint32_t c) { return Channel(c, 0) > Channel(c, 16) && Channel(c, 0) > 100; }

TEST(WardrobeScriptTest, TheWardrobeScriptDrawsItsPanelsInBothLanguages) {
    Scratch scratch("quillon_wardrobe_screens");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path script = fs::path(QUILLON_SCREENS_DIR) / "wardrobe_demo.txt";
    const fs::path shots = scratch.Path() / "shots";
    const ProgramRun run = RunProgram(
        QUILLON_PROGRAM,
        {"--script", script.string(), "--server", server.Url(), "--cdn", server.Url(), "--screenshots", shots.string()},
        scratch.Path() / "run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, Picture> pictures;
    for (const std::string& name : ScreenshotNames(script)) {
        EXPECT_EQ(name.rfind("wardrobe_", 0), 0u) << name;
        const fs::path file = shots / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        pictures.emplace(name, Load(file));
    }
    ASSERT_GE(pictures.size(), 12u);
    const auto& at = [&](const std::string& name) -> const Picture& { return pictures.at(name); };
    // Beside the label of the panel's button (its centre is 1794 down the canvas).
    EXPECT_TRUE(Amber(at("wardrobe_en_07_item_priced").At(260, 1794))) << std::hex << at("wardrobe_en_07_item_priced").At(260, 1794);
    EXPECT_TRUE(Violet(at("wardrobe_en_08_bought").At(260, 1794))) << std::hex << at("wardrobe_en_08_bought").At(260, 1794);
    EXPECT_TRUE(Amber(at("wardrobe_ru_03_item_priced").At(260, 1794)));
    EXPECT_TRUE(Violet(at("wardrobe_ru_04_item_owned").At(260, 1794)));
    // Browsing changes the figure, not the panel's frame; minimizing uncovers the figure's legs.
    EXPECT_GT(ChangedShare(at("wardrobe_en_04_item_full"), at("wardrobe_en_05_item_next"), 250, 600, 830, 1300, 3), 0.2);
    EXPECT_GT(ChangedShare(at("wardrobe_en_05_item_next"), at("wardrobe_en_06_minimized"), 0, 1450, 1080, 1880, 3), 0.5);
    // The Russian styles list holds other words in the same place.
    EXPECT_GT(ChangedShare(at("wardrobe_en_02_styles"), at("wardrobe_ru_02_styles"), 80, 1300, 1000, 1700, 2), 0.01);
}

}  // namespace
