// Chapter scenarios and configurations built from the files a chapter entry names; the task
// kinds and part-id numbers they rely on.

#include "core/format_error.h"
#include "core/json_processor.h"
#include "core/part_id.h"
#include "core/story_builder.h"
#include "core/task_type.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

// A task that remembers its kind and the object it was built from.
class RecordedTask final : public ITask {
public:
    // Keeps the whole object, so a test can look at fields the builder itself never reads.
    explicit RecordedTask(JsonNode json) : Json(std::move(json)) {}
    TaskType GetTaskType() const override { return _type; }
    void SetTaskType(TaskType type) override { _type = type; }
    void Execute() override { ++Runs; }
    JsonNode Json;
    int Runs = 0;

private:
    // Stays empty_task until SetTaskType is called, which the recording builder does for each task
    // it makes.
    TaskType _type = TaskType::empty_task;
};

// Like the game's builder in the one way the scenario builder cares about: an object it cannot
// build becomes an empty task. A "task" of "skip" answers no task at all.
class RecordingTaskBuilder final : public ITaskBuilder {
public:
    // Counts the call before anything else, so objects answered with null are counted too. A name
    // that TaskTypeFromName does not know, or no "task" at all, falls back to empty_task.
    TaskPtr MakeTask(const JsonNode& json) override {
        ++Calls;
        if (json["task"].AsString() == "skip") return nullptr;
        auto task = std::make_shared<RecordedTask>(json);
        task->SetTaskType(TaskTypeFromName(json["task"].StringView()).value_or(TaskType::empty_task));
        return task;
    }
    int Calls = 0;
};

// Gives the tests scenario and configuration files from the test data folder, and a recording
// builder in place of a real one.
class StoryBuilderTest : public FormatTest {
protected:
    void SetUp() override {
        FormatTest::SetUp();
        // Installed after the base set-up, so this folder is the provider in force when a test
        // starts. A test that wants other files replaces it the same way.
        ObjectLoader::SetBuiltInResources(std::make_shared<FolderAssetProvider>(QUILLON_TEST_DATA_DIR "/formats"));
        taskBuilder = std::make_shared<RecordingTaskBuilder>();
    }

    // Reduces a part to its task kinds in order, so one ElementsAre checks count, kind and order
    // together. A null task in the list would be dereferenced here.
    static std::vector<TaskType> KindsOf(const Part& part) {
        std::vector<TaskType> kinds;
        for (const TaskPtr& task : part.Tasks) kinds.push_back(task->GetTaskType());
        return kinds;
    }

    // The fixture keeps its own pointer, so a test can read Calls after handing the builder to a
    // StoryBuilder.
    std::shared_ptr<RecordingTaskBuilder> taskBuilder;
};

TEST_F(StoryBuilderTest, ScenarioKeepsFileOrderAndEveryTask) {
    StoryBuilder builder(taskBuilder);
    const ChapterScenario scenario = builder.CreateScenario("books/demo/scenario_ch1");
    EXPECT_THAT(scenario.Parts.Keys(), ElementsAre("start_1_1", "middle_1_2", "after_1_3"));
    EXPECT_THAT(KindsOf(scenario.Parts.At("start_1_1")),
                ElementsAre(TaskType::set_bg, TaskType::narrator_dialog, TaskType::hero_dialog, TaskType::empty_task,
                            TaskType::goto_part));
    EXPECT_THAT(scenario.Parts.At("middle_1_2").Tasks, IsEmpty());  // an empty part stays, with no tasks
    EXPECT_THAT(KindsOf(scenario.Parts.At("after_1_3")), ElementsAre(TaskType::save, TaskType::complete_chapter));
    // Five objects in the first part, none in the second and two in the third: each is passed to
    // the task builder exactly once.
    EXPECT_EQ(taskBuilder->Calls, 7);
    // The cast holds because the tasks in this scenario come from RecordingTaskBuilder, which
    // makes nothing but RecordedTask. Index 1 is the narrator_dialog checked above.
    const auto& intro = static_cast<const RecordedTask&>(*scenario.Parts.At("start_1_1").Tasks[1]);
    EXPECT_EQ(intro.Json["text"].AsString(), "ch1_intro");
}

