// Every reader given garbage: each value of a valid document replaced in turn by values of the
// wrong kind, huge numbers and deep nesting, and whole documents that are no object. The readers
// that never fail must not throw; the ones that report a bad document do so only with their
// documented errors. Nothing may crash (the fuzz targets push the same readers much further).

#include "core/book_parser.h"
#include "core/book_photo_parser.h"
#include "core/chapter_parser.h"
#include "core/config_parser.h"
#include "core/format_error.h"
#include "core/json_processor.h"
#include "core/localization_parser.h"
#include "core/player_parser.h"
#include "core/story_builder.h"
#include "core/story_configuration_actor_parser.h"
#include "core/story_configuration_parser.h"
#include "core/story_save_data_parser.h"
#include "format_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace Quillon::Core {
namespace {

using Testing::FormatTest;

using PathStep = std::variant<std::string, std::size_t>;
using Path = std::vector<PathStep>;

// Walks the tree depth first and adds to `out` the path of each value below `node`, containers as
// well as leaves. `path` is one scratch list shared by the whole recursion: a step is pushed
// before going down and popped after, so it comes back as it was given. For {"a": [5]} the result
// is ["a"] and then ["a", 0]. The root has no path here; Torture covers it with its whole
// documents.
void CollectPaths(const JsonNode& node, Path& path, std::vector<Path>& out) {
    if (node.IsObject()) {
        for (const auto& [key, value] : node.Members()) {
            path.emplace_back(key);
            // Stored as a copy and before the descent, so a container is also replaced whole and
            // not just value by value.
            out.push_back(path);
            CollectPaths(value, path, out);
            path.pop_back();
        }
    } else if (node.IsArray()) {
        for (std::size_t i = 0; i < node.Count(); ++i) {
            path.emplace_back(i);
            out.push_back(path);
            CollectPaths(node[i], path, out);
            path.pop_back();
        }
    }
}

// Follows a path from CollectPaths, with Find for a key step and At for an index step, and returns
// the node inside `root` itself so that the caller can overwrite it. The pointer is good only
// while `root` lives and keeps its shape. An empty path gives the root.
JsonNode* Locate(JsonNode& root, const Path& path) {
    JsonNode* node = &root;
    for (const PathStep& step : path) {
        node = std::holds_alternative<std::string>(step) ? node->Find(std::get<std::string>(step))
                                                         : node->At(std::get<std::size_t>(step));
        // A step that leads nowhere ends the walk, since the next step would go through a null
        // pointer.
        if (node == nullptr) return nullptr;
    }
    return node;
}

// Builds a fresh list at each call. The deep value is 200 arrays one inside the other:
// json_test.cpp shows 255 levels being read and 300 refused, so this one still parses, even a few
// levels further down in a sample that is written out and read again.
std::vector<JsonNode> GarbageValues() {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    return {
        JsonNode::Null(),
        JsonNode(1e300),
        JsonNode(-1e300),
        JsonNode(std::int64_t{9223372036854775807}),
        JsonNode(-0.5),
        JsonNode("garbage \xF0\x9F\x92\xA5 текст"),
        JsonNode(""),
        JsonNode(true),
        JsonNode::Array(),
        JsonNode::Object(),
        ParseJsonOrThrow(R"([{"a": [1, {"b": null}]}, "x", 3])"),
        ParseJsonOrThrow(R"({"k": {"k": {"k": "v"}}})"),
        ParseJsonOrThrow(deep),
    };
}

// Runs `read` on the document with each value replaced by each garbage value, and on whole
// documents of every kind. `read` may throw only what `allowed` accepts.
void Torture(const char* sample, const std::function<void(const JsonNode&)>& read,
             const std::function<bool(const std::exception&)>& allowed = nullptr) {
    // Parsed outside the try block below, so a mistyped sample fails the test instead of passing
    // for an allowed error.
    const JsonNode doc = ParseJsonOrThrow(sample);
    std::vector<Path> paths;
    Path path;
    CollectPaths(doc, path, paths);
    // A sample with no values inside would skip the replacement loop and test almost nothing.
    ASSERT_FALSE(paths.empty());
    // A read that returns normally passes, whatever it made of the input: `allowed` permits an
    // error but does not demand one. EXPECT rather than ASSERT lets the remaining inputs run after
    // a failure.
    const auto run = [&](const JsonNode& input, const std::string& where) {
        try {
            read(input);
        } catch (const std::exception& e) {
            // `allowed` is tested first because it may be empty, and calling an empty
            // std::function throws. With no `allowed`, an exception caught here is a failure.
            EXPECT_TRUE(allowed && allowed(e)) << where << ": unexpected failure " << e.what();
        }
    };
    std::size_t runs = 0;
    for (const Path& p : paths) {
        for (const JsonNode& garbage : GarbageValues()) {
            // A new copy for each replacement, so just one value is wrong at a time and the
            // garbage of one round does not reach the next.
            JsonNode mutated = doc;
            JsonNode* target = Locate(mutated, p);
            // The paths were collected from `doc` and the copy has the same shape, so each must
            // lead somewhere. The check comes before the write through the pointer.
            ASSERT_NE(target, nullptr);
            *target = garbage;
            // The start of the mutated document serves as the label of a failure; it is cut
            // because a whole one could flood the output.
            run(mutated, mutated.ToString().substr(0, 200));
            ++runs;
        }
    }
    for (const JsonNode& whole : GarbageValues()) run(whole, whole.ToString().substr(0, 80));
    // A default node is empty, which is not the same as the JSON null already in the garbage list.
    run(JsonNode(), "an empty node");
    EXPECT_GT(runs, 0u);
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, and it also
// accepts types derived from FormatError.
bool IsFormatError(const std::exception& e) { return dynamic_cast<const FormatError*>(&e) != nullptr; }

class GarbageTest : public FormatTest {
protected:
    // The log switch is static, so it is set after the base SetUp, which then cannot undo it, and
    // it stays off until something sets it again.
    void SetUp() override {
        FormatTest::SetUp();
        GameLogger::EnabledLogs = false;  // thousands of logged section errors are not the point here
    }
};

// Neither call passes `allowed`, so both configuration readers have to take all the garbage
// without throwing.
TEST_F(GarbageTest, ChapterAndBookConfiguration) {
    Torture(R"({"default": {"hero_name": "h", "last_step_id": 3, "completed_chapters": ["c"], "used_options": ["o"],
                "book_complete": true}})",
            [](const JsonNode& json) {
                ChapterConfig config;
                StoryConfigurationParser::Parse(config, json);
                // Even when "default" itself is garbage the parser must leave an object here,
                // because the next line dereferences it. A failed ASSERT leaves just the lambda,
                // before that happens.
                ASSERT_NE(config.Default, nullptr);
                (void)StorySaveDataParser::MakeJson(*config.Default);
            });
    Torture(R"({"narrator_name": "n", "actors": {"a": {"name": "x", "character_preset": "p"}}, "rewards": {"r": 1},
                "sounds": {"s": "x"}, "heads_sets": {"h": ["a", "b"]}, "min_level_availability_hairs_mapping": {"a": "1_1"},
                "min_level_availability_outfits_mapping": {"o": "2_2"}, "real_chapter_index": {"1": 2}})",
            [](const JsonNode& json) {
                ChapterConfig config;
                StoryConfigurationParser::ParseBook(config, json);
                // The mappings just read are now used with awkward part names: an ordinary one,
                // one with no numbers, one at the largest int and one with negative numbers. The
                // answers are dropped, since only a throw or a crash would matter.
                for (const char* part : {"main_1_2", "__default", "x_2147483647_2147483647", "x_-5_-5"}) {
                    (void)config.GetHairsForPart(part);
                    (void)config.GetOutfitsForPart(part);
                }
            });
}

