// The pieces of a name and the shared safe-name check that asset, bundle and data-folder names
// pass before they become paths.

#include "core/relative_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;

TEST(RelativeNameTest, PiecesKeepEmptyOnesAtEitherEndAndInside) {
    EXPECT_THAT(NamePieces("a//b/"), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(NamePieces("/etc"), ElementsAre("", "etc"));
    EXPECT_THAT(NamePieces("stories/demo/chapter_1"), ElementsAre("stories", "demo", "chapter_1"));
    EXPECT_THAT(NamePieces(""), ElementsAre(""));
    EXPECT_THAT(NamePieces("/"), ElementsAre("", ""));
}

TEST(RelativeNameTest, ControlCharactersAreThoseBelowSpaceAndDelete) {
    for (char c : {'\0', '\x01', '\n', '\x1f', '\x7f'}) EXPECT_TRUE(IsControlCharacter(c)) << static_cast<int>(c);
    // UTF-8 bytes of "ё" are above DEL and are no control characters.
    for (char c : {' ', 'a', '~', '\xd1', '\x91'}) EXPECT_FALSE(IsControlCharacter(c)) << static_cast<int>(c);
}

TEST(RelativeNameTest, OnlyEscapesAreRefusedByTheSharedCheck) {
    // What the stricter callers refuse on top passes here.
    for (const char* name : {"a/./b", "a//b", "dir/", "line\nbreak", ".hidden"}) EXPECT_TRUE(IsSafeRelativeName(name)) << name;
    for (const std::string& name : {std::string(""), std::string("/abs"), std::string("a/../b"), std::string("a/.."),
                                    std::string("a\\b"), std::string("a\0b", 3)})
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
}

}  // namespace
}  // namespace Quillon::Core
