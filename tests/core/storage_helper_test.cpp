/*
 * Exercises the file helper on a real temporary folder: existence checks, deletion, folder
 * creation, writes from text, bytes and streams, and whole-file reads. The fixture gives each test
 * its own folder and collects log lines, so a test can check the answer, what is left on disk and
 * what was logged. The rule behind most write tests is that a write either replaces the target
 * completely or leaves the old file whole, with no temporary file beside it. Failures are reported
 * by a false or empty answer and one log line, not by an exception.
 */
#include "core/storage_helper.h"

#include "core/game_logger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using Quillon::Core::GameLogger;
using Quillon::Core::LogLevel;
using Quillon::Core::StorageHelper;
namespace fs = std::filesystem;

namespace {

// SetUp redirects the process-wide logger into _lines and TearDown must undo it, since the sink
// holds a pointer to this fixture object.
class StorageHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart. The folder is removed first in case
        // an earlier process with the same id left one behind.
        _root = fs::temp_directory_path() /
                ("quillon_storage_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
        GameLogger::EnabledLogs = true;
        GameLogger::SetSink([this](LogLevel level, std::string_view text) { _lines.emplace_back(level, text); });
    }
    void TearDown() override {
        GameLogger::SetSink({});
        GameLogger::EnabledLogs = false;
        // The error_code overloads keep a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::permissions(_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_root, ec);
    }
    std::string PathOf(const std::string& relative) const { return (_root / relative).string(); }
    // Reads with a plain stream and not with StorageHelper, so a fault in the helper's reading
    // cannot hide one in its writing. A missing file also gives empty text here.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Names in a folder other than the ones given (leftover temporary files show up here).
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path _root;
    std::vector<std::pair<LogLevel, std::string>> _lines;
};

// A stream that yields some bytes and then fails, as a broken download would.
class FailingBuffer : public std::streambuf {
public:
    // The read area points into the member, not the parameter, so the bytes live as long as the
    // buffer.
    explicit FailingBuffer(std::string head) : _head(std::move(head)) {
        setg(_head.data(), _head.data(), _head.data() + _head.size());
    }

protected:
    // Called once the head is used up. An istream catches the exception and sets its bad bit, so
    // the reader sees a broken stream and not a normal end.
    int_type underflow() override { throw std::ios_base::failure("connection lost"); }

private:
    std::string _head;
};

}  // namespace

TEST_F(StorageHelperTest, ExistenceChecksTellFilesFromFolders) {
    const std::string file = PathOf("a.txt");
    const std::string folder = PathOf("sub");
    std::ofstream(file) << "x";
    fs::create_directory(folder);
    struct Case {
        std::string path;
        bool file;
        bool folder;
    };
    // The empty path counts as neither file nor folder, just like a path with nothing there.
    const Case cases[] = {{file, true, false}, {folder, false, true}, {PathOf("missing"), false, false}, {"", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(StorageHelper::CheckFileExist(c.path), c.file) << c.path;
        EXPECT_EQ(StorageHelper::CheckFolderExist(c.path), c.folder) << c.path;
    }
}

TEST_F(StorageHelperTest, DeleteFileIfExistRemovesOnlyFiles) {
    const std::string file = PathOf("a.txt");
    std::ofstream(file) << "x";
    StorageHelper::DeleteFileIfExist(file);
    EXPECT_FALSE(fs::exists(file));
    StorageHelper::DeleteFileIfExist(file);  // a second time: nothing there, nothing happens
    const std::string folder = PathOf("keep");
    fs::create_directory(folder);
    // A folder under the given path is left alone, even an empty one that a plain remove would
    // delete.
    StorageHelper::DeleteFileIfExist(folder);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(StorageHelperTest, CreateFolderSafetyMakesParentsAndKeepsExistingContent) {
    const std::string deep = PathOf("x/y/z");
    StorageHelper::CreateFolderSafety(deep);
    EXPECT_TRUE(fs::is_directory(deep));
    std::ofstream(PathOf("x/y/z/f")) << "kept";
    // A second call on an existing folder must be harmless: the file put inside in between is
    // still there.
    StorageHelper::CreateFolderSafety(deep);
    EXPECT_EQ(ReadAll(PathOf("x/y/z/f")), "kept");
}

TEST_F(StorageHelperTest, WritesCreateTheParentFolderAndReplaceTheFile) {
    const std::string text = PathOf("new/folder/t.json");
    ASSERT_TRUE(StorageHelper::WriteTextFile(text, "{\"a\":1}"));
    EXPECT_EQ(ReadAll(text), "{\"a\":1}");
    // The second text is shorter than the first, 5 bytes after 7, so a write that did not cut the
    // file would leave a visible tail.
    ASSERT_TRUE(StorageHelper::WriteTextFile(text, "short"));
    EXPECT_EQ(ReadAll(text), "short");

    // Zero bytes at the start and in the middle catch any handling as C text, which would stop at
    // the first one.
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x10, 0x00, 0x7F};
    const std::string binary = PathOf("bin/b.dat");
    ASSERT_TRUE(StorageHelper::WriteFile(binary, bytes));
    const std::string back = ReadAll(binary);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), bytes);

    // Empty content is a valid write: it succeeds and leaves a file of 0 bytes.
    ASSERT_TRUE(StorageHelper::WriteFile(binary, std::string_view()));
    EXPECT_EQ(fs::file_size(binary), 0u);
    // No temporary file is left beside the targets.
    EXPECT_EQ(Entries(_root / "new/folder"), std::vector<std::string>{"t.json"});
    EXPECT_EQ(Entries(_root / "bin"), std::vector<std::string>{"b.dat"});
    EXPECT_TRUE(_lines.empty());
}