// These two readers may refuse a document, but only with FormatError; another exception type fails
// the test.
TEST_F(GarbageTest, ActorsAndPhotosFailOnlyAsFormatErrors) {
    Torture(R"({"name": "x", "character_preset": "p"})",
            [](const JsonNode& json) {
                StoryConfigurationActorEntity actor;
                StoryConfigurationActorParser::Parse(actor, json);
            },
            IsFormatError);
    Torture(R"({"price": 5, "path": "p"})",
            [](const JsonNode& json) {
                BookPhotoEntity photo;
                BookPhotoParser::Parse(photo, json);
            },
            IsFormatError);
}

TEST_F(GarbageTest, ChapterEntriesAndBooks) {
    Torture(R"({"index": 1, "need_buy": true, "config": "c", "available_localizations": ["en"], "next_chapter": "n"})",
            [](const JsonNode& json) {
                InfoChapter chapter;
                ChapterParser::Parse(chapter, json);
            });
    Torture(R"({"b": {"stars": 4, "chapters": {"c1": {"index": 1, "available_localizations": ["en"]}}, "is_active": true,
                "tags": ["t"], "locked_countries": ["x"], "photos": {"p": {"price": 3, "path": "x"}}}})",
            [](const JsonNode& json) {
                (void)BookParser::ParseBooksList(json);
                // The list reader gets the whole map and the book reader one entry of it. Where
                // "b" is missing, the lookup yields an empty node, so the book reader is tried on
                // that as well.
                BookEntity book;
                BookParser::Parse(book, json["b"]);
            });
}

