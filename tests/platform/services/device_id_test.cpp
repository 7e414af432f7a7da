/*
 * Follows DeviceIdSource down its choices: the first machine id file whose content normalizes,
 * then an id stored in the data folder, then a newly made one that it tries to store there. The
 * second constructor argument replaces the list of machine id files, so the tests decide what is
 * found; only the last test uses the default list. An object remembers its answer, so a new object
 * over the same folder stands for the next run of the program.
 */
#include "platform/services/device_id.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

// regex_match has to cover the whole string, so a trailing newline or a 33rd digit fails.
bool IsDeviceId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{32}")); }

// Returns the content with its final newline, so the comparisons below check the stored file byte
// for byte.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DeviceIdSource, NormalizesMachineIds) {
    EXPECT_EQ(DeviceIdSource::NormalizeMachineId("3d1219c7c4c5404aaa1f6d2a48adfda4\n"), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_EQ(DeviceIdSource::NormalizeMachineId("  3D1219C7C4C5404AAA1F6D2A48ADFDA4 "), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // Among these are ids one digit short and one digit long, one with dashes, and one of the
    // right length with a "z" in it. The answer to each is an empty string, not an error.
    for (const char* bad : {"", "\n", "uninitialized\n", "3d1219c7c4c5404aaa1f6d2a48adfda", "3d1219c7c4c5404aaa1f6d2a48adfda44",
                            "3d1219c7-c4c5-404a-aa1f-6d2a48adfd", "00000000000000000000000000000000",
                            "3d1219c7c4c5404aaa1f6d2a48adfdz4"}) {
        EXPECT_EQ(DeviceIdSource::NormalizeMachineId(bad), "") << bad;
    }
}

TEST(DeviceIdSource, PrefersTheFirstUsableMachineId) {
    Testing::TempFolder folder;
    std::ofstream(folder / "etc-machine-id") << "uninitialized\n";
    std::ofstream(folder / "dbus-machine-id") << "ABCDEF0123456789abcdef0123456789\n";
    // The first path does not exist and the second holds no id, so both are skipped. The third is
    // used, in lower case.
    DeviceIdSource source(folder / "data", {folder / "missing", folder / "etc-machine-id", folder / "dbus-machine-id"});
    EXPECT_EQ(source.GetDeviceId(), "abcdef0123456789abcdef0123456789");
    EXPECT_EQ(source.Source(), folder / "dbus-machine-id");
    // Nothing is stored when the machine has an id of its own.
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "device_id"));
}

TEST(DeviceIdSource, WithoutAMachineIdMakesOneOnceAndKeepsIt) {
    Testing::TempFolder folder;
    std::string first;
    {
        DeviceIdSource source(folder / "data", {folder / "missing"});
        first = source.GetDeviceId();
        EXPECT_TRUE(IsDeviceId(first)) << first;
        EXPECT_EQ(source.Source(), folder / "data" / "device_id");
        EXPECT_TRUE(source.LastError().empty()) << source.LastError();
        // Cached for the run: the file going away does not change the answer.
        std::filesystem::remove(folder / "data" / "device_id");
        EXPECT_EQ(source.GetDeviceId(), first);
    }
    // With an empty list there is no machine id to find, so only the data folder counts.
    DeviceIdSource madeAgain(folder / "data", {});
    const std::string second = madeAgain.GetDeviceId();
    EXPECT_NE(second, first);  // the file was removed above, so a new one is made
    EXPECT_EQ(ReadFile(folder / "data" / "device_id"), second + "\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "data" / "device_id").c_str(), &info), 0);
    // Only the owner may read or write the stored id.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    DeviceIdSource nextRun(folder / "data", {});
    EXPECT_EQ(nextRun.GetDeviceId(), second);
}

TEST(DeviceIdSource, ADamagedStoredIdIsReplaced) {
    Testing::TempFolder folder;
    // An ofstream does not create folders, so this one has to exist before the damaged file is
    // written.
    std::filesystem::create_directories(folder / "data");
    std::ofstream(folder / "data" / "device_id") << "garbage";
    DeviceIdSource source(folder / "data", {});
    const std::string id = source.GetDeviceId();
    EXPECT_TRUE(IsDeviceId(id));
    // The new id must also replace the damaged content on disk, or the next run would answer with
    // yet another one.
    EXPECT_EQ(ReadFile(folder / "data" / "device_id"), id + "\n");
}

TEST(DeviceIdSource, AnUnusableDataFolderStillGivesAnIdForTheRun) {
    Testing::TempFolder folder;
    std::ofstream(folder / "data") << "a file where the folder should be";
    DeviceIdSource source(folder / "data", {});
    const std::string id = source.GetDeviceId();
    EXPECT_TRUE(IsDeviceId(id));
    // The id could not be stored, which LastError reports while GetDeviceId still answers.
    EXPECT_FALSE(source.LastError().empty());
    // With nothing on disk, the same answer can only come from the object's memory.
    EXPECT_EQ(source.GetDeviceId(), id);
}

TEST(DeviceIdSource, ThisMachineAnswersAnId) {
    Testing::TempFolder folder;
    DeviceIdSource source(folder / "data");
    // Passes whether or not the machine has an id file, because an id made in the temporary folder
    // has the same form.
    EXPECT_TRUE(IsDeviceId(source.GetDeviceId()));
}

}  // namespace
}  // namespace Quillon::Platform