TEST_F(StorageHelperTest, FailedWritesLogTheirOwnLineAndKeepTheOldFile) {
    // The target is a folder: the rename cannot replace it.
    const std::string folderTarget = PathOf("taken");
    fs::create_directory(folderTarget);
    // The parent is a file: no folder can be made there.
    const std::string blocker = PathOf("blocker");
    std::ofstream(blocker) << "file";
    struct Case {
        std::string path;
        bool text;
        const char* prefix;
    };
    // Covers a target that cannot be replaced, a parent that cannot be made and an empty path. The
    // log prefix follows the function called, text or bytes.
    const Case cases[] = {
        {folderTarget, true, "StorageHelper.WriteTextFile: error="},
        {folderTarget, false, "StorageHelper.WriteFile: error="},
        {blocker + "/inside.txt", true, "StorageHelper.WriteTextFile: error="},
        {"", false, "StorageHelper.WriteFile: error="},
    };
    for (const Case& c : cases) {
        _lines.clear();
        const bool ok = c.text ? StorageHelper::WriteTextFile(c.path, "data") : StorageHelper::WriteFile(c.path, "data");
        EXPECT_FALSE(ok) << c.path;
        ASSERT_EQ(_lines.size(), 1u) << c.path;
        EXPECT_EQ(_lines[0].first, LogLevel::Info);
        // rfind with position 0 is a starts-with test. The size check after it demands some error
        // text behind the prefix, whose wording depends on the system.
        EXPECT_EQ(_lines[0].second.rfind(c.prefix, 0), 0u) << _lines[0].second;
        EXPECT_GT(_lines[0].second.size(), std::string(c.prefix).size());
    }
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_EQ(ReadAll(blocker), "file");
    // Just "taken" and "blocker" remain, so the failed attempts cleaned up after themselves.
    EXPECT_EQ(Entries(_root).size(), 2u);  // no temporary files left
}