// A bad language entry inside the full configuration must not throw, though the same fields handed
// straight to LocalizationParser may fail with FormatError.
TEST_F(GarbageTest, GameConfiguration) {
    Torture(R"({"server_url": "s", "languages": {"en": {"default_book": "b", "available_books": ["b", "c"],
                "finished_books": ["b"], "new_books": ["c"]}}, "must_play_books": ["b"], "promoted_books": ["c"],
                "removed_books": ["d"]})",
            [](const JsonNode& json) {
                GameConfig config;
                ConfigParser::Parse(config, json);
            });
    Torture(R"({"default_book": "b", "available_books": ["b"], "finished_books": ["b"]})",
            [](const JsonNode& json) {
                LocalizationConfig language;
                LocalizationParser::Parse(language, json);
            },
            IsFormatError);
}

TEST_F(GarbageTest, PlayerRecordAndSaveData) {
    const char* record = R"({"user_id": "u", "keys": 1, "crystals": 2, "user_devices ": ["d"], "country": "DE",
        "next_keys_update": "2024-01-01T00:00:00", "idfa_status": 1, "idfa_reward": 2, "language_change_available": 1,
        "next_update": "2024-01-01", "available_daily_ads_rewards": ["x"], "available_daily_free_reward": 1,
        "offerwall_crystals": 3, "histories": {"b": {"hero_name": "h", "completed_chapters": ["c"], "used_options": ["o"]}}})";
    Torture(record, [](const JsonNode& json) {
        // One player goes through all the readers in turn, so later ones work on whatever the
        // earlier ones made of the garbage, and the writers then run on the result.
        PlayerEntity player;
        PlayerParser::ParsePlayerPart(player, json);
        PlayerParser::ParseHistoryPart(player, json);
        (void)PlayerParser::GetHistoryPart(json);
        PlayerParser::ParsePlayerCurrencyData(player, json);
        PlayerParser::ParsePlayerAwardData(player, json);
        (void)PlayerParser::MakeJsonHistoryPart(player);
        (void)player.ToString();
    });
    Torture(R"({"hero_name": "h", "last_step_id": 2, "completed_chapters": ["a", "b"], "book_complete": true,
                "used_options": ["o"], "outift_id_before_force": "x"})",
            [](const JsonNode& json) {
                StorySaveDataEntity save;
                StorySaveDataParser::Parse(save, json);
                // The garbage has been turned into proper values by the first Parse, so the input
                // is no use for comparison. Instead the save is written and read once more, and
                // that second reading must change nothing.
                StorySaveDataEntity back;
                StorySaveDataParser::Parse(back, StorySaveDataParser::MakeJson(save));
                EXPECT_EQ(back.ToString(), save.ToString());
            });
}

// Values outside the int range stop at its ends and fractions are cut: 1e300 gives INT32_MAX,
// -99999999999999 gives INT32_MIN and 2.9 gives 2.
TEST_F(GarbageTest, HugeNumbersSaturate) {
    PlayerEntity player;
    PlayerParser::ParsePlayerPart(player, Json(R"({"keys": 1e300, "crystals": -99999999999999, "offerwall_crystals": 2.9})"));
    EXPECT_EQ(player.Keys, INT32_MAX);
    EXPECT_EQ(player.Crystals, INT32_MIN);
    EXPECT_EQ(player.OfferwallCrystals, 2);
}

// Answers each task node with null, so the scenario reader is tried alone, without real tasks, and
// has to accept null ones.
class NullTaskBuilder final : public ITaskBuilder {
public:
    TaskPtr MakeTask(const JsonNode&) override { return nullptr; }
};

TEST_F(GarbageTest, ScenarioAndLocalizationTextsFailOnlyWithTheirErrors) {
    // One builder serves all the scenarios below, including those that come after a failed one.
    StoryBuilder builder(std::make_shared<NullTaskBuilder>());
    // The builder reads text, so each mutated tree is written out and parsed again on the way in.
    Torture(R"({"p_1_1": [{"task": "save"}, {"task": "goto_part", "goto": "p_1_2"}], "p_1_2": []})",
            [&](const JsonNode& json) { (void)builder.CreateScenario(TextAsset{"g", json.ToString()}); }, IsFormatError);
    Torture(R"({"a": "text", "b": "другой текст"})",
            [](const JsonNode& json) {
                LocalizationManager manager;
                manager.LoadFromText(json.ToString());
                LocalizationManager copied;
                copied.InitData(json);
            },
            IsFormatError);
    // Broken in the bytes or in the grammar: no text at all, bytes that are not UTF-8, values cut
    // short, an exponent beyond a double, half of a surrogate pair. Unlike the inputs of Torture,
    // these are required to throw.
    const char* texts[] = {"", "\xFF\xFE", "{\"a\": \"\xC3\x28\"}", "{\"a\":", "[[[[", "{\"a\": 1e999999}", "\"\\ud800\""};
    for (const char* text : texts) {
        LocalizationManager manager;
        EXPECT_THROW(manager.LoadFromText(text), FormatError) << text;
        EXPECT_THROW((void)builder.CreateScenario(TextAsset{"g", text}), FormatError) << text;
    }
}

}  // namespace
}  // namespace Quillon::Core
