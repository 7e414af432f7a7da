/*
 * Pins down how text, key-value pairs and whole URLs are encoded, by comparing the results with
 * literal strings. In these cases query and form output differ only in the space, which becomes
 * %20 in one and a plus in the other.
 */
#include "platform/net/url_encoding.h"

#include <gtest/gtest.h>

namespace Quillon::Platform {
namespace {

TEST(UrlEncoding, KeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("a b+c&d=e/f?g#h%"), "a%20b%2Bc%26d%3De%2Ff%3Fg%23h%25");
    EXPECT_EQ(FormEncode("a b+c"), "a+b%2Bc");
    EXPECT_EQ(PercentEncode("ё"), "%D1%91");
    // The explicit length keeps the zero byte, where a plain C string would end. The byte 0xFF
    // must come out as exactly two hex digits.
    EXPECT_EQ(PercentEncode(std::string("\0\xff", 2)), "%00%FF");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(UrlEncoding, JoinsPairsInOrder) {
    const HttpFields fields = {{"z", "1"}, {"a", "x y"}, {"", ""}, {"k", "="}};
    EXPECT_EQ(EncodeQuery(fields), "z=1&a=x%20y&=&k=%3D");
    EXPECT_EQ(EncodeForm(fields), "z=1&a=x+y&=&k=%3D");
    EXPECT_EQ(EncodeForm({}), "");
}

TEST(UrlEncoding, AppendsToTheQueryBeforeTheFragment) {
    struct Case {
        const char* url;
        const char* expected;
    };
    const HttpFields one = {{"id", "7"}};
    // The separator depends on what the URL already holds: ? when there is no query, & after a=1,
    // and nothing after a trailing ? or &.
    const Case cases[] = {
        {"http://h/p", "http://h/p?id=7"},
        {"http://h/p?a=1", "http://h/p?a=1&id=7"},
        {"http://h/p?", "http://h/p?id=7"},
        {"http://h/p?a=1&", "http://h/p?a=1&id=7"},
        {"http://h/p#top", "http://h/p?id=7#top"},
        {"http://h/p?a=1#top", "http://h/p?a=1&id=7#top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppendQuery(c.url, one), c.expected) << c.url;
    }
    EXPECT_EQ(AppendQuery("http://h/p#x", {}), "http://h/p#x");
}

}  // namespace
}  // namespace Quillon::Platform
