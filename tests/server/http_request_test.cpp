// What a route reads from a request: headers in any case, fields of the query and of a form
// body, percent-decoding as the routes expect it, and byte ranges against a file's size.

#include <gtest/gtest.h>

#include "server/http_request.h"

namespace Quillon::Server {
namespace {

TEST(HttpRequestTest, HeadersAnyCaseAndFieldsFirstOfTheirName) {
    HttpRequest req;
    req.Headers = {{"Device-ID", "d1"}, {"device-id", "d2"}, {"User-Id", ""}};
    EXPECT_EQ(req.Header("device-id"), "d1");
    EXPECT_TRUE(req.HasHeader("USER-ID"));
    EXPECT_EQ(req.Header("user-id"), "");
    EXPECT_FALSE(req.HasHeader("game-id"));
    // A repeated name keeps its first value, and a name without an equals sign is present with an
    // empty value. Only a literal plus turns into a space; one that comes out of %2b stays, so
    // %41%2b gives A+.
    ParseFormFields("id=a&id=b&=skipped&flag&plus=a+b&pct=%41%2b", req.Params);
    EXPECT_EQ(req.Param("id"), "a");
    EXPECT_TRUE(req.HasParam("flag"));
    EXPECT_EQ(req.Param("flag"), "");
    EXPECT_EQ(req.Param("plus"), "a b");
    EXPECT_EQ(req.Param("pct"), "A+");
    EXPECT_FALSE(req.HasParam("")) << "a field without a name is dropped";
    EXPECT_EQ(req.Param("ID"), "") << "field names are exact";
}

TEST(HttpRequestTest, DecodingKeepsBrokenEscapesAndPlusInPaths) {
    struct Case {
        const char* text;
        bool plusIsSpace;
        std::string decoded;
    };
    // A percent sign without two hex digits after it stays in the text, as in %zz% and %4. The
    // %00x row passes its length 2 by hand, since a string built from the literal alone would end
    // at the NUL.
    const std::vector<Case> cases = {
        {"/a%2e%2e/b", false, "/a../b"},
        {"/a+b", false, "/a+b"},
        {"a+b", true, "a b"},
        {"%zz%", true, "%zz%"},
        {"%4", true, "%4"},
        {"%00x", true, std::string("\0x", 2)},
        {"%ff%FE", true, "\xff\xfe"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUrl(c.text, c.plusIsSpace), c.decoded) << c.text;
}

TEST(HttpRequestTest, ByteRanges) {
    using Kind = ByteRange::Kind;
    struct Case {
        const char* header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t offset;
        std::uint64_t length;
    };
    // An end past the file is cut to its last byte: 90-1000 of 100 bytes gives bytes 90 to 99,
    // length 10. Malformed and multiple ranges fall back to the whole file, while a start at or
    // past the size is unsatisfiable.
    const std::vector<Case> cases = {
        {"", 100, Kind::Whole, 0, 0},
        {"bytes=0-9", 100, Kind::Part, 0, 10},
        {"bytes=90-", 100, Kind::Part, 90, 10},
        {"bytes=90-1000", 100, Kind::Part, 90, 10},
        {"bytes=-10", 100, Kind::Part, 90, 10},
        {"bytes=-1000", 100, Kind::Part, 0, 100},
        {"bytes=100-", 100, Kind::Unsatisfiable, 0, 0},
        {"bytes=-5", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 100, Kind::Whole, 0, 0},
        {"bytes=5-3", 100, Kind::Whole, 0, 0},
        {"bytes=0-1,5-6", 100, Kind::Whole, 0, 0},
        {"items=0-1", 100, Kind::Whole, 0, 0},
        {"bytes=x-1", 100, Kind::Whole, 0, 0},
        {"bytes=18446744073709551615-", 100, Kind::Unsatisfiable, 0, 0},
    };
    for (const auto& c : cases) {
        const ByteRange range = ParseByteRange(c.header, c.size);
        EXPECT_EQ(range.What, c.kind) << c.header;
        // Offset and Length count for a Part only; the zeros in the other rows are fillers that
        // nothing compares.
        if (c.kind == Kind::Part) {
            EXPECT_EQ(range.Offset, c.offset) << c.header;
            EXPECT_EQ(range.Length, c.length) << c.header;
        }
    }
}

}  // namespace
}  // namespace Quillon::Server
