#include "core/list_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

using Quillon::Core::ListHelper;

TEST(ListHelper, ShuffleKeepsEveryElement) {
    ListHelper::Seed(7);
    for (const std::size_t size : {std::size_t{2}, std::size_t{3}, std::size_t{10}, std::size_t{1000}}) {
        std::vector<int> list(size);
        std::iota(list.begin(), list.end(), 0);
        ListHelper::Shuffle(list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(size);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(sorted, expected) << size;
    }
}

TEST(ListHelper, ShortListsStayAndDrawNothing) {
    ListHelper::Seed(42);
    const std::size_t firstDraw = ListHelper::NextIndex(1000);
    ListHelper::Seed(42);
    std::vector<std::string> empty;
    std::vector<std::string> one = {"only"};
    ListHelper::Shuffle(empty);
    ListHelper::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<std::string>{"only"});
    // Had either shuffle drawn, the generator would have moved on.
    EXPECT_EQ(ListHelper::NextIndex(1000), firstDraw);
}

TEST(ListHelper, SwapsFromTheEndWithOneDrawPerPosition) {
    // Replays the draws the shuffle must make (bounds 6, 5, 4, 3, 2 in that order) and applies
    // the swaps of k with n-1 by hand.
    ListHelper::Seed(2024);
    std::vector<char> expected = {'a', 'b', 'c', 'd', 'e', 'f'};
    for (std::size_t n = expected.size(); n > 1; --n) std::swap(expected[ListHelper::NextIndex(n)], expected[n - 1]);
    ListHelper::Seed(2024);
    std::vector<char> list = {'a', 'b', 'c', 'd', 'e', 'f'};
    ListHelper::Shuffle(list);
    EXPECT_EQ(list, expected);
    // Works on fixed arrays too.
    ListHelper::Seed(2024);
    std::array<char, 6> array = {'a', 'b', 'c', 'd', 'e', 'f'};
    ListHelper::Shuffle(array);
    EXPECT_TRUE(std::equal(array.begin(), array.end(), expected.begin()));
}

TEST(ListHelper, SameSeedSameOrderOtherSeedOtherOrder) {
    auto shuffled = [](std::uint32_t seed) {
        ListHelper::Seed(seed);
        std::vector<int> list(50);
        std::iota(list.begin(), list.end(), 0);
        ListHelper::Shuffle(list);
        return list;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    EXPECT_NE(shuffled(5), shuffled(6));
}

TEST(ListHelper, EveryOrderIsEquallyLikely) {
    // 60,000 shuffles of three elements: each of the six orders should come close to 10,000 times.
    ListHelper::Seed(99);
    std::map<std::string, int> counts;
    for (int i = 0; i < 60000; ++i) {
        std::string list = "abc";
        ListHelper::Shuffle(list);
        ++counts[list];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        EXPECT_GT(count, 9400) << order;
        EXPECT_LT(count, 10600) << order;
    }
}

TEST(ListHelper, NextIndexStaysInBounds) {
    ListHelper::Seed(1);
    EXPECT_EQ(ListHelper::NextIndex(0), 0u);
    EXPECT_EQ(ListHelper::NextIndex(1), 0u);
    // Bounds just past a power of two reject the most draws; wide bounds take two draws.
    for (const std::size_t bound : {std::size_t{2}, std::size_t{3}, std::size_t{(1u << 31) + 1}, std::size_t{0xFFFFFFFFu},
                                    (std::size_t{1} << 40) + 3}) {
        bool sawHighHalf = false;
        for (int i = 0; i < 200; ++i) {
            const std::size_t k = ListHelper::NextIndex(bound);
            ASSERT_LT(k, bound);
            if (k >= bound / 2) sawHighHalf = true;
        }
        EXPECT_TRUE(sawHighHalf) << bound;
    }
}
