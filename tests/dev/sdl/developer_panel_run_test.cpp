// `quillon --dev` over the demo's first chapter, driven by tests/dev/screens/developer_panel.txt:
// the panel starts hidden behind its DEV button, opens, its part switcher narrows the parts and
// jumps to demo_1_5 (whose first line then shows), the error message opens, and the character
// preview shows the chapter's presets with another emotion, outfit and the mask. The script's
// expect- lines check each step; the run writes its screenshots.

#include "platform/services/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DeveloperPanelRunTest, TheScriptOpensThePanelAndJumpsToAPart) {
    Quillon::Platform::Testing::TempFolder folder("dev-run");
    const fs::path script = fs::path(QUILLON_SOURCE_DIR) / "tests/dev/screens/developer_panel.txt";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" QUILLON_PROGRAM "' --dev --script '" +
                                script.string() + "' --screenshots '" + folder.Path().string() + "' >'" +
                                (folder.Path() / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "see " << (folder.Path() / "out.txt");
    for (const char* shot : {"developer_01_toggle", "developer_02_panel", "developer_03_part_switch",
                             "developer_04_part_filtered", "developer_05_jumped", "developer_06_error_message",
                             "developer_07_preview", "developer_08_preview_changed", "developer_09_preview_next"})
        EXPECT_TRUE(fs::is_regular_file(folder.Path() / (std::string(shot) + ".png"))) << shot;
}

TEST(DeveloperPanelRunTest, InABookRunTheBundleTestLoadsTheChaptersBundlesInRussian) {
    Quillon::Platform::Testing::TempFolder folder("dev-run");
    const fs::path script = fs::path(QUILLON_SOURCE_DIR) / "tests/dev/screens/developer_panel_book.txt";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" QUILLON_PROGRAM
                                "' --dev --language ru --data-dir '" + (folder.Path() / "data").string() +
                                "' --script '" + script.string() + "' --screenshots '" + folder.Path().string() +
                                "' >'" + (folder.Path() / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (folder.Path() / "out.txt");
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "developer_book_bundle_test.png"));
}

TEST(DeveloperPanelRunTest, WithoutDevThereIsNoPanel) {
    Quillon::Platform::Testing::TempFolder folder("dev-run");
    const fs::path script = folder.Path() / "no_panel.txt";
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "# chapter: %s/content/books/demo/chapter_1\nwait 0.5\nexpect-shown developer_panel/toggle\n",
                     QUILLON_SOURCE_DIR);
        std::fclose(file);
    }
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" QUILLON_PROGRAM "' --script '" +
                                script.string() + "' >'" + (folder.Path() / "out.txt").string() + "' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::FILE* out = std::fopen((folder.Path() / "out.txt").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
    std::fclose(out);
    EXPECT_NE(text.find("expect-shown developer_panel/toggle: no view at \"developer_panel/toggle\""), std::string::npos)
        << text;
}

}  // namespace
