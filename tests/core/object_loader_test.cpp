/*
 * Checks how ObjectLoader turns a name and an asset type into a loaded asset, and how
 * FolderAssetProvider maps names to files. A load asks the downloaded provider first, with the
 * name in lower case, and goes on to the built-in provider with the name unchanged when the first
 * has nothing. A miss gives null without a log entry, while an exception from a provider gives
 * null and an error entry. Providers are static state of the loader, so the tests detach them
 * again when they finish.
 */
#include "core/object_loader.h"

#include "core/assets.h"
#include "core/game_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Quillon::Core;
namespace fs = std::filesystem;

namespace {

// A provider that holds assets by exact name and remembers what it was asked for.
class RecordingProvider final : public IAssetProvider {
public:
    // The kind is part of the key, so a picture and a text may share one name. Lookup is exact,
    // which lets a test notice a change of letter case.
    std::map<std::pair<std::string, AssetKind>, std::string> assets;
    std::vector<std::string> asked;
    bool fail = false;

    std::optional<AssetData> FindAsset(std::string_view name, AssetKind kind) override {
        // Recorded before the failure and the lookup, so asked also holds requests that threw or
        // found nothing.
        asked.emplace_back(name);
        if (fail) throw std::runtime_error("bundle is corrupt");
        const auto found = assets.find({std::string(name), kind});
        if (found == assets.end()) return std::nullopt;
        return AssetData{std::string(name), kind, found->second};
    }
};

class ObjectLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _downloaded = std::make_shared<RecordingProvider>();
        _builtIn = std::make_shared<RecordingProvider>();
        ObjectLoader::SetDownloadedAssets(_downloaded);
        ObjectLoader::SetBuiltInResources(_builtIn);
        // Switched on so that an empty _lines proves the loader logged nothing, rather than that
        // the logger was off.
        GameLogger::EnabledLogs = true;
        GameLogger::SetSink([this](LogLevel level, std::string_view text) { _lines.emplace_back(level, text); });
    }
    // The loader drops its providers, and the sink goes because it captures this fixture, which is
    // destroyed after the test.
    void TearDown() override {
        ObjectLoader::SetDownloadedAssets(nullptr);
        ObjectLoader::SetBuiltInResources(nullptr);
        GameLogger::SetSink({});
        GameLogger::EnabledLogs = false;
    }
    std::shared_ptr<RecordingProvider> _downloaded;
    std::shared_ptr<RecordingProvider> _builtIn;
    std::vector<std::pair<LogLevel, std::string>> _lines;
};

}  // namespace

TEST_F(ObjectLoaderTest, DownloadedAssetIsFoundByTheLowerCaseName) {
    // Both providers hold the asset under the spelling they are asked for, so the result shows
    // which one wins. The untouched built-in list shows that a hit ends the search.
    _downloaded->assets[{"books/mybook/chapter_1/scenario", AssetKind::Text}] = "downloaded";
    _builtIn->assets[{"Books/MyBook/Chapter_1/Scenario", AssetKind::Text}] = "built-in";
    const auto asset = ObjectLoader::LoadResource<TextAsset>("Books/MyBook/Chapter_1/Scenario");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text, "downloaded");
    EXPECT_EQ(_downloaded->asked, std::vector<std::string>{"books/mybook/chapter_1/scenario"});
    EXPECT_TRUE(_builtIn->asked.empty());
}

TEST_F(ObjectLoaderTest, BuiltInResourcesAreAskedWithTheCaseKept) {
    _builtIn->assets[{"UI/Fonts/Main", AssetKind::Text}] = "built-in";
    const auto asset = ObjectLoader::LoadResource<TextAsset>("UI/Fonts/Main");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text, "built-in");
    EXPECT_EQ(_downloaded->asked, std::vector<std::string>{"ui/fonts/main"});
    EXPECT_EQ(_builtIn->asked, std::vector<std::string>{"UI/Fonts/Main"});
}

TEST_F(ObjectLoaderTest, KindsAreKeptApartAndAMissIsAbsentWithoutALog) {
    _downloaded->assets[{"pic", AssetKind::Picture}] = "png";
    // The name exists, but only as a picture, so a text request has to miss in both providers.
    EXPECT_EQ(ObjectLoader::LoadResource<TextAsset>("pic"), nullptr);
    const auto picture = ObjectLoader::LoadResource<PictureAsset>("pic");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->bytes, "png");
    EXPECT_TRUE(_lines.empty());
    // No providers at all: nothing, quietly.
    ObjectLoader::SetDownloadedAssets(nullptr);
    ObjectLoader::SetBuiltInResources(nullptr);
    EXPECT_EQ(ObjectLoader::LoadResource<SoundAsset>("pic"), nullptr);
    EXPECT_TRUE(_lines.empty());
}

