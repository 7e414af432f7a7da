/*
 * Finds a 32-digit hexadecimal id for the device and keeps it for later calls. Resolve tries the
 * machine id files in order, then the id stored in the data folder, and finally makes a random id
 * and tries to store it. File content is accepted only through NormalizeMachineId, so a generated
 * id must keep to that form to be read back in the next run. Resolve notes the file concerned in
 * _source and a storage failure in _lastError.
 */
#include "platform/services/device_id.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>

#include "platform/services/data_folder.h"

namespace Quillon::Platform {
namespace {

// A file that cannot be opened and an empty one both give "", which the callers treat as no id.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return {};
    }
    std::string content;
    std::array<char, 256> buffer{};
    stream.read(buffer.data(), buffer.size());  // a machine id is 33 bytes; more is not one
    // A file shorter than the buffer makes read() set the fail state, yet gcount() still tells how
    // many bytes arrived.
    content.assign(buffer.data(), static_cast<std::size_t>(stream.gcount()));
    return content;
}

std::string MakeRandomId() {
    std::random_device device;  // /dev/urandom on this platform
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    // Four 32-bit words of eight digits each give 32 characters. The lowest digit comes first, so
    // 0x1234ABCD is written as "dcba4321".
    for (int word = 0; word < 4; ++word) {
        std::uint32_t value = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            id.push_back(kHex[value & 0xF]);
            value >>= 4;
        }
    }
    return id;
}

// Writes the id to a temporary file, flushes it to disk and renames it over the target, so the
// stored id is either the whole old one, the whole new one, or absent.
bool WriteAtomically(const std::filesystem::path& file, const std::string& content, std::string& error) {
    // The temporary file sits beside the target, which keeps both in one folder for the rename.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    // O_TRUNC clears what an interrupted run may have left, and mode 0600 keeps a newly made file
    // private to the user.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    const std::string line = content + "\n";
    std::size_t done = 0;
    // write() may take only part of the line, so the loop goes on from the bytes already done. An
    // interrupted call wrote nothing and is repeated.
    while (done < line.size()) {
        const ssize_t wrote = ::write(fd, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            // The message is built before close and unlink, which could change errno.
            error = "cannot write " + temporary.string() + ": " + std::generic_category().message(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Flushing comes before the rename; otherwise a crash could leave the final name on a file
    // whose content never reached the disk.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (!synced) {
        error = "cannot flush " + temporary.string();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The text is taken from ec first, because the remove below overwrites it.
        error = "cannot store " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::filesystem::path> DeviceIdSource::DefaultMachineIdFiles() {
    return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

DeviceIdSource::DeviceIdSource(std::filesystem::path dataFolder, std::vector<std::filesystem::path> machineIdFiles)
    : _dataFolder(std::move(dataFolder)), _machineIdFiles(std::move(machineIdFiles)) {}

// Trims white space at both ends and gives the id in lower case, so the same id in different
// letter case compares equal. Anything unsuitable gives "".
std::string DeviceIdSource::NormalizeMachineId(std::string_view content) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!content.empty() && isSpace(content.front())) {
        content.remove_prefix(1);
    }
    while (!content.empty() && isSpace(content.back())) {
        content.remove_suffix(1);
    }
    // Exactly 32 hexadecimal digits are accepted, so a UUID written with dashes, at 36 characters,
    // is refused. An id of zeros only is refused as well.
    if (content.size() != 32 ||
        !std::all_of(content.begin(), content.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }) ||
        std::all_of(content.begin(), content.end(), [](char c) { return c == '0'; })) {
        return {};
    }
    std::string id(content);
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return id;
}

const std::string& DeviceIdSource::GetDeviceId() {
    // Empty means not resolved yet. Resolve returns 32 characters on each path, so it runs once
    // per object.
    if (_deviceId.empty()) {
        _deviceId = Resolve();
    }
    return _deviceId;
}

std::string DeviceIdSource::Resolve() {
    for (const auto& file : _machineIdFiles) {
        std::string id = NormalizeMachineId(ReadSmallFile(file));
        if (!id.empty()) {
            // Returning here leaves the data folder untouched: it is neither created nor read.
            _source = file;
            return id;
        }
    }
    const DataFolder folder(_dataFolder);
    std::string error;
    const auto stored = folder.PathOf(kStoredFileName, &error);
    if (!stored) {
        _lastError = error;
        return MakeRandomId();  // serves this run only
    }
    // Set before reading, so it names the stored file even when the id turns out to be newly made.
    _source = *stored;
    std::string id = NormalizeMachineId(ReadSmallFile(*stored));
    if (!id.empty()) {
        return id;
    }
    // Missing or unreadable: a new id, kept for the next runs.
    id = MakeRandomId();
    if (!WriteAtomically(*stored, id, error)) {
        // A failed write does not fail the call: the new id is still returned, but the next run
        // will not find it.
        _lastError = error;
    }
    return id;
}

}  // namespace Quillon::Platform
