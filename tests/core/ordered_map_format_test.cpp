// The ordered map every format keeps its keys in: insertion order, hashed lookups on wide maps,
// replacing in place, erasing without reordering.

#include "core/ordered_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;

TEST(OrderedMapFormat, KeepsInsertionOrderAndAddDoesNotReplace) {
    OrderedMap<int> map;
    EXPECT_TRUE(map.Add("zeta", 1));
    EXPECT_TRUE(map.Add("alpha", 2));
    EXPECT_FALSE(map.Add("zeta", 3));
    EXPECT_EQ(map.At("zeta"), 1);
    map.Set("mid", 4);
    map.Set("zeta", 5);  // replaced where it stands
    EXPECT_THAT(map.Keys(), ElementsAre("zeta", "alpha", "mid"));
    EXPECT_EQ(map.At("zeta"), 5);
    EXPECT_EQ(map.IndexOf("mid"), 2);
    EXPECT_EQ(map.IndexOf("none"), -1);
    EXPECT_THROW(map.At("none"), std::out_of_range);
    map["new"] += 7;
    EXPECT_EQ(map.back().first, "new");
    EXPECT_EQ(map.back().second, 7);
}

TEST(OrderedMapFormat, WideMapsAcrossGrowthAndErase) {
    for (const bool reserved : {false, true}) {
        OrderedMap<std::string> map;
        if (reserved) map.reserve(5000);
        for (int i = 0; i < 5000; ++i) ASSERT_TRUE(map.Add("k" + std::to_string(i), "v" + std::to_string(i)));
        ASSERT_EQ(map.size(), 5000u);
        for (int i = 0; i < 5000; i += 7) {
            const std::string* value = map.Find("k" + std::to_string(i));
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(*value, "v" + std::to_string(i));
        }
        EXPECT_EQ(map.Find("k5000"), nullptr);
        EXPECT_TRUE(map.Erase("k1"));
        EXPECT_FALSE(map.Erase("k1"));
        EXPECT_EQ(map.size(), 4999u);
        EXPECT_EQ(map.Entries()[1].first, "k2");  // the others keep their order
        EXPECT_EQ(*map.Find("k4999"), "v4999");  // and can still be found
        EXPECT_EQ(map.IndexOf("k4999"), 4998);
    }
}

TEST(OrderedMapFormat, SmallMapsEraseAndCompare) {
    OrderedMap<int> a;
    a.Add("x", 1);
    a.Add("y", 2);
    OrderedMap<int> b;
    b.Add("y", 2);
    b.Add("x", 1);
    EXPECT_FALSE(a == b);  // order is part of the value
    b.Erase("y");
    b.Add("y", 2);
    EXPECT_TRUE(a == b);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_FALSE(a.Contains("x"));
    a.Add("x", 9);
    EXPECT_EQ(a.At("x"), 9);
}

}  // namespace
}  // namespace Quillon::Core
