/*
 * Checks that one emptiness test answers alike for C strings, std::string, string_view and
 * optional text.
 */
#include "core/string_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using Quillon::Core::StringHelper;

TEST(StringHelper, IsNullOrEmptyForEveryKindOfText) {
    // Held in a typed variable so the C string overload is chosen. Null and an empty optional
    // count as empty; a single space does not.
    const char* nothing = nullptr;
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(nothing));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(""));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(" "));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(std::string("a")));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::string_view()));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(std::string_view("\0", 1)));  // one NUL is a character
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::optional<std::string>("")));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(std::optional<std::string>("текст")));
}
