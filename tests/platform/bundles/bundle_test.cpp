// An open bundle: listing by kind in a stable order, reading entries, the limits that refuse
// oversized archives and zip bombs, and unloading with every asset taken from it.

#include "platform/bundles/bundle.h"

#include "platform/bundles/bundle_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Quillon::Platform {
namespace {

using Core::AssetKind;
using Testing::MakeZip;

// Keeps the order of the entries, so comparing the result with an expected list checks the sorting
// as well as the content.
std::vector<std::string> Names(const std::vector<BundleEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

// Overwrites every little-endian 32-bit "uncompressed size" field of a zip (local header offset 22,
// central header offset 24) with `size`.
void PatchUncompressedSizes(std::string& zip, std::uint32_t size) {
    // Writes the lowest byte first whatever the byte order of the machine: size 10 becomes 0a 00
    // 00 00.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    // The scan looks at every position, not only at real headers, so the entry data must not
    // contain either signature. Both copies of the size have to change, or the local header and
    // the central directory would contradict each other.
    for (std::size_t i = 0; i + 4 <= zip.size(); ++i) {
        if (std::memcmp(zip.data() + i, "PK\x03\x04", 4) == 0) put(i + 22);
        if (std::memcmp(zip.data() + i, "PK\x01\x02", 4) == 0) put(i + 24);
    }
}

TEST(BundleTest, ListsAssetsOfOneKindByNameWhateverTheArchiveOrder) {
    // The archive order is deliberately unsorted and mixes the kinds, so a listing that merely
    // followed the archive would fail. One entry is stored rather than deflated, which puts both
    // methods in the same archive.
    const std::string zip = MakeZip({{"outfits/red.png", "R"},
                                     {"preset.json", "{}"},
                                     {"body.png", "B"},
                                     {"faces/happy.png", "H"},
                                     {"notes.md", "n"},
                                     {"faces/angry.png", "A"},
                                     {"voice.ogg", "V", false}});
    std::string error;
    auto bundle = Bundle::Open("stories/demo/characters/hero", zip, BundleLimits{}, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(Names(bundle->ListAssets(AssetKind::Picture)),
              (std::vector<std::string>{"body.png", "faces/angry.png", "faces/happy.png", "outfits/red.png"}));
    EXPECT_EQ(Names(bundle->ListAssets(AssetKind::CharacterPreset)), std::vector<std::string>{"preset.json"});
    EXPECT_EQ(Names(bundle->ListAssets(AssetKind::Sound)), std::vector<std::string>{"voice.ogg"});
    // "preset.json" ends in .json but counts as the character preset, so it must not turn up as
    // text too.
    EXPECT_TRUE(bundle->ListAssets(AssetKind::Text).empty());
    EXPECT_EQ(bundle->Entries().size(), 7u);  // the entry of no kind is kept, listed under none

    // First means first by name: "body.png" wins although "outfits/red.png" comes before it in the
    // archive.
    auto first = bundle->LoadFirstAsset(AssetKind::Picture, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->EntryName(), "body.png");
    EXPECT_EQ(first->Bytes(), "B");
    EXPECT_EQ(bundle->LoadAsset("faces/happy.png"), bundle->LoadAsset("faces/happy.png"));  // read once
    EXPECT_FALSE(bundle->LoadAsset("faces/sad.png", &error));
    EXPECT_NE(error.find("no entry"), std::string::npos);
    EXPECT_FALSE(bundle->LoadFirstAsset(AssetKind::Text));
}

TEST(BundleTest, UnloadReleasesEveryAssetTakenFromIt) {
    auto bundle = Bundle::Open("stories/demo/backgrounds/park", MakeZip({{"asset.png", std::string(5000, 'p')}}),
                               BundleLimits{});
    ASSERT_TRUE(bundle);
    // The test keeps its own handle to the asset across Unload, to show that the bytes go even
    // while someone still holds the object.
    auto asset = bundle->LoadAsset("asset.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Bytes().size(), 5000u);
    EXPECT_EQ(bundle->TakenAssetCount(), 1u);
    // Only a lower bound is checked, since the bundle may count more than the 5000 bytes of this
    // asset.
    EXPECT_GE(bundle->HeldBytes(), 5000u);

    bundle->Unload();
    EXPECT_FALSE(bundle->IsLoaded());
    EXPECT_FALSE(asset->IsLoaded());
    EXPECT_TRUE(asset->Bytes().empty());  // the holder of the asset sees it released
    EXPECT_EQ(bundle->HeldBytes(), 0u);
    EXPECT_EQ(bundle->TakenAssetCount(), 0u);
    EXPECT_TRUE(bundle->Entries().empty());
    std::string error;
    // The error must speak of the unloading. A plain "no entry" would mislead, because the name
    // was valid before.
    EXPECT_FALSE(bundle->LoadAsset("asset.png", &error));
    EXPECT_NE(error.find("unloaded"), std::string::npos);
    bundle->Unload();  // twice is harmless
}

TEST(BundleTest, RefusesArchivesBeyondTheLimits) {
    struct Case {
        const char* what;
        std::string zip;
        BundleLimits limits;
        const char* message;
    };
    // Each limits object changes a single field and leaves the others at their defaults, so a case
    // can be tied to one limit.
    BundleLimits small;
    small.maxArchiveBytes = 100;
    BundleLimits fewEntries;
    fewEntries.maxEntryCount = 3;
    BundleLimits littleRoom;
    littleRoom.maxTotalUncompressedBytes = 1 << 20;
    BundleLimits lowRatio;
    lowRatio.maxCompressionRatio = 100;
    const std::string zeros(2 << 20, '\0');
    // The ratio case keeps the default total, so the 2 MiB of zeros must be caught by how well
    // they deflate, far beyond 100 to 1. In the sum case each entry is 614,400 bytes, below the
    // limit of 1,048,576, and only together, at 1,228,800, do they exceed it. They are stored, so
    // their compression ratio cannot be the reason.
    const Case cases[] = {
        {"archive too big", MakeZip({{"asset.json", std::string(500, 'x'), false}}), small, "more than the limit"},
        {"too many entries", MakeZip({{"a.png", "a"}, {"b.png", "b"}, {"c.png", "c"}, {"d.png", "d"}}), fewEntries,
         "entries"},
        {"zip bomb over the total", MakeZip({{"asset.json", zeros}}), littleRoom, "uncompressed"},
        {"zip bomb by ratio", MakeZip({{"asset.json", zeros}}), lowRatio, "zip bomb"},
        {"sum of entries over the total", MakeZip({{"a.json", std::string(600 << 10, 'a'), false},
                                                   {"b.json", std::string(600 << 10, 'b'), false}}),
         littleRoom, "uncompressed"},
        {"not a zip", "this is not an archive", BundleLimits{}, "not a readable zip"},
        {"unsafe entry name", MakeZip({{"../escape.png", "x"}}), BundleLimits{}, "unsafe entry"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Bundle::Open("x", c.zip, c.limits, &error)) << c.what;
        // The fragment of the message shows which rule refused the archive. Without it, a case
        // stopped by some other check would still pass.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(BundleTest, RefusesAnEntryNameThatAppearsTwice) {
    std::string zip = MakeZip({{"a.png", "1", false}, {"b.png", "2", false}});
    // libzip refuses to add a name twice, so the duplicate is made by renaming "b.png" in the
    // finished bytes, in the local header and in the central directory. The new name has the same
    // length, so all offsets stay valid. The search can resume at the same position because the
    // match there is gone once its first letter is changed.
    for (std::size_t at = zip.find("b.png"); at != std::string::npos; at = zip.find("b.png", at)) zip[at] = 'a';
    std::string error;
    EXPECT_FALSE(Bundle::Open("x", zip, BundleLimits{}, &error));
    EXPECT_FALSE(error.empty());
}

TEST(BundleTest, AnEntryThatHoldsMoreThanItDeclaresIsNotRead) {
    std::string zip = MakeZip({{"asset.json", std::string(4000, 'a')}});
    // Both headers now declare 10 bytes, while the deflated data still unpacks to 4000.
    PatchUncompressedSizes(zip, 10);
    std::string error;
    auto bundle = Bundle::Open("x", zip, BundleLimits{}, &error);
    ASSERT_TRUE(bundle) << error;  // the directory alone looks harmless
    ASSERT_EQ(bundle->Entries().size(), 1u);
    EXPECT_EQ(bundle->Entries()[0].size, 10u);
    // The false size shows only when the data is unpacked, so the refusal has to come from
    // reading. LoadAsset and ReadEntry are both tried, so that neither way in hands out a cut or
    // overlong entry.
    EXPECT_FALSE(bundle->LoadAsset("asset.json", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(bundle->ReadEntry("asset.json"));
}

TEST(BundleTest, ADamagedEntryIsAnErrorNotACrash) {
    // Stored, not deflated, so the run of "q" appears as it is in the archive and can be found and
    // changed there.
    std::string zip = MakeZip({{"asset.txt", std::string(3000, 'q') + "tail", false}});
    const std::size_t at = zip.find("qqqq");
    ASSERT_NE(at, std::string::npos);
    zip[at + 100] = 'Z';  // stored data no longer matches its CRC
    std::string error;
    auto bundle = Bundle::Open("x", zip, BundleLimits{}, &error);
    // Opening still succeeds because the directory is untouched; the checksum is compared when the
    // entry is read.
    ASSERT_TRUE(bundle) << error;
    EXPECT_FALSE(bundle->LoadAsset("asset.txt", &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
}  // namespace Quillon::Platform
