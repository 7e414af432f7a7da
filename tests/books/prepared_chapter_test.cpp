// A prepared chapter read from a chapter's source files: the demo book's first chapter starts and
// plays its opening, and files that are missing or broken are named in the error.

#include "book_test_support.h"

#include <filesystem>

#include <unistd.h>

namespace Quillon::Game::Testing {
namespace {

namespace fs = std::filesystem;

// Points at the book's real content in the source tree, so edits to that content can change these
// tests. SavePath is left alone, so the chapter starts without a save.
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

// Holds a file on disk for as long as the object lives, so it must outlast the load that reads its
// path.
class TempFile {
public:
    explicit TempFile(std::string_view text) {
        static int serial = 0;
        // The process id keeps test processes running side by side apart, and the serial keeps
        // files within one process apart.
        _path = fs::temp_directory_path() /
                ("quillon-books-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".json");
        // The unnamed stream is closed at the end of this statement, so the text is fully written
        // before anyone asks for the path.
        std::ofstream(_path) << text;
    }
    ~TempFile() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove(_path, ec);
    }
    std::string Path() const { return _path.string(); }

private:
    fs::path _path;
};

using PreparedChapterTest = BookTest;

TEST_F(PreparedChapterTest, TheDemoBooksFirstChapterStartsFromItsFiles) {
    std::string error;
    auto chapter = LoadPreparedChapter(DemoChapterOne(), &error);
    ASSERT_TRUE(chapter) << error;
    ASSERT_TRUE(chapter->Scenario);
    EXPECT_TRUE(chapter->Scenario->Root().HasKey("demo_1_1"));
    EXPECT_EQ(chapter->Configuration.Default->LastChapterId, "chapter_1");
    chapter->FirstTaskDelaySeconds = 0;
    // Set before Start, because with no delay the first task already runs inside it.
    player.Outfits = {"demo_outfit_travel"};
    Start(std::move(*chapter));
    EXPECT_EQ(Runner().GetParts().front(), "demo_1_1");
    ASSERT_EQ(screen.Lines.size(), 1u);
    // Checks only the speaker fields, so the wording of the line is free to change.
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
    // Two kinds of broken: this one is cut off and does not parse, while the next is valid JSON of
    // the wrong type.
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
        // Fresh paths for each case, so exactly one file is wrong and the error can only be about
        // that one.
        PreparedChapterFiles files = DemoChapterOne();
        c.spoil(files);
        std::string error;
        EXPECT_FALSE(LoadPreparedChapter(files, &error));
        // Compares the beginning only, so more detail may follow the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(PreparedChapterTest, ASaveFileIsResumed) {
    // Places the reader at step 2 of the second part, with a name and one used option that the
    // checks below look for.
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
    // These read the runner's own save after its first task has run, not the data as loaded.
    EXPECT_EQ(Save().LastPartId, "demo_1_2");
    EXPECT_EQ(Runner().CurrentHeroName(), "Mara");
    EXPECT_EQ(*Save().UsedOptions, (std::vector<std::string>{"demo_ch1_option_tease_teo"}));
}

}  // namespace
}  // namespace Quillon::Game::Testing
