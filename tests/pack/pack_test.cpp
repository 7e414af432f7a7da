// quillon-pack over a small book: the bundle area it writes, determinism and versioning, and the
// checks that refuse to write (each naming the file and the JSON path, OUT left as it was).

#include "pack/packer.h"

#include "pack/pack_test_support.h"
#include "platform/bundles/bundle.h"
#include "platform/bundles/bundle_hash.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Quillon::Pack {
namespace {

namespace fs = std::filesystem;
using Core::AssetKind;
using Core::JsonNode;
using Testing::PackWorkspace;

// Keeps the order of the list, so the comparisons below check the order of the bundles as well as
// their names.
std::vector<std::string> BundleNames(const JsonNode& list) {
    std::vector<std::string> names;
    for (const JsonNode& entry : list.Elements()) names.push_back(entry["bundle"].AsString());
    return names;
}

// Reduces bundle entries to their file names in the order given, for comparison with a plain
// vector.
std::vector<std::string> EntryNames(const std::vector<Platform::BundleEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

// Keyed by bundle name, so two packs can be compared whatever order their reports are in. It
// returns a fresh map, which callers may index or erase from without touching the report.
std::map<std::string, std::string> HashesIn(const PackReport& report) {
    std::map<std::string, std::string> hashes;
    for (const auto& b : report.bundles) hashes[b.name] = b.hash;
    return hashes;
}

// Lists the problems line by line and ends with the report's failure reason, which covers refusals
// that are not tied to a source file.
std::string Problems(const PackReport& report) {
    std::string text;
    for (const auto& p : report.problems) text += p.ToString() + "\n";
    return text + report.failure;
}

// Packs the small book once and checks the result from the outside in: the report, the version
// file, the bundle list, the hashes, the contents of some bundles and the server's catalog.
TEST(PackTest, WritesTheBundleAreaOfTheContentLayout) {
    PackWorkspace ws;
    const PackReport report = ws.Run();
    ASSERT_TRUE(report.ok) << Problems(report);
    EXPECT_EQ(report.FailureText(), "");
    EXPECT_EQ(report.version, 1);
    // With no earlier area to compare against, the previous version is 0, the first version is 1
    // and all bundles count as changed.
    EXPECT_EQ(report.previousVersion, 0);
    // The 22 are the 8 book-wide bundles, 3 for chapter 1, 2 for chapter 2, 2 localizations, 1
    // photo, 4 icons, the stories list and the game configuration. A bundle shared by both
    // chapters counts once.
    EXPECT_EQ(report.bundles.size(), 22u);
    EXPECT_EQ(report.changed, 22u);

    // Compared as parsed JSON, so spacing in the file does not matter.
    EXPECT_EQ(ws.Json(ws.out / "info_version.json"), Core::ParseJsonOrThrow(R"({"current_version_android": 1, "subfolder": ""})"));
    // Compared as raw text: the remote configuration has to arrive byte for byte as the author
    // wrote it.
    EXPECT_EQ(PackWorkspace::Read(ws.out / "remote_config.json"), PackWorkspace::Read(ws.source / "game/remote_config.json"));

    const JsonNode list = ws.Json(ws.out / "android/bundles_list.json");
    std::vector<std::string> keys;
    // Collected in member order and compared with a vector, so moving a section within the list
    // fails the test just as a missing one does.
    for (const auto& [key, value] : list.Members()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"books", "localization", "photos", "stories_list", "books_icons", "config"}));
    // The bundles both chapters need. They are repeated at the head of each chapter's list, so
    // either chapter can be fetched from its own list without looking at the other.
    const std::vector<std::string> bookWide = {
        "stories/mini/backgrounds/beach", "stories/mini/backgrounds/park", "stories/mini/book_config",
        "stories/mini/characters/hero",   "stories/mini/characters/teo",   "stories/mini/items/key",
        "stories/mini/localization_en",   "stories/mini/sounds/rain"};
    const JsonNode& chapters = list["books"]["mini"]["chapters"];
    // An assertion that stops the test, because the lines below index both chapters.
    ASSERT_EQ(chapters.Count(), 2u);
    EXPECT_EQ(chapters[0]["chapter_id"].AsString(), "mini_1");
    std::vector<std::string> first = bookWide;
    // Chapter 1 adds its configuration, postcard and scenario to the 8 shared bundles, 11 in
    // total. The postcard lies in the chapter's folder, so it does not show up in chapter 2's list
    // of 10.
    first.insert(first.end(), {"stories/mini/mini_1/config", "stories/mini/mini_1/postcard", "stories/mini/mini_1/scenario"});
    EXPECT_EQ(BundleNames(chapters[0]["bundles"]), first);
    std::vector<std::string> second = bookWide;
    second.insert(second.end(), {"stories/mini/mini_2/config", "stories/mini/mini_2/scenario"});
    EXPECT_EQ(chapters[1]["chapter_id"].AsString(), "mini_2");
    EXPECT_EQ(BundleNames(chapters[1]["bundles"]), second);
    EXPECT_EQ(BundleNames(list["localization"]),
              (std::vector<std::string>{"localization/library_localization_en", "localization/ui_localization_en"}));
    EXPECT_EQ(BundleNames(list["photos"]), std::vector<std::string>{"mini/photos/mini_photo_1"});
    EXPECT_EQ(BundleNames(list["books_icons"]), (std::vector<std::string>{"icons/mini/banner", "icons/mini/icon",
                                                                          "icons/mini/icon_gray", "icons/mini/preloader"}));
    EXPECT_EQ(list["stories_list"]["bundle"].AsString(), "stories_list");
    EXPECT_EQ(list["config"]["bundle"].AsString(), "config");

