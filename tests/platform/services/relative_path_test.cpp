/*
 * Checks two steps that keep a resource name inside a folder. CheckedRelativePath is given names
 * alone and answers a tidied relative path or nothing; ResolveInside takes a root as well and is
 * tested against real folders and symbolic links, because a name can look harmless and still lead
 * out through a link.
 */
#include "platform/services/relative_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

TEST(CheckedRelativePath, AcceptsPlainNamesAndRefusesEscapes) {
    struct Case {
        // A std::string and not a C string, so that the row with a zero byte keeps all three of
        // its characters.
        std::string name;
        const char* expected;  // nullptr: refused
    };
    // Single dots, doubled slashes and a trailing slash are dropped, so "a/./b//c" becomes
    // "a/b/c". A ".." component is refused even where it would stay inside, as in "a/..", but
    // "..hidden" and "x..y" are ordinary names. Names that reduce to nothing are refused too.
    const Case cases[] = {
        {"ui/showcase.json", "ui/showcase.json"},
        {"a/./b//c", "a/b/c"},
        {"./font.ttf", "font.ttf"},
        {"dir/", "dir"},
        {"..hidden/x..y", "..hidden/x..y"},
        {"Книги/обложка.png", "Книги/обложка.png"},
        {"", nullptr},
        {".", nullptr},
        {"./", nullptr},
        {"..", nullptr},
        {"../secret", nullptr},
        {"a/../../b", nullptr},
        {"a/..", nullptr},
        {"/etc/passwd", nullptr},
        {"//etc/passwd", nullptr},
        {"a\\..\\b", nullptr},
        {std::string("a\0b", 3), nullptr},
        {"line\nbreak", nullptr},
    };
    for (const auto& c : cases) {
        const auto result = CheckedRelativePath(c.name);
        if (c.expected == nullptr) {
            EXPECT_FALSE(result.has_value()) << "'" << c.name << "' gave " << result->string();
        } else {
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_EQ(result->string(), c.expected) << c.name;
        }
    }
}

TEST(ResolveInside, ASymbolicLinkCannotLeadOut) {
    Testing::TempFolder folder;
    const auto root = folder / "root";
    std::filesystem::create_directories(root / "inner");
    std::ofstream(folder / "outside.txt") << "secret";
    std::ofstream(root / "inner" / "file.txt") << "fine";
    // The link points at the root's parent, so "escape/outside.txt" reaches an existing file
    // without any ".." in the name; the link has to be followed to notice it.
    std::filesystem::create_directory_symlink(folder.Path(), root / "escape");
    std::filesystem::create_directory_symlink(root / "inner", root / "alias");

    EXPECT_EQ(ResolveInside(root, "inner/file.txt"), root / "inner" / "file.txt");
    // The answer keeps the name that was asked for, "alias", and not the link's target.
    EXPECT_EQ(ResolveInside(root, "alias/file.txt"), root / "alias" / "file.txt");
    // A file that does not exist yet is no reason to refuse.
    EXPECT_EQ(ResolveInside(root, "not/yet/there.txt"), root / "not" / "yet" / "there.txt");
    EXPECT_FALSE(ResolveInside(root, "escape/outside.txt").has_value());
    EXPECT_FALSE(ResolveInside(root, "../outside.txt").has_value());
    EXPECT_FALSE(ResolveInside(root, ".").has_value());
    EXPECT_FALSE(ResolveInside(std::filesystem::path(), "inner/file.txt").has_value());
    // A sibling whose name starts like the root is not inside it.
    std::filesystem::create_directories(folder / "root2");
    // The target's path has the root's path as a text prefix ("root2" begins with "root"), so a
    // comparison by characters would accept it; whole path components must be compared.
    std::filesystem::create_directory_symlink(folder / "root2", root / "sibling");
    EXPECT_FALSE(ResolveInside(root, "sibling/x").has_value());
}

}  // namespace
}  // namespace Quillon::Platform