TEST_F(ObjectLoaderTest, LoadFailureLogsTheNameAndTheFailure) {
    _downloaded->fail = true;
    EXPECT_EQ(ObjectLoader::LoadResource<TextAsset>("Books/Broken"), nullptr);
    // The provider's exception does not leave LoadResource. It arrives as the two entries of
    // LogError: a prefixed warning, then an error with the exception's text on a second line. The
    // name keeps the caller's letter case.
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Warning, "[ERROR] ObjectLoader.LoadResource: error name=Books/Broken"},
        {LogLevel::Error, "ObjectLoader.LoadResource: error name=Books/Broken\nbundle is corrupt"},
    };
    EXPECT_EQ(_lines, expected);
}

class FolderAssetProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _base = fs::temp_directory_path() / ("quillon_assets_" + std::to_string(::getpid()));
        fs::remove_all(_base);
        fs::create_directories(_base / "resources" / "Texts");
        Write(_base / "resources" / "Texts" / "Hello.json", "{\"hello\":1}");
        Write(_base / "resources" / "Pics" / "logo.png", "PNG");
        // Lies beside the provider's root and really exists, so a name that escaped the root would
        // find a file instead of merely missing.
        Write(_base / "secret.json", "outside");
    }
    void TearDown() override { fs::remove_all(_base); }
    // Creates the parent folders first, since an output stream does not make them. The temporary
    // stream is closed at the end of its statement, so the file is complete when the method
    // returns.
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path _base;
};

TEST_F(FolderAssetProviderTest, FindsByNameAndKindEndingWithTheCaseKept) {
    FolderAssetProvider provider((_base / "resources").string());
    const auto text = provider.FindAsset("Texts/Hello", AssetKind::Text);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->bytes, "{\"hello\":1}");
    EXPECT_EQ(text->name, "Texts/Hello");
    EXPECT_FALSE(provider.FindAsset("texts/hello", AssetKind::Text).has_value());
    // The kind chooses the file ending: Texts/Hello exists as .json, which serves text but not a
    // picture.
    EXPECT_FALSE(provider.FindAsset("Texts/Hello", AssetKind::Picture).has_value());
    EXPECT_TRUE(provider.FindAsset("Pics/logo", AssetKind::Picture).has_value());
    EXPECT_FALSE(provider.FindAsset("Pics", AssetKind::Text).has_value());  // a folder is no asset
}

TEST_F(FolderAssetProviderTest, UnsafeNamesAreRefused) {
    FolderAssetProvider provider((_base / "resources").string());
    // Given without .json, because the provider adds the ending itself; with it, this would name
    // the existing outside file.
    const std::string absolute = (_base / "secret").string();
    for (const std::string& name : {std::string("../secret"), std::string("Texts/../../secret"), absolute,
                                    std::string("Texts\\..\\..\\secret"), std::string(""), std::string("..")}) {
        EXPECT_FALSE(provider.FindAsset(name, AssetKind::Text).has_value()) << name;
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
    }
    // The explicit length of 17 counts 11 characters, the zero byte and 5 more. Without it the
    // string would end at the zero byte and become the acceptable Texts/Hello.
    EXPECT_FALSE(IsSafeRelativeName(std::string("Texts/Hello\0.json", 17)));
    // Two dots are refused only as a whole path segment; a longer segment that merely begins with
    // them is an ordinary name.
    for (const char* name : {"Texts/Hello", "a/b/c", "..hidden", "a/..b/c"}) EXPECT_TRUE(IsSafeRelativeName(name)) << name;
}

TEST_F(FolderAssetProviderTest, ThroughTheLoaderTheFolderServesBuiltInResources) {
    ObjectLoader::SetDownloadedAssets(nullptr);
    ObjectLoader::SetBuiltInResources(std::make_shared<FolderAssetProvider>((_base / "resources").string()));
    const auto asset = ObjectLoader::LoadResource<TextAsset>("Texts/Hello");
    // Detached before the assertions, because a failing ASSERT_NE leaves the test at once and this
    // fixture's TearDown does not reset the loader.
    ObjectLoader::SetBuiltInResources(nullptr);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text, "{\"hello\":1}");
}
