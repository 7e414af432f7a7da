#pragma once
// Files on the device's file system: existence checks, folders, whole-file writes and reads.
//
// Writes never leave half a file behind: the bytes go to a temporary file in the same folder,
// are flushed to the disk, and the temporary file is then renamed over the target in one step.
// A crash or a full disk mid-write leaves the old file (or no file) in place.
//
// Failures are logged as information lines ("StorageHelper.WriteFile: error=" + message, ...)
// and answered by the return value; nothing throws.

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quillon::Core {

class StorageHelper {
public:
    // Bytes copied at a time by WriteStream.
    static constexpr std::size_t kStreamChunkSize = 2048;

    // Whether a regular file (or a link to one) is there.
    static bool CheckFileExist(const std::string& pathToFile);
    // Deletes the file when it exists; a folder of that name is left alone.
    static void DeleteFileIfExist(const std::string& pathToFile);
    static bool CheckFolderExist(const std::string& pathToFolder);
    // Creates the folder with its parents when it does not exist.
    static void CreateFolderSafety(const std::string& pathToFolder);

    // Creates the parent folder when missing and replaces the file with these bytes.
    // On failure logs "StorageHelper.WriteFile: error=" + message and answers false.
    static bool WriteFile(const std::string& pathToFile, std::span<const std::uint8_t> content);
    static bool WriteFile(const std::string& pathToFile, std::string_view bytes);
    // The same for text; logs "StorageHelper.WriteTextFile: error=" + message on failure.
    static bool WriteTextFile(const std::string& pathToFile, std::string_view content);
    // Creates the parent folder when missing and replaces the file with everything the stream
    // yields, copied in chunks of kStreamChunkSize bytes. On failure (the file cannot be written,
    // or the stream fails before its end) logs "StorageHelper.WriteFile: error=" + message,
    // leaves the old file as it was and answers false.
    static bool WriteStream(const std::string& pathToFile, std::istream& stream);
    // Creates the parent folder when missing, then reads the whole file. On failure (no such
    // file, not readable) logs "StorageHelper.ReadTextFile: error=" + message and answers nothing.
    static std::optional<std::string> ReadTextFile(const std::string& pathToFile);
};

}  // namespace Quillon::Core
