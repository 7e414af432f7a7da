// Names, hashes and entry kinds: the checks every network-supplied name passes before it touches
// the disk cache.

#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_hash.h"
#include "platform/bundles/bundle_name.h"

#include <gtest/gtest.h>

#include <string>

namespace Quillon::Platform {
namespace {

// Both functions are asked about each name so that they cannot drift apart: a name is accepted
// exactly when its problem text is empty. The list covers the characters in use: lower-case
// letters, digits, underscore, hyphen, a dot inside a piece, and slashes between pieces.
TEST(BundleNameTest, AcceptsTheNamesOfTheCatalogue) {
    for (const char* name : {"config", "stories_list", "localization/ui_localization_en",
                             "stories/demo/chapter_1/scenario", "demo/photos/photo_1", "icons/demo/banner",
                             "stories/demo/characters/hero", "a-b.c_d"}) {
        EXPECT_TRUE(IsSafeBundleName(name)) << name;
        EXPECT_STREQ(BundleNameProblem(name), "") << name;
    }
}

TEST(BundleNameTest, RefusesNamesThatCouldLeaveTheCacheFolder) {
    // The explicit length keeps the NUL inside the string: "stories/a" is 9 characters, the NUL is
    // the 10th and "b" the 11th. Without it the string would end at "stories/a", a harmless name,
    // and the case would test nothing.
    const std::string withNul("stories/a\0b", 11);
    const std::string tooLong(kMaxBundleNameLength + 1, 'a');
    const std::string longPiece(256, 'a');
    struct Case {
        std::string name;
        const char* why;
    };
    // The hash-like piece is 32 lower-case hex digits, the same form that IsHashFileName accepts
    // further down, so a bundle name cannot be confused with a file named by its hash.
    const Case cases[] = {
        {"", "empty"},
        {"..", "parent"},
        {"../outside", "parent first"},
        {"stories/../../etc/passwd", "parent inside"},
        {"stories/..", "parent last"},
        {"/etc/passwd", "absolute"},
        {"stories\\..\\x", "backslash"},
        {withNul, "NUL"},
        {"stories//x", "empty piece"},
        {"stories/", "trailing slash"},
        {"./stories", "dot piece"},
        {"stories/.hidden", "dot start"},
        {"stories/\x01x", "control character"},
        {"stories/0123456789abcdef0123456789abcdef", "hash-like piece"},
        {tooLong, "too long"},
        {"a/" + longPiece, "piece too long"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsSafeBundleName(c.name)) << c.why;
        EXPECT_STRNE(BundleNameProblem(c.name), "") << c.why;
    }
}

TEST(BundleHashTest, ParsesAndWritesThirtyTwoHexDigits) {
    // Parse takes both letter cases, while ToString writes lower case. Digits pair up from the
    // left: the leading "01" becomes byte 0 and the closing "10" becomes byte 15.
    auto hash = BundleHash::Parse("0123456789ABCDEFfedcba9876543210");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->ToString(), "0123456789abcdeffedcba9876543210");
    EXPECT_EQ(hash->Bytes()[0], 0x01);
    EXPECT_EQ(hash->Bytes()[15], 0x10);
    // In order: nothing, too few digits, a last character that is not hex, 33 digits, and a
    // leading space before 31 digits. The last one has the right length of 32, so a parser that
    // skips blanks or checks only the length would let it through.
    for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0",
                            " 123456789abcdef0123456789abcdef"})
        EXPECT_FALSE(BundleHash::Parse(bad)) << bad;
}

TEST(BundleHashTest, IsTheMd5OfTheBytes) {
    EXPECT_EQ(BundleHash::Md5Of("").ToString(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(BundleHash::Md5Of("The quick brown fox jumps over the lazy dog").ToString(),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_TRUE(IsHashFileName("9e107d9d372bb6826bd81d3542a419d6"));
    // Only the spelling that ToString writes counts as a hash file name, so one hash has one file
    // name even where the file system tells letter cases apart.
    EXPECT_FALSE(IsHashFileName("9E107D9D372BB6826BD81D3542A419D6"));
    EXPECT_FALSE(IsHashFileName(".9e107d9d372bb6826bd81d3542a419d6.tmp-1-0"));
}

TEST(BundleFormatTest, TheFileEndingGivesTheKind) {
    using Core::AssetKind;
    EXPECT_EQ(AssetKindOfEntry("asset.json"), AssetKind::Text);
    EXPECT_EQ(AssetKindOfEntry("asset.txt"), AssetKind::Text);
    EXPECT_EQ(AssetKindOfEntry("asset.png"), AssetKind::Picture);
    EXPECT_EQ(AssetKindOfEntry("asset.jpg"), AssetKind::Picture);
    EXPECT_EQ(AssetKindOfEntry("asset.ogg"), AssetKind::Sound);
    EXPECT_EQ(AssetKindOfEntry("asset.wav"), AssetKind::Sound);
    EXPECT_EQ(AssetKindOfEntry("preset.json"), AssetKind::CharacterPreset);
    EXPECT_EQ(AssetKindOfEntry("heads/preset.json"), AssetKind::Text);  // only the top manifest
    EXPECT_EQ(AssetKindOfEntry("notes.md"), std::nullopt);
    // The stem loses its ending only when the last dot lies inside the last piece and does not
    // start it. In "a.b/c" the dot belongs to the folder, and in "x/.hidden" it opens the piece,
    // so both come back whole.
    EXPECT_EQ(EntryStem("heads/long.png"), "heads/long");
    EXPECT_EQ(EntryStem("a.b/c"), "a.b/c");
    EXPECT_EQ(EntryStem("x/.hidden"), "x/.hidden");
    EXPECT_TRUE(IsSafeEntryName("heads/long.png"));
    for (const char* bad : {"", "/abs.png", "../x.png", "a//b.png", "a\\b.png", "a/./b.png"})
        EXPECT_FALSE(IsSafeEntryName(bad)) << bad;
}

}  // namespace
}  // namespace Quillon::Platform
