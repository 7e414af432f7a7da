/*
 * Writes whole files by replacement and reads them back, using POSIX calls and std::filesystem.
 * Both WriteFile forms and WriteTextFile go through WriteWhole, while WriteStream feeds the same
 * ReplacingFile chunk by chunk; either way the order is Open, Write as often as needed, then one
 * Commit. The first step to fail fills a message that ends up in one log line, and the
 * ReplacingFile destructor then clears the temporary file away. ReadTextFile has its own read loop
 * but shares the parent folder step and the message convention.
 */
#include "core/storage_helper.h"

#include "core/game_logger.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quillon::Core {

namespace fs = std::filesystem;

namespace {

// Takes the number as an argument, so errno is read before the calls in here can change it.
std::string ErrnoMessage(int error, const std::string& path) {
    return fmt::format("{}: '{}'", std::strerror(error), path);
}

// Makes the folder that will hold `pathToFile`; false with *message when it cannot be made.
bool EnsureParentFolder(const std::string& pathToFile, std::string* message) {
    const fs::path parent = fs::path(pathToFile).parent_path();
    // A bare name such as "save.json" has no parent part and lands in the current folder, so there
    // is nothing to make.
    if (parent.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    // create_directories also returns false when the folder is already there, so only the error
    // code tells a failure.
    if (ec) {
        *message = fmt::format("{}: '{}'", ec.message(), parent.string());
        return false;
    }
    return true;
}

// A file being written under a temporary name beside its target; Commit() renames it over the
// target, and a file that is never committed is removed.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target) : _target(std::move(target)) {}
    // A copy would close the same descriptor and unlink the same temporary file a second time.
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // After a successful Commit both tests are false and nothing is touched. After a failed step
    // the descriptor is closed if still open and the temporary file is removed.
    ~ReplacingFile() {
        if (_fd >= 0) ::close(_fd);
        if (!_tempPath.empty()) ::unlink(_tempPath.c_str());
    }

    bool Open(std::string* message) {
        if (_target.empty()) {
            *message = "empty path";
            return false;
        }
        if (!EnsureParentFolder(_target, message)) return false;
        // Shared by every ReplacingFile in the process, so two threads writing the same target get
        // different temporary names.
        static std::atomic<unsigned> counter{0};
        const fs::path target(_target);
        const fs::path folder = target.parent_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            // For target "saves/book.json", process 1234 and counter 0 this gives
            // "saves/.book.json.tmp1234_0". Staying in the target's folder keeps both names on one
            // file system, which rename needs.
            const std::string name =
                fmt::format(".{}.tmp{}_{}", target.filename().string(), ::getpid(), counter.fetch_add(1));
            const std::string candidate = folder.empty() ? name : (folder / name).string();
            // O_EXCL makes open fail when the name is taken, for instance by a leftover file,
            // instead of writing into it.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                _fd = fd;
                _tempPath = candidate;
                return true;
            }
            // Only a taken name is worth another attempt with the next number; other errors would
            // come back each time.
            if (errno != EEXIST) {
                *message = ErrnoMessage(errno, _target);
                return false;
            }
        }
        *message = ErrnoMessage(EEXIST, _target);
        return false;
    }

    bool Write(const void* data, std::size_t size, std::string* message) {
        const auto* bytes = static_cast<const char*>(data);
        // write may accept fewer bytes than asked: with 2048 to go and 1500 taken, the next pass
        // sends the last 548. A size of 0 skips the loop and leaves an empty file.
        while (size > 0) {
            const ssize_t written = ::write(_fd, bytes, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                *message = ErrnoMessage(errno, _target);
                return false;
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool Commit(std::string* message) {
        // The data must reach the disk before the rename, or a crash could leave the new name
        // pointing at incomplete content.
        if (::fsync(_fd) != 0) {
            *message = ErrnoMessage(errno, _target);
            return false;
        }
        // The descriptor is given up before close is called, so the destructor does not close it
        // again even when close reports an error.
        const int fd = _fd;
        _fd = -1;
        if (::close(fd) != 0) {
            *message = ErrnoMessage(errno, _target);
            return false;
        }
        if (::rename(_tempPath.c_str(), _target.c_str()) != 0) {
            *message = ErrnoMessage(errno, _target);
            return false;
        }
        // The temporary name no longer exists after the rename; clearing it tells the destructor
        // there is nothing to unlink.
        _tempPath.clear();
        return true;
    }

private:
    std::string _target;
    std::string _tempPath;
    int _fd = -1;
};

bool WriteWhole(const std::string& pathToFile, const void* data, std::size_t size, std::string_view logPrefix) {
    std::string message;
    ReplacingFile file(pathToFile);
    // The chain stops at the first failure, so the message is the one from that step and Commit
    // never runs after an incomplete Write.
    if (file.Open(&message) && file.Write(data, size, &message) && file.Commit(&message)) return true;
    GameLogger::Log(fmt::format("{}{}", logPrefix, message));
    return false;
}

}  // namespace

bool StorageHelper::CheckFileExist(const std::string& pathToFile) {
    // The overload with an error code reports trouble as false instead of throwing.
    std::error_code ec;
    return !pathToFile.empty() && fs::is_regular_file(pathToFile, ec);
}

void StorageHelper::DeleteFileIfExist(const std::string& pathToFile) {
    // fs::remove would also delete an empty folder, so this test for a regular file has to come
    // first.
    if (!CheckFileExist(pathToFile)) return;
    std::error_code ec;
    fs::remove(pathToFile, ec);
}

bool StorageHelper::CheckFolderExist(const std::string& pathToFolder) {
    std::error_code ec;
    return !pathToFolder.empty() && fs::is_directory(pathToFolder, ec);
}

void StorageHelper::CreateFolderSafety(const std::string& pathToFolder) {
    if (pathToFolder.empty() || CheckFolderExist(pathToFolder)) return;
    // An error is dropped here; a caller that needs the folder can ask CheckFolderExist
    // afterwards.
    std::error_code ec;
    fs::create_directories(pathToFolder, ec);
}

bool StorageHelper::WriteFile(const std::string& pathToFile, std::span<const std::uint8_t> content) {
    return WriteWhole(pathToFile, content.data(), content.size(), "StorageHelper.WriteFile: error=");
}

bool StorageHelper::WriteFile(const std::string& pathToFile, std::string_view bytes) {
    return WriteWhole(pathToFile, bytes.data(), bytes.size(), "StorageHelper.WriteFile: error=");
}

bool StorageHelper::WriteTextFile(const std::string& pathToFile, std::string_view content) {
    return WriteWhole(pathToFile, content.data(), content.size(), "StorageHelper.WriteTextFile: error=");
}

bool StorageHelper::WriteStream(const std::string& pathToFile, std::istream& stream) {
    std::string message;
    ReplacingFile file(pathToFile);
    bool ok = file.Open(&message);
    char chunk[kStreamChunkSize];
    while (ok) {
        std::streamsize got = 0;
        try {
            stream.read(chunk, sizeof chunk);
            got = stream.gcount();
        } catch (const std::exception& e) {  // a stream that was told to throw
            message = fmt::format("{}: '{}'", e.what(), pathToFile);
            ok = false;
            break;
        }
        if (got > 0 && !file.Write(chunk, static_cast<std::size_t>(got), &message)) {
            ok = false;
            break;
        }
        // The last, short read sets both the end and the fail flag, so the end is tested first.
        // With 5000 bytes the reads yield 2048, 2048 and 904, and the third one ends the loop.
        if (stream.eof()) break;
        if (stream.fail()) {
            message = fmt::format("the stream failed before its end: '{}'", pathToFile);
            ok = false;
        }
    }
    // When ok is false Commit is skipped, and the old target stays as it was.
    if (ok && file.Commit(&message)) return true;
    GameLogger::Log("StorageHelper.WriteFile: error=" + message);
    return false;
}

std::optional<std::string> StorageHelper::ReadTextFile(const std::string& pathToFile) {
    std::string message;
    if (pathToFile.empty()) {
        message = "empty path";
    } else if (EnsureParentFolder(pathToFile, &message)) {
        const int fd = ::open(pathToFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            message = ErrnoMessage(errno, pathToFile);
        } else {
            std::string text;
            struct stat info {};
            // Opening a folder read-only succeeds, so it is caught here with a clear message
            // before the first read.
            if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
                message = ErrnoMessage(EISDIR, pathToFile);
            } else {
                // The size is only a hint for the allocation. The loop reads until read returns 0,
                // so a file that reports size 0 or grows meanwhile is still read to its end.
                if (info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
                char buffer[65536];
                for (;;) {
                    const ssize_t got = ::read(fd, buffer, sizeof buffer);
                    if (got < 0 && errno == EINTR) continue;
                    if (got < 0) {
                        message = ErrnoMessage(errno, pathToFile);
                        break;
                    }
                    if (got == 0) break;
                    text.append(buffer, static_cast<std::size_t>(got));
                }
            }
            ::close(fd);
            // An empty message is the success mark. An empty file therefore gives an empty string,
            // not nullopt.
            if (message.empty()) return text;
        }
    }
    GameLogger::Log("StorageHelper.ReadTextFile: error=" + message);
    return std::nullopt;
}

}  // namespace Quillon::Core