TEST_F(StoryBuilderTest, ScenarioFromLoadedTextAndSkippedTasks) {
    StoryBuilder builder(taskBuilder);
    // The names are out of alphabetical order on purpose: "b_1_1" before "a_1_2" shows that parts
    // keep file order and are not sorted.
    const TextAsset file{"inline", R"({"b_1_1": [{"task": "save"}, {"task": "skip"}, {"task": "rate_app"}], "a_1_2": [{}]})"};
    const ChapterScenario scenario = builder.CreateScenario(file);
    EXPECT_THAT(scenario.Parts.Keys(), ElementsAre("b_1_1", "a_1_2"));
    // The null answered for "skip" is dropped from the part, so three objects leave two tasks. An
    // object without "task" is different: it stays as an empty_task.
    EXPECT_THAT(KindsOf(scenario.Parts.At("b_1_1")), ElementsAre(TaskType::save, TaskType::rate_app));
    EXPECT_THAT(KindsOf(scenario.Parts.At("a_1_2")), ElementsAre(TaskType::empty_task));
}

TEST_F(StoryBuilderTest, ScenarioFailuresFailTheWholeCall) {
    StoryBuilder builder(taskBuilder);
    // A path with no file behind it has its own error type and leaves no crash line, unlike a file
    // that is there but has no usable document.
    EXPECT_THROW(builder.CreateScenario("books/demo/missing"), MissingResourceError);
    EXPECT_THAT(CrashLines(), IsEmpty());

    // Each text has to raise FormatError; the flag tells two groups apart. No document at all also
    // leaves a crash line, while a document of the wrong shape only throws.
    const struct {
        const char* text;
        bool crashLogged;
    } cases[] = {
        {"", true},                                       // no document
        {"null", true},                                   // a null document
        {"{broken", true},                                // does not parse: no document either
        {"[1, 2]", false},                                // not an object
        {R"({"p_1_1": {"task": "save"}})", false},        // a part that is an object, not an array
        {R"({"ok_1_1": [], "p_1_2": "text"})", false},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, or the line of an earlier case would be counted against a later
        // one that must log nothing. The same builder serves all cases, so a failed call must not
        // spoil the next.
        ClearLogs();
        EXPECT_THROW(builder.CreateScenario(TextAsset{"case", c.text}), FormatError) << c.text;
        if (c.crashLogged) {
            EXPECT_THAT(CrashLines(), ElementsAre("log: Файл сценария не найден")) << c.text;
        } else {
            EXPECT_THAT(CrashLines(), IsEmpty()) << c.text;
        }
    }
    // The same failure reached by path: the file exists but holds no document, so the result is
    // FormatError with a crash line and not MissingResourceError.
    ClearLogs();
    EXPECT_THROW(builder.CreateScenario("books/demo/empty"), FormatError);
    EXPECT_THAT(CrashLines(), ElementsAre("log: Файл сценария не найден"));
}