TEST_F(StorageHelperTest, UnwritableFolderFailsWithoutTouchingTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string path = PathOf("ro/save.json");
    ASSERT_TRUE(StorageHelper::WriteTextFile(path, "old"));
    // Files in the folder can still be opened, but none can be created or renamed there. The old
    // file's own permissions are unchanged, so writing over it in place could succeed; the
    // expected failure shows that the write needs a new entry in the folder.
    fs::permissions(_root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(StorageHelper::WriteTextFile(path, "new"));
    // Restored before the checks, because TearDown repairs the permissions of the root only and
    // could not empty this folder.
    fs::permissions(_root / "ro", fs::perms::owner_all);
    EXPECT_EQ(ReadAll(path), "old");
    ASSERT_EQ(_lines.size(), 1u);
    EXPECT_EQ(_lines[0].second.rfind("StorageHelper.WriteTextFile: error=", 0), 0u);
}

TEST_F(StorageHelperTest, WriteCutShortByAFullDiskKeepsTheOldFileWhole) {
    // A file-size limit makes every write past 100 bytes fail, as a full disk would (for root too).
    const std::string path = PathOf("limit/save.json");
    ASSERT_TRUE(StorageHelper::WriteTextFile(path, "{\"old\":true}"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Results are stored and checked after the limit is restored, since the limit holds for the
    // whole process, including a test report written to a file.
    const bool textOk = StorageHelper::WriteTextFile(path, std::string(5000, 'x'));
    std::istringstream stream(std::string(5000, 'y'));
    const bool streamOk = StorageHelper::WriteStream(path, stream);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(textOk);
    EXPECT_FALSE(streamOk);
    EXPECT_EQ(ReadAll(path), "{\"old\":true}");
    EXPECT_EQ(Entries(_root / "limit"), std::vector<std::string>{"save.json"});
    ASSERT_EQ(_lines.size(), 2u);
    EXPECT_EQ(_lines[0].second.rfind("StorageHelper.WriteTextFile: error=", 0), 0u);
    // WriteStream reports under the WriteFile prefix; it has no prefix of its own.
    EXPECT_EQ(_lines[1].second.rfind("StorageHelper.WriteFile: error=", 0), 0u);
}

TEST_F(StorageHelperTest, WriteStreamCopiesEveryChunk) {
    // Sizes around the 2048-byte chunk: empty, one short chunk, exact chunks, a partial last one.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2048}, std::size_t{4096}, std::size_t{5000}}) {
        std::string content(size, '\0');
        // The pattern runs through all 256 byte values, zero included. The longest content, 5000
        // bytes, is copied as 2048, 2048 and 904, and each pass replaces the file of the one
        // before.
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + 3);
        std::istringstream stream(content);
        const std::string path = PathOf("s/stream.bin");
        ASSERT_TRUE(StorageHelper::WriteStream(path, stream)) << size;
        EXPECT_EQ(ReadAll(path), content) << size;
    }
    EXPECT_TRUE(_lines.empty());
}

TEST_F(StorageHelperTest, WriteStreamThatBreaksKeepsTheOldFile) {
    const std::string path = PathOf("s/stream.bin");
    ASSERT_TRUE(StorageHelper::WriteTextFile(path, "complete old file"));
    // 3000 bytes are one full chunk of 2048 and part of a second, so the stream breaks after some
    // data was already copied. That partial copy must not reach the target.
    FailingBuffer buffer(std::string(3000, 'n'));
    std::istream stream(&buffer);
    EXPECT_FALSE(StorageHelper::WriteStream(path, stream));
    EXPECT_EQ(ReadAll(path), "complete old file");
    EXPECT_EQ(Entries(_root / "s"), std::vector<std::string>{"stream.bin"});
    ASSERT_EQ(_lines.size(), 1u);
    EXPECT_EQ(_lines[0].second.rfind("StorageHelper.WriteFile: error=", 0), 0u);
}

TEST_F(StorageHelperTest, ReadTextFileReadsWholeFiles) {
    const std::string path = PathOf("r/big.txt");
    std::string content;
    // Each line is at least 15 bytes, as the six Cyrillic letters take two each, so the file is
    // over 450,000 bytes long.
    for (int i = 0; i < 30000; ++i) content += "строка " + std::to_string(i) + "\n";  // > one read buffer
    ASSERT_TRUE(StorageHelper::WriteTextFile(path, content));
    const auto read = StorageHelper::ReadTextFile(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, content);

    ASSERT_TRUE(StorageHelper::WriteTextFile(path, ""));
    const auto empty = StorageHelper::ReadTextFile(path);
    // An empty file gives a present but empty text. Only a failed read gives no value, so callers
    // can tell the two apart.
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST_F(StorageHelperTest, ReadTextFileInAMissingFolderCreatesTheFolderAndAnswersNothing) {
    const std::string path = PathOf("not/yet/there.json");
    // Reading has a side effect: the missing parent folders are made, though the file is not. The
    // call still fails and logs one line.
    EXPECT_FALSE(StorageHelper::ReadTextFile(path).has_value());
    EXPECT_TRUE(fs::is_directory(PathOf("not/yet")));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(_lines.size(), 1u);
    EXPECT_EQ(_lines[0].first, LogLevel::Info);
    EXPECT_EQ(_lines[0].second.rfind("StorageHelper.ReadTextFile: error=", 0), 0u);
}

TEST_F(StorageHelperTest, ReadTextFileOfAFolderFails) {
    fs::create_directory(PathOf("dir"));
    // A folder under the path is a failed read with a log line, not an empty text.
    EXPECT_FALSE(StorageHelper::ReadTextFile(PathOf("dir")).has_value());
    ASSERT_EQ(_lines.size(), 1u);
    EXPECT_EQ(_lines[0].second.rfind("StorageHelper.ReadTextFile: error=", 0), 0u);
}
