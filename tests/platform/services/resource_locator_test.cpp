/*
 * Checks where the resource folder is looked for and what can be read out of it. Candidates turns
 * the binary's folder into a list of places, Find makes a locator for a given folder, and the
 * locator then reads by relative name. The fixture builds a small resource folder with a file
 * beside it and a link that leads out, so that refusals are tested against files that exist.
 */
#include "platform/services/resource_locator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

TEST(ResourceLocator, SearchesBesideTheBinaryThenTheSourceTree) {
    const auto places = ResourceLocator::Candidates("/opt/quillon/bin");
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], "/opt/quillon/resources");
    EXPECT_EQ(places[1], "/opt/quillon/bin/resources");
    EXPECT_EQ(places[2], std::filesystem::path(QUILLON_SOURCE_DIR) / "resources");
    // Without a binary folder the two places derived from it fall away.
    EXPECT_EQ(ResourceLocator::Candidates({}).size(), 1u);
}

TEST(ResourceLocator, KnowsWhereThisBinaryIs) {
    const auto folder = ResourceLocator::ExecutableFolder();
    ASSERT_TRUE(folder.has_value());
    // Relies on the test executable's name: renaming that target means changing this line.
    EXPECT_TRUE(std::filesystem::exists(*folder / "test_platform_services"));
}

class ResourceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_folder / "resources" / "ui");
        std::ofstream(_folder / "resources" / "ui" / "showcase.json") << "{\"views\": []}";
        // The length is given because the data holds a zero byte, at which a C string would end.
        std::ofstream(_folder / "resources" / "icon.bin", std::ios::binary) << std::string("\x89PNG\0\x01\xff", 7);
        std::ofstream(_folder / "secret.txt") << "outside";
        // "up" leads back to the parent, so "up/secret.txt" names an existing file without using
        // "..".
        std::filesystem::create_directory_symlink(_folder.Path(), _folder / "resources" / "up");
    }
    Testing::TempFolder _folder;
};

TEST_F(ResourceFolder, ReadsTextAndBytesByRelativeName) {
    std::string error;
    const auto locator = ResourceLocator::Find(_folder / "resources", &error);
    ASSERT_TRUE(locator.Found()) << error;
    EXPECT_EQ(locator.ReadText("ui/showcase.json"), "{\"views\": []}");
    const auto bytes = locator.ReadBytes("icon.bin");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x00, 0x01, 0xff}));
    EXPECT_TRUE(locator.Exists("./ui//showcase.json"));
    EXPECT_FALSE(locator.ReadText("ui/missing.json").has_value());
    EXPECT_FALSE(locator.ReadText("ui").has_value());  // a folder is not a resource
}

TEST_F(ResourceFolder, NamesCannotLeaveTheFolder) {
    const ResourceLocator locator(_folder / "resources");
    for (const char* name : {"../secret.txt", "ui/../../secret.txt", "up/secret.txt", "/etc/hostname", ""}) {
        EXPECT_FALSE(locator.ReadText(name).has_value()) << name;
        EXPECT_FALSE(locator.ReadBytes(name).has_value()) << name;
    }
    // Refused although the file exists and lies inside the folder: names have to be relative.
    const auto absolute = (_folder / "resources" / "ui" / "showcase.json").string();
    EXPECT_FALSE(locator.Exists(absolute));
}

TEST_F(ResourceFolder, AnOverrideThatIsNoFolderFindsNothing) {
    std::string error;
    // The path exists but is a file, so existence alone is not enough for an override.
    const auto locator = ResourceLocator::Find(_folder / "resources" / "icon.bin", &error);
    EXPECT_FALSE(locator.Found());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(locator.ReadText("icon.bin").has_value());
    // A default-constructed locator has no folder and answers like one that found nothing.
    EXPECT_FALSE(ResourceLocator().ReadText("ui/showcase.json").has_value());
}

}  // namespace
}  // namespace Quillon::Platform