    // Every bundle file is where its name says and its MD5 is the hash the list gives.
    for (const auto& [name, hash] : HashesIn(report)) {
        // The bundle's name is its path under android, without an extension. The MD5 is worked out
        // anew from the bytes on disk, so a hash taken before the file was finished would be
        // caught.
        const std::string bytes = PackWorkspace::Read(ws.out / "android" / name);
        EXPECT_EQ(Platform::BundleHash::Md5Of(bytes).ToString(), hash) << name;
    }
    // The loop above uses the report's hashes; this ties one of them to the list that is written
    // to disk.
    EXPECT_EQ(list["config"]["hash"].AsString(), HashesIn(report)["config"]);

    // What the bundles hold, as the client's loader reads them.
    auto open = [&](const std::string& name) {
        // Reads a written bundle back through the platform's own loader. The check is an EXPECT
        // because an ASSERT returns without a value and cannot be used in a lambda that returns
        // the bundle. A failed open therefore still returns, and callers that go on to use the
        // bundle several times assert on it first.
        std::string error;
        auto bundle = Platform::Bundle::Open(name, PackWorkspace::Read(ws.out / "android" / name), {}, &error);
        EXPECT_TRUE(bundle) << name << ": " << error;
        return bundle;
    };
    auto park = open("stories/mini/backgrounds/park");
    ASSERT_TRUE(park);
    // The source is park.png, but inside the bundle it is asset.png: the name is already carried
    // by the bundle, and the extension is kept to tell the type.
    EXPECT_EQ(EntryNames(park->Entries()), std::vector<std::string>{"asset.png"});
    // The picture must come out with exactly the source's bytes, neither converted nor compressed
    // anew.
    EXPECT_EQ(park->LoadFirstAsset(AssetKind::Picture)->Bytes(),
              PackWorkspace::Read(ws.source / "books/mini/backgrounds/park.png"));
    EXPECT_EQ(EntryNames(open("stories/mini/sounds/rain")->ListAssets(AssetKind::Sound)), std::vector<std::string>{"asset.wav"});
    EXPECT_EQ(EntryNames(open("stories/mini/mini_1/scenario")->ListAssets(AssetKind::Text)),
              std::vector<std::string>{"asset.json"});
    // A character is packed differently from a single asset: its whole folder becomes one bundle,
    // and the files keep their own names because the preset refers to pictures by them.
    auto hero = open("stories/mini/characters/hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(EntryNames(hero->ListAssets(AssetKind::CharacterPreset)), std::vector<std::string>{"preset.json"});
    EXPECT_EQ(EntryNames(hero->ListAssets(AssetKind::Picture)),
              (std::vector<std::string>{"body.png", "face_happy.png", "face_neutral.png", "head_short.png",
                                        "outfit_blue.png", "outfit_red.png"}));  // not the unnamed sketch
    // The sketch is missing from the bundle above, and the author has to be told so. It is a
    // warning and not an error, which is why the report is still ok.
    const bool toldAboutSketch = std::any_of(report.problems.begin(), report.problems.end(), [](const PackProblem& p) {
        return !p.isError && p.file == "content/books/mini/characters/hero/unused_sketch.png";
    });
    EXPECT_TRUE(toldAboutSketch);

    // The catalog lies beside the android folder, not in it, and gathers the prices and rewards
    // from the sources in one file.
    const JsonNode catalog = ws.Json(ws.out / "server_catalog.json");
    EXPECT_EQ(catalog["game"]["start_crystals"].AsInt(), 30);
    const JsonNode& book = catalog["books"]["mini"];
    EXPECT_EQ(book["chapters"][0]["id"].AsString(), "mini_1");
    EXPECT_EQ(book["chapters"][0]["keys_price"].AsInt(), 0);
    EXPECT_TRUE(book["chapters"][1]["need_buy"].AsBool());
    EXPECT_EQ(book["chapters"][1]["keys_price"].AsInt(), 2);
    // Chapter 2 is the last of the book, and its next chapter is itself.
    EXPECT_EQ(book["chapters"][1]["next_chapter"].AsString(), "mini_2");
    // The prices come from the book configuration, where tea costs 5 and the red outfit 15; the
    // refusal and lint cases edit those same entries.
    EXPECT_EQ(book["options"]["mini_opt_ch1_tea"].AsInt(), 5);
    EXPECT_EQ(book["clothes"]["outfit_red"].AsInt(), 15);
    EXPECT_EQ(book["photos"]["mini_photo_1"].AsInt(), 5);
    EXPECT_EQ(book["rewards"]["mini_reward_1"].AsInt(), 10);
}

// Checks two things: packing does not depend on where it writes, and packing again over an
// existing area leaves it as it was.
TEST(PackTest, UnchangedSourcesGiveTheSameBytesAndKeepTheVersion) {
    PackWorkspace ws;
    const PackReport first = ws.Run();
    ASSERT_TRUE(first.ok) << Problems(first);
    // Goes to an empty folder, so it starts at version 1 like the first pack. If the output held a
    // time stamp or its own path, the two snapshots would differ.
    const PackReport elsewhere = ws.Run(ws.root / "other");
    ASSERT_TRUE(elsewhere.ok) << Problems(elsewhere);
    EXPECT_EQ(PackWorkspace::Snapshot(ws.out), PackWorkspace::Snapshot(ws.root / "other"));

    // Taken before the next run, which packs into the same folder.
    const auto before = PackWorkspace::Snapshot(ws.out);
    const PackReport again = ws.Run();
    ASSERT_TRUE(again.ok) << Problems(again);
    EXPECT_EQ(again.version, 1);
    // The earlier version is now read from the existing area. It equals the new one, since with no
    // bundle changed there is nothing to publish.
    EXPECT_EQ(again.previousVersion, 1);
    EXPECT_EQ(again.changed, 0u);
    EXPECT_EQ(HashesIn(again), HashesIn(first));
    EXPECT_EQ(PackWorkspace::Snapshot(ws.out), before);
}

// Follows one edit through three packs: the first writes version 1, the second finds a changed
// bundle and writes 2, the third finds no change and stays at 2.
TEST(PackTest, OneChangedAssetChangesOnlyItsHashAndBumpsTheVersion) {
    PackWorkspace ws;
    const PackReport first = ws.Run();
    ASSERT_TRUE(first.ok) << Problems(first);
    // A few bytes added to the end of the picture are enough, as the hash is taken over the bytes
    // and not over what the picture shows.
    PackWorkspace::Write(ws.source / "books/mini/backgrounds/park.png",
                         PackWorkspace::Read(ws.source / "books/mini/backgrounds/park.png") + "repainted");

    const PackReport second = ws.Run();
    ASSERT_TRUE(second.ok) << Problems(second);
    EXPECT_EQ(second.version, 2);
    EXPECT_EQ(second.previousVersion, 1);
    EXPECT_EQ(second.changed, 1u);
    // Copies that are not const, because looking up with [] and erasing both need a map that can
    // be changed.
    auto before = HashesIn(first);
    auto after = HashesIn(second);
    EXPECT_NE(before["stories/mini/backgrounds/park"], after["stories/mini/backgrounds/park"]);
    // Once the edited bundle is taken out of both maps, the remaining 21 hashes must be equal, so
    // an edit to one picture does not make players fetch anything else.
    before.erase("stories/mini/backgrounds/park");
    after.erase("stories/mini/backgrounds/park");
    EXPECT_EQ(before, after);
    // The flag on each bundle must agree with the count: true for the park and false for the
    // others.
    for (const auto& b : second.bundles) EXPECT_EQ(b.changed, b.name == "stories/mini/backgrounds/park") << b.name;
    EXPECT_EQ(ws.Json(ws.out / "info_version.json")["current_version_android"].AsInt(), 2);

    const PackReport third = ws.Run();
    ASSERT_TRUE(third.ok);
    // The version follows changes, not runs: this pack is compared with version 2 and finds
    // nothing new.
    EXPECT_EQ(third.version, 2);
    EXPECT_EQ(third.changed, 0u);
}

// Uses the options directly, with no output set, to show that a check can pass without one.
TEST(PackTest, CheckOnlyWritesNothing) {
    PackWorkspace ws;
    PackOptions options;
    options.source = ws.source;
    options.sourceLabel = "content";
    options.checkOnly = true;
    const PackReport report = Pack(options);
    EXPECT_TRUE(report.ok) << Problems(report);
    EXPECT_FALSE(fs::exists(ws.out));
    // Counts the entries of the workspace root. A total of 1 rules out a staging folder left
    // behind as well as an output folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(ws.root), fs::directory_iterator()), 1);  // only the sources
}

// One refusal: a change to the sources, and the problem it must give.
struct Refusal {
    // Shown when a case fails and also used for the test's name, so it must stay distinct from the
    // others once its blanks and commas turn into underscores.
    const char* what;
    const char* file;      // relative to the sources
    const char* from;      // text replaced in it ("" writes `to` as the whole file)
    const char* to;
    const char* errorFile;  // the file the error names, as "content/..."
    // Empty for files that do not parse: with no JSON tree there is no path to give, so the line
    // number in the message stands in for it.
    const char* jsonPath;   // the JSON path it names ("" for none)
    const char* message;    // a piece of its text
};

// Lets GoogleTest print the case by its description instead of the struct's bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

// Has no state; it exists to give the refusal cases their parameter type and suite name.
class PackRefusalTest : public ::testing::TestWithParam<Refusal> {};

// Packs the book successfully first, then breaks it and packs again into the same folder. The
// order matters: with no earlier area there would be nothing to show that a refused pack leaves
// the old one alone.
TEST_P(PackRefusalTest, NamesTheFileAndTheJsonPathAndLeavesOutAsItWas) {
    const Refusal& c = GetParam();
    PackWorkspace ws;
    ASSERT_TRUE(ws.Run().ok);
    // Holds the folder's files and their contents, so a rewrite of the version file alone would
    // show up.
    const auto before = PackWorkspace::Snapshot(ws.out);

    // An empty search text means the whole file is replaced, which the malformed scenario needs;
    // the other cases swap one piece of text and keep the rest of the book valid.
    if (std::string(c.from).empty())
        PackWorkspace::Write(ws.source / c.file, c.to);
    else
        ws.Edit(c.file, c.from, c.to);
    const PackReport report = ws.Run();
    EXPECT_FALSE(report.ok);
    // The expected error may stand anywhere in the list, because one edit can lead to several
    // problems and their order is not what this check is about.
    const bool found = std::any_of(report.problems.begin(), report.problems.end(), [&](const PackProblem& p) {
        return p.isError && p.file == c.errorFile && p.jsonPath == c.jsonPath &&
               p.message.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "wanted " << c.errorFile << ": " << c.jsonPath << ": ..." << c.message << "...\ngot:\n"
                       << Problems(report);
    // The one-line reason is the first error (warnings found before it are not the reason).
    const auto firstError = std::find_if(report.problems.begin(), report.problems.end(),
                                         [](const PackProblem& p) { return p.isError; });
    // Stops the test when there is no error at all, since the next line reads through the
    // iterator.
    ASSERT_NE(firstError, report.problems.end());
    EXPECT_EQ(report.FailureText(), firstError->ToString());
    // Compared after the refused run: the area of the first pack, its version file included, must
    // still be complete and unchanged.
    EXPECT_EQ(PackWorkspace::Snapshot(ws.out), before);
    // Nothing staged is left beside OUT.
    for (const auto& entry : fs::directory_iterator(ws.root))
        EXPECT_TRUE(entry.path().filename() == "content" || entry.path().filename() == "out") << entry.path();
}

// The same names as in the lint tests, which do not clash because both sets sit in an unnamed
// namespace. As there, the Label form is the name a problem carries.
constexpr const char* kScenario1 = "books/mini/mini_1/scenario.json";
constexpr const char* kScenario1Label = "content/books/mini/mini_1/scenario.json";
// Cases on this file show that a path can exist and still be wrong: the banner is pointed at a
// background that is in the book, but that picture is not in the start-up batch the library draws
// from.
constexpr const char* kStoriesList = "game/stories_list.json";
constexpr const char* kStoriesListLabel = "content/game/stories_list.json";
// The postcard case works in a similar way: the file exists, but its bundle comes only with
// chapter mini_1, so a configuration shared by the whole book may not use it.
constexpr const char* kBookConfig = "books/mini/book_config.json";
constexpr const char* kBookConfigLabel = "content/books/mini/book_config.json";

INSTANTIATE_TEST_SUITE_P(
    Cases, PackRefusalTest,
    ::testing::Values(
        Refusal{"malformed scenario", kScenario1, "", "{\n  \"mini_1_1\": [\n    { \"task\": \"save\" \n  ]\n}\n",
                kScenario1Label, "", "malformed JSON at line 4"},
        Refusal{"malformed book list", kStoriesList, "\"stars\": 5,", "\"stars\": 5,,", kStoriesListLabel, "",
                "malformed JSON at line 3"},
        Refusal{"goto to a missing part", kScenario1, "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\"", kScenario1Label,
                "$.mini_1_1[4].chose[1].execute.goto", "\"mini_1_9\" is not a part of this scenario"},
        Refusal{"unknown background", kScenario1, "\"set_bg\", \"image\": \"park\"", "\"set_bg\", \"image\": \"parc\"",
                kScenario1Label, "$.mini_1_1[0].image", "not a background"},
        Refusal{"unknown sound", kScenario1, "\"sound\": \"rain\"", "\"sound\": \"thunder\"", kScenario1Label,
                "$.mini_1_1[1].sound", "not a sound"},
        Refusal{"unknown actor", kScenario1, "\"hero_id\": \"teo\"", "\"hero_id\": \"tao\"", kScenario1Label,
                "$.mini_1_1[3].hero_id", "not an actor"},
        Refusal{"unknown reward", kScenario1, "\"reward_id\": \"mini_reward_1\"", "\"reward_id\": \"mini_reward_9\"",
                kScenario1Label, "$.mini_1_1[4].chose[0].execute.reward_id", "not a reward"},
        Refusal{"unknown image", kScenario1, "\"image\": \"key\"", "\"image\": \"lock\"", kScenario1Label,
                "$.mini_1_1[6].image", "not an image"},
        Refusal{"unknown photo", kScenario1, "\"image\": \"mini_photo_1\"", "\"image\": \"mini_photo_2\"",
                kScenario1Label, "$.mini_1_2[2].image", "not a photo"},
        Refusal{"unknown customize set", kScenario1, "\"id\": \"first_clothes\"", "\"id\": \"second_clothes\"",
                kScenario1Label, "$.mini_1_1[5].id", "not a set"},
        Refusal{"task kind in the wrong case", kScenario1, "{ \"task\": \"save\" }", "{ \"task\": \"Save\" }",
                kScenario1Label, "$.mini_1_1[7].task", "no task kind"},
        Refusal{"unknown emotion", kScenario1, "\"emotion\": \"happy\" }", "\"emotion\": \"joyful\" }", kScenario1Label,
                "$.mini_1_1[3].emotion", "no emotion"},
        Refusal{"outfit no hero preset dresses", kScenario1, "\"id\": \"outfit_red\"", "\"id\": \"outfit_gold\"",
                kScenario1Label, "$.mini_1_2[1].id", "not in hero preset"},
        Refusal{"book configuration path with no file", kBookConfig, "\"beach\": \"stories/mini/backgrounds/beach\"",
                "\"beach\": \"stories/mini/backgrounds/beech\"", kBookConfigLabel, "$.backgrounds.beach",
                "\"stories/mini/backgrounds/beech\" is missing"},
        Refusal{"a chapter's own picture used by the whole book", kBookConfig, "\"key\": \"stories/mini/items/key\"",
                "\"key\": \"stories/mini/mini_1/postcard\"", kBookConfigLabel, "$.images.key",
                "only with chapter mini_1"},
        Refusal{"a sound where a picture belongs", kBookConfig, "\"park\": \"stories/mini/backgrounds/park\"",
                "\"park\": \"stories/mini/sounds/rain\"", kBookConfigLabel, "$.backgrounds.park", "is a sound, not a picture"},
        Refusal{"chapter configuration with no file", kStoriesList, "\"config\": \"stories/mini/mini_1/config\"",
                "\"config\": \"stories/mini/mini_1/konfig\"", kStoriesListLabel, "$.mini.chapters.mini_1.config", "missing"},
        Refusal{"default background not in the book configuration", kStoriesList, "\"default_bg_image\": \"park\"",
                "\"default_bg_image\": \"parking\"", kStoriesListLabel, "$.mini.chapters.mini_1.default_bg_image",
                "not a background"},
        Refusal{"next chapter not in the book", kStoriesList, "\"next_chapter\": \"mini_2\"", "\"next_chapter\": \"mini_3\"",
                kStoriesListLabel, "$.mini.chapters.mini_1.next_chapter", "not a chapter of book mini"},
        Refusal{"a language without the book's texts", kStoriesList, "\"available_localizations\": [\"en\"]",
                "\"available_localizations\": [\"en\", \"ru\"]", kStoriesListLabel,
                "$.mini.chapters.mini_1.available_localizations[1]", "\"stories/mini/localization_ru\" is missing"},
        Refusal{"library picture outside the start-up batch", kStoriesList, "\"banner\": \"icons/mini/banner\"",
                "\"banner\": \"stories/mini/backgrounds/park\"", kStoriesListLabel, "$.mini.banner", "start-up batch"},
        Refusal{"photo path with no file", kStoriesList, "\"path\": \"mini/photos/mini_photo_1\"",
                "\"path\": \"mini/photos/mini_photo_7\"", kStoriesListLabel, "$.mini.photos.mini_photo_1.path", "missing"},
        Refusal{"game configuration naming an unknown book", "game/config.json", "\"default_book\": \"mini\"",
                "\"default_book\": \"maxi\"", "content/game/config.json", "$.languages.en.default_book",
                "not a book"},
        Refusal{"preset picture with no file", "books/mini/characters/hero/preset.json", "\"image\": \"face_happy\"",
                "\"image\": \"face_sad\"", "content/books/mini/characters/hero/preset.json", "$.emotions[1].image",
                "the folder has no face_sad.png"},
        Refusal{"preset face of no emotion", "books/mini/characters/teo/preset.json", "\"emotion\": \"happy\"",
                "\"emotion\": \"glad\"", "content/books/mini/characters/teo/preset.json", "$.emotions[1].emotion",
                "no emotion"},
        Refusal{"chapter default outfit no preset dresses", "books/mini/mini_1/config.json",
                "\"last_hero_cloth_id\": \"outfit_blue\"", "\"last_hero_cloth_id\": \"outfit_none\"",
                "content/books/mini/mini_1/config.json", "$.default.last_hero_cloth_id", "not in hero preset"},
        Refusal{"a price that is no number", kBookConfig, "\"outfit_red\": 15", "\"outfit_red\": \"fifteen\"",
                kBookConfigLabel, "$.clothes.outfit_red", "must be a number, but \"fifteen\" is text: the game reads it as 0"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // Builds the name from the description, as GoogleTest allows just letters, digits and
        // underscores: "unknown reward" becomes unknown_reward.
        std::string name = info.param.what;
        // Goes through unsigned char because isalnum is not defined for negative values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Each case drops one badly named or misplaced file into a fresh book, so exactly one rule is
// broken at a time.
TEST(PackLayoutTest, FileNamesThatCannotBeAssetPathsAreRefused) {
    struct Case {
        const char* what;
        const char* file;
        const char* message;
    };
    // The extension is not part of an asset path. park.jpg and the existing park.png would both
    // become stories/mini/backgrounds/park, and backgrounds.png would become
    // stories/mini/backgrounds, which is already the folder those bundles lie in; a name on disk
    // cannot be a file and a folder at once.
    const Case cases[] = {
        {"capital letters", "books/mini/backgrounds/Sunset.png", "may use only"},
        {"a blank", "books/mini/backgrounds/sun set.png", "may use only"},
        {"two files, one asset path", "books/mini/backgrounds/park.jpg", "one asset path, one file"},
        {"an asset path that is a folder of another", "books/mini/backgrounds.png", "is also the folder of"},
        {"a loose file among the presets", "books/mini/characters/notes.json", "one folder per character preset"},
    };
    for (const Case& c : cases) {
        PackWorkspace ws;
        // The content is no real picture, which does not matter here: the expected message is
        // about the name or the place of the file.
        PackWorkspace::Write(ws.source / c.file, "x");
        const PackReport report = ws.Run();
        EXPECT_FALSE(report.ok) << c.what;
        const std::string label = std::string("content/") + c.file;
        // When two files collide, the error can be filed under either of them, so the new file
        // counts as named if it is the problem's file or appears in its message.
        const bool found = std::any_of(report.problems.begin(), report.problems.end(), [&](const PackProblem& p) {
            return p.isError && p.message.find(c.message) != std::string::npos &&
                   (p.file == label || p.message.find(label) != std::string::npos);
        });
        EXPECT_TRUE(found) << c.what << ":\n" << Problems(report);
        // This is the first pack of the workspace, so a refusal must leave no output folder at
        // all.
        EXPECT_FALSE(fs::exists(ws.out)) << c.what;
    }
}

// Removes two files before a single run, and both must be reported: the packer goes on after the
// first problem, so an author sees the whole list at once.
TEST(PackLayoutTest, APresetFolderWithoutManifestAndMissingGameFilesAreRefused) {
    PackWorkspace ws;
    fs::remove(ws.source / "books/mini/characters/teo/preset.json");
    fs::remove(ws.source / "game/config.json");
    const PackReport report = ws.Run();
    EXPECT_FALSE(report.ok);
    // Needs an error for exactly this file with the given piece of text; warnings do not count.
    auto has = [&](const std::string& file, const std::string& message) {
        return std::any_of(report.problems.begin(), report.problems.end(), [&](const PackProblem& p) {
            return p.isError && p.file == file && p.message.find(message) != std::string::npos;
        });
    };
    // The problem is filed under the preset's folder, since the manifest that would otherwise be
    // named does not exist.
    EXPECT_TRUE(has("content/books/mini/characters/teo", "needs a preset.json")) << Problems(report);
    EXPECT_TRUE(has("content/game/config.json", "missing")) << Problems(report);
}

// Guards folders that were not written by the packer. A mistyped output path must end in a
// refusal, not in someone's files being replaced.
TEST(PackOutputTest, AFolderThatIsNoBundleAreaIsLeftAlone) {
    PackWorkspace ws;
    PackWorkspace::Write(ws.out / "thesis.txt", "years of work");
    const PackReport report = ws.Run();
    EXPECT_FALSE(report.ok);
    // The reason is in the report's failure field and not among the problems, because nothing is
    // wrong with the sources.
    EXPECT_NE(report.failure.find("not a bundle area"), std::string::npos) << report.failure;
    // For such refusals the one-line reason is the failure text itself, where a content mistake
    // gives its first error.
    EXPECT_EQ(report.FailureText(), report.failure);
    EXPECT_EQ(PackWorkspace::Snapshot(ws.out), (std::map<std::string, std::string>{{"thesis.txt", "years of work"}}));

    // An output folder inside the sources is refused as well: its bundles would be picked up as
    // content by the next pack.
    const PackReport inside = ws.Run(ws.source / "packed");
    EXPECT_FALSE(inside.ok);
    EXPECT_NE(inside.failure.find("overlap"), std::string::npos) << inside.failure;
    EXPECT_FALSE(fs::exists(ws.source / "packed"));
}

// Covers an asset that disappears between two packs, which the hashes of the remaining bundles
// cannot reveal.
TEST(PackOutputTest, ARemovedAssetLeavesTheAreaAndBumpsTheVersion) {
    PackWorkspace ws;
    ASSERT_TRUE(ws.Run().ok);
    // Makes sure the first pack wrote the postcard, so that its absence at the end is due to the
    // removal.
    ASSERT_TRUE(fs::exists(ws.out / "android/stories/mini/mini_1/postcard"));
    fs::remove(ws.source / "books/mini/mini_1/postcard.png");
    const PackReport report = ws.Run();
    ASSERT_TRUE(report.ok) << Problems(report);
    // The version rises to 2 even though no bundle is counted as changed: the count covers bundles
    // in the new area, and a removed one is not among them, yet clients must still get the new
    // list.
    EXPECT_EQ(report.version, 2);
    EXPECT_EQ(report.changed, 0u);
    EXPECT_FALSE(fs::exists(ws.out / "android/stories/mini/mini_1/postcard"));  // no stale bundle is served
}

}  // namespace
}  // namespace Quillon::Pack
