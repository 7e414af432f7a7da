/*
 * Tests where the data folder is placed and how it is made. Locate chooses a path from an optional
 * override and an environment lookup, which FakeEnvironment supplies so that the machine's own
 * variables play no part. A DataFolder built on a path touches the disk only when PathOf or
 * EnsureExists is called, and those tests work inside a TempFolder.
 */
#include "platform/services/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    // The lambda owns the map, so the lookup stays valid after this function returns. A variable
    // that is absent gives nullopt and one set to nothing gives an empty string, and the cases
    // below rely on that difference.
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto it = variables.find(std::string(name));
        if (it == variables.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(DataFolder, LocatesByOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> overridePath;
        std::map<std::string, std::string> environment;
        std::filesystem::path expected;
    };
    // An override wins and is used as given, only normalized, with no "quillon" added:
    // "/srv/q/../data/" becomes "/srv/data". An XDG_DATA_HOME that is relative or empty is passed
    // over in favour of HOME, and an empty override counts as none.
    const Case cases[] = {
        {"/srv/q", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/p"}}, "/srv/q"},
        {"/srv/q/../data/", {}, "/srv/data"},
        {std::nullopt, {{"XDG_DATA_HOME", "/x/share"}, {"HOME", "/home/p"}}, "/x/share/quillon"},
        {std::nullopt, {{"XDG_DATA_HOME", "relative/share"}, {"HOME", "/home/p"}}, "/home/p/.local/share/quillon"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/quillon"},
        {std::nullopt, {{"HOME", "/home/p/"}}, "/home/p/.local/share/quillon"},
        {std::filesystem::path(), {{"HOME", "/home/p"}}, "/home/p/.local/share/quillon"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto located = DataFolder::Locate(c.overridePath, FakeEnvironment(c.environment), &error);
        ASSERT_TRUE(located.has_value()) << error;
        EXPECT_EQ(*located, c.expected);
    }
}

TEST(DataFolder, ARelativeOverrideIsTakenFromTheCurrentFolder) {
    const auto located = DataFolder::Locate(std::filesystem::path("some/data"), FakeEnvironment({}));
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(*located, std::filesystem::current_path() / "some" / "data");
}

TEST(DataFolder, WithoutHomeVariablesTheAccountsHomeServes) {
    const auto located = DataFolder::Locate(std::nullopt, FakeEnvironment({{"HOME", "not-absolute"}}));
    ASSERT_TRUE(located.has_value());
    // The account's home differs between machines, so only the end of the path is compared.
    EXPECT_TRUE(located->is_absolute());
    EXPECT_EQ(located->filename(), "quillon");
    EXPECT_EQ(located->parent_path().filename(), "share");
}

TEST(DataFolder, IsMadePrivateOnFirstUse) {
    Testing::TempFolder folder;
    const DataFolder data(folder / "xdg" / "quillon");
    // Constructing the object makes nothing; the PathOf call below does.
    EXPECT_FALSE(std::filesystem::exists(data.Root()));
    std::string error;
    const auto file = data.PathOf("bundles_list.json", &error);
    ASSERT_TRUE(file.has_value()) << error;
    EXPECT_EQ(*file, folder / "xdg" / "quillon" / "bundles_list.json");
    ASSERT_TRUE(std::filesystem::is_directory(data.Root()));
    struct stat info {};
    ASSERT_EQ(::stat(data.Root().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains must be 0700, access for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The parent folder was missing as well, and folders made on the way must be just as private.
    ASSERT_EQ(::stat((folder / "xdg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Already there: fine, and nothing changes.
    EXPECT_TRUE(data.EnsureExists(&error)) << error;
}

TEST(DataFolder, RefusesNamesThatLeaveItAndPathsThatAreNotFolders) {
    Testing::TempFolder folder;
    const DataFolder data(folder / "data");
    std::string error;
    EXPECT_FALSE(data.PathOf("../settings.sqlite", &error).has_value());
    EXPECT_NE(error.find("../settings.sqlite"), std::string::npos);
    EXPECT_FALSE(data.PathOf("/etc/passwd").has_value());
    // Subfolders are allowed, as long as the name stays inside.
    EXPECT_TRUE(data.PathOf("bundles/books/a/0123").has_value());

    // The temporary stream closes at the end of the statement, so the file is in place before the
    // next line.
    std::ofstream(folder / "taken") << "a file";
    const DataFolder blocked(folder / "taken");
    // Emptied so that the check below proves a new message was written, not one left from the
    // refused name.
    error.clear();
    EXPECT_FALSE(blocked.EnsureExists(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(blocked.PathOf("x").has_value());
    // Here it is the parent that is a plain file, so the folder cannot be created at all.
    const DataFolder below(folder / "taken" / "below");
    EXPECT_FALSE(below.EnsureExists(&error));
}

}  // namespace
}  // namespace Quillon::Platform
