// A prepared chapter read from a chapter's source files: the demo book's first chapter starts and
// plays its opening, and files that are missing or broken are named in the error.

#include "book_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace Quillon::Game::Testing {
namespace {

namespace fs = std::filesystem;

PreparedChapterFiles DemoChapterOne() {
    const fs::path book = fs::path(QUILLON_SOURCE_DIR) / "content/books/demo";
    PreparedChapterFiles files;
    files.BookId = "demo";
    files.ChapterId = "chapter_1";
    files.ScenarioPath = (book / "chapter_1/scenario.json").string();
    files.ConfigPath = (book / "chapter_1/config.json").string();
    files.BookConfigPath = (book / "book_config.json").string();
    files.TextsPath = (book / "localization_en.json").string();
    return files;
}

class TempFile {
public:
    explicit TempFile(std::string_view text) {
        static int serial = 0;
        _path = fs::temp_directory_path() /
                ("quillon-books-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".json");
        std::ofstream(_path) << text;
    }
    ~TempFile() {
        std::error_code ec;
        fs::remove(_path, ec);
    }
    std::string Path() const { return _path.string(); }

private:
    fs::path _path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using PreparedChapterTest = BookTest;

TEST_F(PreparedChapterTest, TheDemoBooksFirstChapterStartsFromItsFiles) {
    std::string error;
    auto chapter = LoadPreparedChapter(DemoChapterOne(), &error);
    ASSERT_TRUE(chapter) << error;
    ASSERT_TRUE(chapter->Scenario);
    EXPECT_TRUE(chapter->Scenario->Root().HasKey("demo_1_1"));
    EXPECT_EQ(chapter->Configuration.Default->LastChapterId, "chapter_1");
    chapter->FirstTaskDelaySeconds = 0;
    player.Outfits = {"demo_outfit_travel"};
    Start(std::move(*chapter));
    EXPECT_EQ(Runner().GetParts().front(), "demo_1_1");
    ASSERT_EQ(screen.Lines.size(), 1u);
    EXPECT_EQ(screen.Lines[0].rfind("Narrator|none|", 0), 0u) << screen.Lines[0];
    EXPECT_TRUE(Contains(events, "screen.InitCharacterPresetForced demo_hero_fair"));
    // A few taps on: the tutorial line, another line, then the name prompt.
    Tap();
    Tap();
    Tap();
    EXPECT_EQ(CountStarting(events, "screen.input"), 1);
    EXPECT_TRUE(AnalyticsEvents("book_error").empty());
}

TEST_F(PreparedChapterTest, AMissingOrBrokenFileIsNamed) {
    const TempFile notJson("{ \"default\": ");
    const TempFile array("[1, 2]");
    struct Case {
        const char* what;
        std::function<void(PreparedChapterFiles&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no scenario file", [](PreparedChapterFiles& f) { f.ScenarioPath = "/nonexistent/scenario.json"; },
         "the scenario /nonexistent/scenario.json does not exist"},
        {"no texts given", [](PreparedChapterFiles& f) { f.TextsPath.clear(); }, "no file is given for the texts"},
        {"a configuration that is no JSON", [&](PreparedChapterFiles& f) { f.ConfigPath = notJson.Path(); },
         "the chapter configuration: not JSON"},
        {"a book configuration that is an array", [&](PreparedChapterFiles& f) { f.BookConfigPath = array.Path(); },
         "the book configuration: not a JSON object"},
        {"a save that is no JSON", [&](PreparedChapterFiles& f) { f.SavePath = notJson.Path(); },
         "the save data: not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedChapterFiles files = DemoChapterOne();
        c.spoil(files);
        std::string error;
        EXPECT_FALSE(LoadPreparedChapter(files, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// The scenario is judged before the texts: when both are broken the scenario is named, and a
// text cut for its length is only reported when the chapter is made.
TEST_F(PreparedChapterTest, TheScenarioIsJudgedBeforeTheTexts) {
    const std::string config = ReadFile(DemoChapterOne().ConfigPath);
    const std::string bookConfig = ReadFile(DemoChapterOne().BookConfigPath);
    const std::string scenario = R"({"p": [{"task": "narrator_dialog", "text": "long"}]})";
    const std::string longTexts =
        R"({"long": ")" + std::string(Core::LocalizationManager::kMaxTextBytes + 5, 'x') + "\"}";
    auto cutWarnings = [&] {
        return std::count_if(logs.begin(), logs.end(),
                             [](const BookLogLine& l) { return l.text.find("is cut to") != std::string::npos; });
    };
    struct Case {
        const char* what;
        std::string scenario;
        std::string texts;
        std::string error;  // "" when the chapter is made
        long warnings;
    };
    const std::vector<Case> cases = {
        {"both broken", "{", "[", "the scenario: not JSON", 0},
        {"a broken scenario and a text to cut", "[]", longTexts, "the scenario: not a JSON object", 0},
        {"broken texts", scenario, "{", "the texts: ", 0},
        {"a text to cut", scenario, longTexts, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        std::string error;
        const auto chapter = MakePreparedChapter("demo", "chapter_1", config, bookConfig, c.scenario, c.texts, &error);
        EXPECT_EQ(chapter.has_value(), c.error.empty());
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(cutWarnings(), c.warnings);
    }
}

TEST_F(PreparedChapterTest, ASaveFileIsResumed) {
    const TempFile save(R"({"hero_name": "Mara", "last_chapter_id": "chapter_1", "last_part_id": "demo_1_2",
                            "last_step_id": 2, "last_hero_id": "demo_hero_fair", "used_options": ["demo_ch1_option_tease_teo"]})");
    PreparedChapterFiles files = DemoChapterOne();
    files.SavePath = save.Path();
    std::string error;
    auto chapter = LoadPreparedChapter(files, &error);
    ASSERT_TRUE(chapter) << error;
    ASSERT_NE(chapter->SaveData, nullptr);
    chapter->FirstTaskDelaySeconds = 0;
    Start(std::move(*chapter));
    EXPECT_EQ(Save().LastPartId, "demo_1_2");
    EXPECT_EQ(Runner().CurrentHeroName(), "Mara");
    EXPECT_EQ(*Save().UsedOptions, (std::vector<std::string>{"demo_ch1_option_tease_teo"}));
}

}  // namespace
}  // namespace Quillon::Game::Testing
