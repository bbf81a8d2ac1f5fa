#include "RegistryTestSupport.h"
#include "options/OptionTable.h"
#include "options/basRegistry.h"
#include "options/clsOptions.h"
#include "options/registry/HiveStore.h"
#include "options/registry/Registry.h"
#include "options/registry/Regtools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quillon;
using namespace quillon::options;
using namespace quillon::options::registry;

namespace {

using Snapshot = std::map<std::string, std::string>;

void snapshotKey(HiveStore& store, KeyId key, const std::string& path, Snapshot& out) {
    std::vector<StoredValue> values;
    store.values(key, values);
    for (const StoredValue& value : values)
        out[path + "|" + value.Name] =
            std::to_string(value.Type) + ":" + std::string(value.Data.begin(), value.Data.end());
    std::vector<StoredKey> subKeys;
    store.subKeys(key, subKeys);
    for (const StoredKey& sub : subKeys)
        snapshotKey(store, sub.Id, path + "\\" + sub.Name, out);
}

// Every value stored below the program key.
Snapshot storedOptions(KeyHandle hive) {
    HiveStore& store = *theRegistry().hive(hive);
    KeyId key = 0;
    Snapshot out;
    if (store.findKey(RootKeyId, ProgramKey, key) == RegistryResult::Success)
        snapshotKey(store, key, ProgramKey, out);
    return out;
}

// Options that differ from the defaults in every stored value.
clsOptions generation(int number) {
    clsOptions options;
    options.LoadOptions();
    const std::string tag = "generation " + std::to_string(number);
    options.Columns = number;
    options.TabSize = number + 1;
    options.PrintToc = number % 2 == 0;
    options.MarginTop = number / 4.0;
    options.Device = tag;
    options.ExportPath = tag;
    options.ComponentProcessingOrder = tag;
    options.CoverSheetFileName = tag;
    options.bmDirectory = tag;
    options.MainWindowTop = number * 10;
    options.ToolbarTop = number * 20;
    options.HeaderCodes(HeaderCodesKey).Left = tag;
    options.HeaderCodes(FooterCodesKey).Right = tag;
    for (const char* element : savedFontElements()) {
        options.Fonts(element).Name = tag;
        options.Fonts(element).Size = static_cast<std::int16_t>(8 + number);
    }
    return options;
}

TEST(Durability, aSaveKilledAtAnyMomentLeavesEachValueOldOrNew) {
    quillon::testing::TemporaryRegistry temporary;
    clsOptions oldOptions = generation(2);
    clsOptions newOptions = generation(3);
    // What each generation stores, measured by saving it.
    ASSERT_TRUE(newOptions.SaveOptions());
    const Snapshot newValues = storedOptions(HKEY_LOCAL_MACHINE);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(oldOptions.SaveOptions());
    const auto saveTime = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const Snapshot oldValues = storedOptions(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(oldValues.size(), newValues.size());
    ASSERT_GT(oldValues.size(), 100u);

    std::mt19937 random(20240601);
    // Kills spread over a little more than one save, however fast this build saves.
    std::uniform_int_distribution<long> delay(0, saveTime.count() * 3 / 2 + 1);
    constexpr int Kills = 20;
    int killedMidSave = 0;
    for (int round = 0; round < Kills; ++round) {
        theRegistry().closeAll();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(2);
            // Alternates, so whenever the kill comes one generation is being replaced by the
            // other.
            for (;;) {
                newOptions.SaveOptions();
                oldOptions.SaveOptions();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";

        ASSERT_EQ(theRegistry().hive(HKEY_LOCAL_MACHINE)->integrityCheck(), "ok")
            << "round " << round;
        const Snapshot now = storedOptions(HKEY_LOCAL_MACHINE);
        ASSERT_EQ(now.size(), oldValues.size()) << "round " << round;
        int fromOld = 0;
        for (const auto& [name, value] : now) {
            const bool isOld = oldValues.at(name) == value;
            ASSERT_TRUE(isOld || newValues.at(name) == value)
                << name << " holds '" << value << "' in round " << round;
            fromOld += isOld ? 1 : 0;
        }
        killedMidSave += fromOld != 0 && fromOld != static_cast<int>(now.size()) ? 1 : 0;
    }
    // The kills did land inside saves, not only between them.
    EXPECT_GT(killedMidSave, 0);

    clsOptions loaded;
    EXPECT_TRUE(loaded.LoadOptions());
    EXPECT_TRUE(loaded.Columns == 2 || loaded.Columns == 3);
}

// Writes distinct values for a while; returns how many, or -1 when a write failed.
int writeFor(const std::string& prefix, std::chrono::milliseconds duration) {
    Regtools& tools = regtools();
    const auto end = std::chrono::steady_clock::now() + duration;
    int written = 0;
    for (; std::chrono::steady_clock::now() < end; ++written) {
        // Both writers create the same keys as they go.
        const std::string key = "Software\\Parallel\\Batch " + std::to_string(written / 50);
        if (!tools.UpdateKey("HKEY_CURRENT_USER", key, prefix + std::to_string(written),
                             std::to_string(written)))
            return -1;
    }
    return written;
}

TEST(Durability, twoProcessesWritingAtOnceLoseNothing) {
    quillon::testing::TemporaryRegistry temporary;
    theRegistry().closeAll();
    std::vector<pid_t> children;
    std::vector<int> counts;
    std::vector<int> pipes;
    for (const char* prefix : {"first ", "second "}) {
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            const int written = writeFor(prefix, std::chrono::milliseconds(1500));
            const bool sent = ::write(channel[1], &written, sizeof written) == sizeof written;
            ::_exit(sent ? 0 : 1);
        }
        ::close(channel[1]);
        children.push_back(child);
        pipes.push_back(channel[0]);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        int written = -2;
        EXPECT_EQ(::read(pipes[i], &written, sizeof written), static_cast<ssize_t>(sizeof written));
        ::close(pipes[i]);
        int status = 0;
        ::waitpid(children[i], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        counts.push_back(written);
    }

    ASSERT_EQ(theRegistry().hive(HKEY_CURRENT_USER)->integrityCheck(), "ok");
    const char* prefixes[] = {"first ", "second "};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        ASSERT_GT(counts[i], 50) << prefixes[i] << "writer failed or hardly ran";
        for (int n = 0; n < counts[i]; ++n) {
            const std::string key = "Software\\Parallel\\Batch " + std::to_string(n / 50);
            ASSERT_EQ(quillon::testing::storedText("HKEY_CURRENT_USER", key,
                                                   prefixes[i] + std::to_string(n)),
                      std::to_string(n));
        }
    }
}

} // namespace
