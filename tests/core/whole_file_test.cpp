// Reading a file whole: every byte (NULs and all), an empty file, and nothing for a file that
// is not there or cannot be read.

#include "core/whole_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Quillon::Core {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillon-whole-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(_dir / name, std::ios::binary) << bytes;
        return _dir / name;
    }
    fs::path _dir;
};

TEST_F(WholeFileTest, ReadsEveryByteOfSmallAndLargeFiles) {
    const std::string small("a\0b\r\n\xff", 6);
    EXPECT_EQ(ReadWholeFile(Write("small.bin", small)), small);
    // Larger than one read chunk, and not a multiple of it.
    std::string large(200'003, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
    EXPECT_EQ(ReadWholeFile(Write("large.bin", large)), large);
    EXPECT_EQ(ReadWholeFile(Write("empty.bin", "")), std::string());
}

TEST_F(WholeFileTest, WhatCannotBeOpenedOrReadGivesNothing) {
    EXPECT_FALSE(ReadWholeFile(_dir / "missing.json").has_value());
    EXPECT_FALSE(ReadWholeFile(fs::path()).has_value());
    // A folder opens, but its read fails: no empty "file" comes back.
    fs::create_directories(_dir / "folder");
    EXPECT_FALSE(ReadWholeFile(_dir / "folder").has_value());
}

}  // namespace
}  // namespace Quillon::Core
