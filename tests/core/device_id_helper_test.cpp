/*
 * Checks that ComputeMd5Hash returns the MD5 digest of a string as hexadecimal text, first against
 * known digests and then by the form of the result for inputs of different sizes.
 */
#include "core/device_id_helper.h"

#include <gtest/gtest.h>

#include <string>

using Quillon::Core::DeviceIdHelper;

TEST(DeviceIdHelper, ComputeMd5HashMatchesPublishedDigests) {
    struct Case {
        // A std::string carries its length, so the row with a NUL inside stays three bytes long; a
        // plain C string would end after "a".
        std::string input;
        const char* md5;
    };
    // RFC 1321's test suite, plus UTF-8 text and a NUL inside the data.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"привет", "608333adc72f545078ede3aad71bfe74"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceIdHelper::ComputeMd5Hash(c.input), c.md5) << c.input;
}

TEST(DeviceIdHelper, Md5FormIsAlways32LowerCaseHexDigits) {
    // MD5 works in blocks of 64 bytes: the sizes run from no data through exactly one full block,
    // whose padding needs a second one, to 1 MiB.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{64}, std::size_t{1} << 20}) {
        const std::string hash = DeviceIdHelper::ComputeMd5Hash(std::string(length, 'Z'));
        ASSERT_EQ(hash.size(), 32u) << length;
        for (const char c : hash) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << hash;
    }
}
