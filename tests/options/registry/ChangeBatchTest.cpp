#include "options/clsOptions.h"
#include "options/registry/HiveStore.h"
#include "options/registry/Registry.h"
#include "tests/options/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quillon::options;
using namespace quillon::options::registry;

namespace {

// The value as another connection to the hive's file sees it.
std::optional<std::string> seenFromOutside(const std::filesystem::path& file,
                                           const std::string& path, const std::string& name) {
    HiveStore outside(file, true);
    KeyId key = 0;
    StoredValue value;
    if (outside.findKey(RootKeyId, path, key) != RegistryResult::Success ||
        outside.value(key, name, value) != RegistryResult::Success)
        return std::nullopt;
    return std::string(value.Data.begin(), value.Data.end());
}

Bytes text(const std::string& value) {
    return Bytes(value.begin(), value.end());
}

// Changes made during a batch reach the file together when it ends; one that fails in the
// middle does not undo the others.
TEST(ChangeBatch, changesReachTheFileWhenTheBatchEndsAndAFailedOneUndoesNoOther) {
    quillon::testing::TemporaryRegistry temporary;
    const std::filesystem::path file = temporary.hiveFile("HKEY_CURRENT_USER");
    HiveStore store(file, true);
    KeyId key = 0;
    ASSERT_EQ(store.createKey(RootKeyId, "Software\\Batch", key), RegistryResult::Success);
    ASSERT_EQ(store.setValue(key, "Before", REG_SZ, text("1")), RegistryResult::Success);

    ASSERT_EQ(store.setBatching(true), RegistryResult::Success);
    ASSERT_EQ(store.setValue(key, "First", REG_SZ, text("a")), RegistryResult::Success);
    KeyId child = 0;
    ASSERT_EQ(store.createKey(key, "Child\\Grandchild", child), RegistryResult::Success);
    // A key with sub-keys cannot be deleted: the change fails and the batch goes on.
    EXPECT_EQ(store.deleteKey(key, "Child"), RegistryResult::AccessDenied);
    ASSERT_EQ(store.setValue(key, "Second", REG_SZ, text("b")), RegistryResult::Success);
    StoredValue own;
    ASSERT_EQ(store.value(key, "First", own), RegistryResult::Success); // its own changes show
    EXPECT_EQ(seenFromOutside(file, "Software\\Batch", "First"), std::nullopt);
    EXPECT_EQ(seenFromOutside(file, "Software\\Batch", "Before"), "1");

    ASSERT_EQ(store.setBatching(false), RegistryResult::Success);
    EXPECT_EQ(seenFromOutside(file, "Software\\Batch", "First"), "a");
    EXPECT_EQ(seenFromOutside(file, "Software\\Batch", "Second"), "b");
    KeyId found = 0;
    EXPECT_EQ(HiveStore(file, true).findKey(RootKeyId, "Software\\Batch\\Child\\Grandchild", found),
              RegistryResult::Success);
    // After the batch every change is again a transaction of its own.
    ASSERT_EQ(store.setValue(key, "After", REG_SZ, text("c")), RegistryResult::Success);
    EXPECT_EQ(seenFromOutside(file, "Software\\Batch", "After"), "c");
}

// Loading the options probes the hives inside one batch: the values read are the stored ones,
// no probe is left behind, and the hive is free for another writer afterwards.
TEST(ChangeBatch, loadingOptionsReadsTheStoredValuesAndLeavesTheHivesFree) {
    quillon::testing::TemporaryRegistry temporary;
    clsOptions saved;
    saved.LoadOptions();
    saved.TabSize = 7;
    saved.Columns = 2;
    ASSERT_TRUE(saved.SaveOptions());

    clsOptions loaded;
    ASSERT_TRUE(loaded.LoadOptions());
    EXPECT_EQ(loaded.TabSize, 7);
    EXPECT_EQ(loaded.Columns, 2);

    for (const char* hive : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"}) {
        const std::filesystem::path file = temporary.hiveFile(hive);
        if (!std::filesystem::exists(file))
            continue;
        // The probe's value was taken back.
        EXPECT_EQ(seenFromOutside(file, "SOFTWARE\\Tallowmere", "Testing"), std::nullopt) << hive;
        // No transaction is left open: another writer gets in at once.
        HiveStore outside(file, true);
        KeyId key = 0;
        EXPECT_EQ(outside.createKey(RootKeyId, "Software\\Other writer", key),
                  RegistryResult::Success)
            << hive;
    }
}

} // namespace

// The hive's log is kept for readers but emptied when the last connection closes, so opening a
// hive costs the same after a thousand runs as after one.
TEST(HiveStoreLog, logIsEmptiedWhenTheLastConnectionCloses) {
    quillon::testing::TemporaryRegistry temporary;
    const std::filesystem::path file = temporary.hiveFile("HKEY_CURRENT_USER");
    std::filesystem::path log = file;
    log += "-wal";
    for (int run = 0; run < 20; ++run) {
        HiveStore store(file, true);
        KeyId key = 0;
        ASSERT_EQ(store.createKey(RootKeyId, "Software\\Runs", key), RegistryResult::Success);
        ASSERT_EQ(store.setValue(key, "Run", REG_SZ, text(std::to_string(run))),
                  RegistryResult::Success);
        ASSERT_TRUE(std::filesystem::exists(log));
    }
    ASSERT_TRUE(std::filesystem::exists(log)) << "the log stays for readers of the hive";
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    EXPECT_EQ(seenFromOutside(file, "Software\\Runs", "Run"), "19");
}
