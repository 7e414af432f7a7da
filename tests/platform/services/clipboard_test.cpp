/*
 * Drives the in-process clipboard through its IClipboard interface: it starts empty, gives back
 * the copied bytes unchanged, multi-byte UTF-8 included, and after an empty copy reports no text.
 */
#include "platform/services/clipboard.h"

#include <gtest/gtest.h>

namespace Quillon::Platform {
namespace {

TEST(InProcessClipboard, HoldsTheLastTextCopied) {
    InProcessClipboard clipboard;
    IClipboard& board = clipboard;
    EXPECT_FALSE(board.HasText());
    EXPECT_EQ(board.GetText(), "");
    EXPECT_TRUE(board.SetText("user 42 \xF0\x9F\x93\x96"));
    EXPECT_TRUE(board.HasText());
    EXPECT_EQ(board.GetText(), "user 42 \xF0\x9F\x93\x96");
    EXPECT_TRUE(board.SetText(""));
    EXPECT_FALSE(board.HasText());
}

}  // namespace
}  // namespace Quillon::Platform
