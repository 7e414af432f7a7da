// The rules every settings store keeps (settings_store.h), checked on each implementation.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/memory_settings_store.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

// A kind tells the fixture how to make one implementation, behind the common interface; Make() is
// all it must offer.
struct MemoryKind {
    std::unique_ptr<ISettingsStore> Make() { return std::make_unique<MemorySettingsStore>(); }
};

// Owns the folder its database lies in, so it has to outlive the store it makes.
struct SqliteKind {
    Testing::TempFolder folder;
    std::unique_ptr<ISettingsStore> Make() {
        std::string error;
        auto store = SqliteSettingsStore::Open(folder / "settings.sqlite", &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
};

// Each test gets its own kind and a new, empty store. The order of the two members matters: _kind
// is built first, since _store is made from it, and destroyed last, so the database is closed
// before its folder is removed.
template <typename Kind>
class SettingsStoreRules : public ::testing::Test {
protected:
    Kind _kind;
    std::unique_ptr<ISettingsStore> _store = _kind.Make();
};

using StoreKinds = ::testing::Types<MemoryKind, SqliteKind>;
// To put another implementation under the same rules, write a kind for it and add it to the list
// above.
TYPED_TEST_SUITE(SettingsStoreRules, StoreKinds);

TYPED_TEST(SettingsStoreRules, MissingKeysAndOtherKindsReadTheDefault) {
    // "this->" is needed because the base class depends on the template parameter, so a bare
    // _store would not be found.
    ISettingsStore& store = *this->_store;
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("missing", 2.5F), 2.5F);
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");

    ASSERT_TRUE(store.SetString("sound", "1"));
    ASSERT_TRUE(store.SetInt("count", 3));
    ASSERT_TRUE(store.SetFloat("ratio", 0.5F));
    // Values are not converted between kinds: the text "1" is not read as the integer 1, nor the
    // integer 3 as 3.0. A getter of another kind answers the default it was given, while HasKey is
    // true whatever the kind.
    EXPECT_EQ(store.GetInt("sound", -1), -1);
    EXPECT_EQ(store.GetFloat("sound", -1.0F), -1.0F);
    EXPECT_EQ(store.GetString("count", "x"), "x");
    EXPECT_EQ(store.GetFloat("count", -1.0F), -1.0F);
    EXPECT_EQ(store.GetInt("ratio", -1), -1);
    EXPECT_EQ(store.GetString("ratio", "x"), "x");
    EXPECT_TRUE(store.HasKey("sound"));
    EXPECT_TRUE(store.HasKey("count"));
    EXPECT_TRUE(store.HasKey("ratio"));

    // Writing another kind replaces the kind too.
    ASSERT_TRUE(store.SetInt("sound", 0));
    EXPECT_EQ(store.GetInt("sound", -1), 0);
    EXPECT_EQ(store.GetString("sound", "gone"), "gone");
}

TYPED_TEST(SettingsStoreRules, DeleteKeyAndDeleteAll) {
    ISettingsStore& store = *this->_store;
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0F);
    store.SetString("c", "3");
    EXPECT_TRUE(store.DeleteKey("a"));
    // Deleting a key that is not there counts as success.
    EXPECT_TRUE(store.DeleteKey("never there"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_TRUE(store.SetInt("is_fisrt_launch", 1));
    EXPECT_EQ(store.GetInt("is_fisrt_launch"), 1);
}

TYPED_TEST(SettingsStoreRules, KeysAreExactTexts) {
    ISettingsStore& store = *this->_store;
    // The last two keys differ only after their zero byte; a store that cut keys there would file
    // both under "n".
    const std::vector<std::string> keys = {"", "'", "%", "_", "CASE", "case", "a ", "a", std::string("n\0x", 3), std::string("n\0y", 3)};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i)));
    }
    // Reading starts after all writes are done, so keys that were mixed up show the later number:
    // with case ignored, "CASE" would read 5 instead of 4.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i)) << "key #" << i;
    }
    // Taken as a pattern, "%" would match all the keys and delete "_" and "" as well.
    store.DeleteKey("%");
    EXPECT_TRUE(store.HasKey("_"));
    EXPECT_TRUE(store.HasKey(""));
    EXPECT_FALSE(store.HasKey("n"));
}

}  // namespace
}  // namespace Quillon::Platform