TEST_F(StoryBuilderTest, ConfigurationReadsBothFiles) {
    StoryBuilder builder(taskBuilder);
    InfoChapter chapter;
    chapter.ConfigPath = "books/demo/config_ch1";
    chapter.BookConfigPath = "books/demo/book_config";
    // One call merges two files: the default save data comes from the chapter's file and the
    // options from the book's. Both paths must be set on the chapter entry first.
    const ChapterConfig config = builder.CreateConfiguration(chapter);
    EXPECT_EQ(config.Default->HeroName, "hero_default_name");
    EXPECT_EQ(config.Default->LastPartId, "__default");
    EXPECT_EQ(config.NarratorName, "narrator_name");
    EXPECT_EQ(config.Options.At("opt_ch1_kiss"), 20);
    EXPECT_EQ(config.Actors.At("mia").CharacterPreset, "presets/mia");
    EXPECT_THAT(*config.GetOutfitsForPart("main_1_1"), ElementsAre("jeans"));
    EXPECT_THAT(*config.GetHairsForPart("main_1_3"), ElementsAre("bob", "braid"));
    // A good configuration must also be quiet, with no crash line and no error logged on the way.
    EXPECT_THAT(CrashLines(), IsEmpty());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(StoryBuilderTest, ConfigurationFailures) {
    StoryBuilder builder(taskBuilder);
    struct Case {
        const char* chapterPath;
        const char* bookPath;
        std::vector<std::string> crashLines;
        bool missing;  // MissingResourceError rather than FormatError
    };
    // A missing file on either side throws without a crash line. A file without a document logs a
    // line that says which of the two it was. In the last row both are bad and both lines appear,
    // chapter first, so the book file is still looked at before the call throws.
    const Case cases[] = {
        {"books/demo/nope", "books/demo/book_config", {}, true},
        {"books/demo/config_ch1", "books/demo/nope", {}, true},
        {"books/demo/empty", "books/demo/book_config", {"log: Файл конфига главы не найден"}, false},
        {"books/demo/config_ch1", "books/demo/null", {"log: Файл конфига книги не найден"}, false},
        {"books/demo/null", "books/demo/empty", {"log: Файл конфига главы не найден", "log: Файл конфига книги не найден"}, false},
    };
    for (const Case& c : cases) {
        ClearLogs();
        InfoChapter chapter;
        chapter.ConfigPath = c.chapterPath;
        chapter.BookConfigPath = c.bookPath;
        if (c.missing) {
            EXPECT_THROW(builder.CreateConfiguration(chapter), MissingResourceError) << c.chapterPath << " " << c.bookPath;
        } else {
            EXPECT_THROW(builder.CreateConfiguration(chapter), FormatError) << c.chapterPath << " " << c.bookPath;
        }
        // The whole list is compared, so order and count matter, and the rows with an empty list
        // demand silence.
        EXPECT_EQ(CrashLines(), c.crashLines) << c.chapterPath << " " << c.bookPath;
    }
}

TEST_F(StoryBuilderTest, ChapterFileWithoutDefaultGivesEmptySaveData) {
    // Replaces the folder provider from SetUp with one in memory, so the two small files can be
    // written inside the test.
    builtIn = std::make_shared<Testing::MemoryAssetProvider>();
    builtIn->Put("chapter", R"({"something": "else"})");
    builtIn->Put("book", R"({"options": {"a": 1}})");
    ObjectLoader::SetBuiltInResources(builtIn);
    StoryBuilder builder(taskBuilder);
    InfoChapter chapter;
    chapter.ConfigPath = "chapter";
    chapter.BookConfigPath = "book";
    const ChapterConfig config = builder.CreateConfiguration(chapter);
    // A chapter file without default save data is no failure: Default still points to an entity,
    // with empty text and step 0, and callers can dereference it. The options of the book file are
    // read as usual.
    EXPECT_EQ(config.Default->HeroName, "");
    EXPECT_EQ(config.Default->LastStepId, 0);
    EXPECT_EQ(config.Options.At("a"), 1);
}

// A null builder is refused at construction, before any scenario is read. No fixture is used
// because no resources are needed.
TEST(StoryBuilderConstruction, NeedsATaskBuilder) { EXPECT_THROW(StoryBuilder(nullptr), std::invalid_argument); }

// ---- task kinds

TEST(TaskTypeNames, AllMembersRoundTripByNameAndValue) {
    // Pins each name to its number, 0 to 32. Inserting a kind in the middle would shift the later
    // numbers and fail here.
    const std::pair<const char*, int> members[] = {
        {"input_your_hero_name", 0}, {"save", 1}, {"hero_dialog", 2}, {"narrator_dialog", 3}, {"tutorial_dialog", 4},
        {"other_hero_dialog", 5}, {"play_sound", 6}, {"stop_sounds", 7}, {"hero_dialog_chose", 8},
        {"play_animation", 9}, {"set_bg", 10}, {"change_bg", 11}, {"auto_check_premium", 12},
        {"complete_chapter", 13}, {"goto_part", 14}, {"continue_part", 15}, {"force_change_outfit", 16},
        {"force_change_head", 17}, {"force_change_character", 18}, {"reward_player", 19}, {"show_item", 20},
        {"show_photo", 21}, {"customize", 22}, {"lock_customize", 23}, {"unlock_customize", 24},
        {"options_check", 25}, {"empty_task", 26}, {"interrupt", 27}, {"unforce_change_outfit", 28},
        {"unforce_change_head", 29}, {"check_idfa", 30}, {"ask_idfa", 31}, {"rate_app", 32},
    };
    // Ties the table to the enum count: 33 rows against kTaskTypeCount. A kind added without a row
    // here stops the test before the loop.
    ASSERT_EQ(std::size(members), static_cast<std::size_t>(kTaskTypeCount));
    for (const auto& [name, value] : members) {
        const auto byName = TaskTypeFromName(name);
        ASSERT_TRUE(byName.has_value()) << name;
        EXPECT_EQ(static_cast<int>(*byName), value) << name;
        EXPECT_EQ(TaskTypeName(*byName), name);
        // Compares two optionals. The name lookup is known to hold a value by now, so an empty
        // answer for the number fails as well.
        EXPECT_EQ(TaskTypeFromValue(value), byName);
    }
}

TEST(TaskTypeNames, MatchIsExactAndUnknownValuesHaveNoName) {
    // Case, surrounding spaces and a hyphen for an underscore all spoil a match, and a number
    // written as text is not accepted as a name.
    for (const char* name : {"Save", "SAVE", " save", "save ", "", "hero-dialog", "33"})
        EXPECT_FALSE(TaskTypeFromName(name).has_value()) << name;
    // 33 is the first value past the last kind, 32. Unknown numbers give an empty optional, while
    // an unknown enum value gives empty text.
    EXPECT_FALSE(TaskTypeFromValue(33).has_value());
    EXPECT_FALSE(TaskTypeFromValue(-1).has_value());
    EXPECT_EQ(TaskTypeName(static_cast<TaskType>(99)), "");
}

// ---- numbers at the end of part ids

TEST(PartIds, PartAndChapterNumbers) {
    // The two functions differ on bad ids: PartNumberOf falls back to 0, ChapterAndPartOf answers
    // nothing unless both of the last two pieces are numbers.
    struct Case {
        const char* id;
        int part;
        std::optional<std::pair<int, int>> chapterAndPart;
    };
    // Numbers are taken from the end: "a_b_10_0" gives chapter 10, part 0, whatever stands before.
    // Its 0 is a real part number, while the 0 of "intro" is the fallback; only the second
    // function tells them apart.
    const Case cases[] = {
        {"main_2_4", 4, std::pair{2, 4}},
        {"a_b_10_0", 0, std::pair{10, 0}},
        {"3_7", 7, std::pair{3, 7}},
        {"intro", 0, std::nullopt},             // no "_": part 0
        {"intro_end", 0, std::nullopt},         // last piece no number: part 0
        {"main_x_5", 5, std::nullopt},          // the wardrobe needs both numbers
        {"__default", 0, std::nullopt},
        {"main_1_", 0, std::nullopt},
        {"main_1_+2", 2, std::pair{1, 2}},
        {"main_1_-2", -2, std::pair{1, -2}},
        {"main_1_99999999999", 0, std::nullopt}, // out of range is no number
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartNumberOf(c.id), c.part) << c.id;
        const auto both = ChapterAndPartOf(c.id);
        // Stops here on a mismatch, because the lines below dereference the expected pair whenever
        // the actual one is present.
        ASSERT_EQ(both.has_value(), c.chapterAndPart.has_value()) << c.id;
        if (both) {
            EXPECT_EQ(both->Chapter, c.chapterAndPart->first) << c.id;
            EXPECT_EQ(both->Part, c.chapterAndPart->second) << c.id;
        }
    }
    // One leading sign is accepted, as "+2" and "-2" in the table show, but not two, and leading
    // spaces are not skipped.
    EXPECT_FALSE(ParseDecimalInt("+-3").has_value());
    EXPECT_FALSE(ParseDecimalInt(" 3").has_value());
    EXPECT_EQ(kDefaultPartId, "__default");
}

}  // namespace
}  // namespace Quillon::Core
