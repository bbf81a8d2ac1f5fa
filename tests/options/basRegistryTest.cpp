#include "options/basRegistry.h"

#include "RegistryTestSupport.h"
#include "options/clsOptions.h"
#include "options/registry/Registry.h"
#include "options/registry/Regtools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using namespace quillon::options;
using quillon::testing::storedText;
using quillon::testing::TemporaryRegistry;

namespace fs = std::filesystem;

namespace {

TEST(StringToBoolean, acceptsExactlyThreeSpellingsOfTrue) {
    for (const char* text : {"-1", "1", "True"})
        EXPECT_TRUE(StringToBoolean(text)) << text;
    for (const char* text : {"true", "TRUE", "yes", "2", "0", "", " 1", "False"})
        EXPECT_FALSE(StringToBoolean(text)) << text;
    EXPECT_EQ(BooleanToString(true), "1");
    EXPECT_EQ(BooleanToString(false), "0");
}

TEST(ReadOption, writesOneTraceLinePerValueReadAndWritten) {
    TemporaryRegistry temporary;
    temporary.makeSystemHiveUnwritable();
    temporary.startTrace();

    EXPECT_EQ(toText(ReadOption(ProgramKey, "Columns", std::int32_t{1})), "1");
    EXPECT_TRUE(SaveOption(ProgramKey, "Columns", std::int32_t{3}));
    EXPECT_TRUE(SaveOption(ProgramKey, "Toolbar Visible", true));
    EXPECT_EQ(toText(ReadOption(ProgramKey, "Columns", std::int32_t{1})), "3");
    EXPECT_EQ(ReadOption(ProgramKey, "Toolbar Visible", false), OptionValue(true));

    EXPECT_EQ(
        temporary.traceLines(),
        (std::vector<std::string>{
            "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\) . "
            "Result = 2",
            "ReadOption('HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon\\', 'Columns', '') "
            "Failed. "
            "Default '1 ' assumed",
            "SaveOption('Software\\Tallowmere\\Quillon\\', 'Columns', '3') OK",
            "SaveOption('Software\\Tallowmere\\Quillon\\', 'Toolbar Visible', 'True') OK",
            "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\) . "
            "Result = 0",
            "   GetKeyValue(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\,Columns) . Returns "
            "'3'",
            "ReadOption('HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon\\', 'Columns', '3') OK",
            "GetKeyValue: RegOpenKeyEx(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\) . "
            "Result = 0",
            "   GetKeyValue(HKEY_CURRENT_USER, Software\\Tallowmere\\Quillon\\,Toolbar Visible) . "
            "Returns '1'",
            "ReadOption('HKEY_CURRENT_USER\\Software\\Tallowmere\\Quillon\\', 'Toolbar Visible', "
            "'True') OK",
        }));
    EXPECT_EQ(storedText("HKEY_CURRENT_USER", ProgramKey, "Toolbar Visible"), "1");
}

TEST(ReadOption, findsKeysWrittenWithDoubledBackslashes) {
    TemporaryRegistry temporary;
    ASSERT_TRUE(SaveOption(std::string(ProgramKey) + "Margins", "Top", 0.75));
    EXPECT_EQ(toText(ReadOption(std::string(ProgramKey) + "\\Margins", "Top", 0.5)), "0.75");
}

TEST(ReadOption, withoutTracingWritesNoLog) {
    TemporaryRegistry temporary;
    EXPECT_EQ(toText(ReadOption(ProgramKey, "Columns", std::int32_t{1})), "1");
    EXPECT_FALSE(fs::exists(temporary.folder() / "Quillon.log"));
}

TEST(SelectRegistryRoot, prefersTheMachineHiveAndLeavesNoTestValue) {
    TemporaryRegistry temporary;
    SelectRegistryRoot();
    EXPECT_EQ(RegistryHive(), "HKEY_LOCAL_MACHINE");
    EXPECT_TRUE(registry::regtools().CheckRegistryKey(registry::HKEY_LOCAL_MACHINE,
                                                      "SOFTWARE\\Tallowmere"));
    EXPECT_EQ(storedText("HKEY_LOCAL_MACHINE", "SOFTWARE\\Tallowmere", "Testing"), "<missing>");
}

TEST(SelectRegistryRoot, withOnlyTheUserHiveWritableEverythingGoesThere) {
    TemporaryRegistry temporary;
    temporary.makeSystemHiveUnwritable();
    clsOptions saved;
    ASSERT_TRUE(saved.LoadOptions());
    saved.Columns = 4;
    saved.Fonts("TOC").Size = 12;
    ASSERT_TRUE(saved.SaveOptions());
    EXPECT_EQ(RegistryHive(), "HKEY_CURRENT_USER");
    EXPECT_EQ(storedText("HKEY_CURRENT_USER", ProgramKey, "Columns"), "4");
    EXPECT_EQ(storedText("HKEY_CURRENT_USER", "SOFTWARE\\Tallowmere", "Testing"), "<missing>");
    EXPECT_FALSE(fs::exists(temporary.hiveFile("HKEY_LOCAL_MACHINE")));

    clsOptions loaded;
    ASSERT_TRUE(loaded.LoadOptions());
    EXPECT_EQ(loaded.Columns, 4);
    EXPECT_EQ(loaded.Fonts("TOC").Size, 12);
    EXPECT_TRUE(temporary.ui().shownMessages().empty());
}

TEST(SelectRegistryRoot, withNoWritableHiveSaysSoOnEveryAccess) {
    TemporaryRegistry temporary;
    temporary.makeSystemHiveUnwritable();
    temporary.moveAllHives(temporary.folder() / "not-a-folder" / "user");
    temporary.startTrace();

    EXPECT_FALSE(SaveOption(ProgramKey, "Columns", std::int32_t{2}));
    EXPECT_EQ(toText(ReadOption(ProgramKey, "Columns", std::int32_t{1})), "1");
    EXPECT_EQ(RegistryHive(), "HKEY_LOCAL_MACHINE");

    const auto& shown = temporary.ui().shownMessages();
    ASSERT_EQ(shown.size(), 2u);
    for (const platform::MessageBoxRequest& message : shown) {
        EXPECT_EQ(message.Text, "Failure to update registry");
        EXPECT_EQ(message.Title, "Quillon");
        EXPECT_EQ(message.Icon, platform::MessageIcon::Critical);
    }
    const std::vector<std::string> trace = temporary.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(),
              "SaveOption('Software\\Tallowmere\\Quillon\\', 'Columns', '2') Failed");
}

// Runs a check as a user who may not write the system folder: as root, in a child process that
// has become "nobody"; otherwise here, with the folder made read-only. Returns the failures.
int runUnprivileged(const std::function<int()>& check) {
    if (::geteuid() != 0)
        return check();
    registry::theRegistry().closeAll();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t nogroup = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "unprivileged check failed: %s\n", message.c_str());
    return 1;
}

TEST(SelectRegistryRoot, aUserWhoCannotWriteTheSystemFolderSavesToTheUserHive) {
    TemporaryRegistry temporary;
    const fs::path system = temporary.folder() / "system";
    const fs::path user = temporary.folder() / "user";
    temporary.moveSystemHives(system);
    temporary.moveAllHives(user);
    // The system hive holds a value written by someone who may write it.
    ASSERT_TRUE(SaveOption(ProgramKey, "Columns", std::int32_t{4}));
    ASSERT_EQ(RegistryHive(), "HKEY_LOCAL_MACHINE");
    registry::theRegistry().closeAll();
    fs::create_directories(user);
    ::chmod(temporary.folder().c_str(), 0755);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(user.c_str(), 65534, 65534), 0);
    } else {
        for (const auto& entry : fs::directory_iterator(system))
            ::chmod(entry.path().c_str(), 0444);
        ::chmod(system.c_str(), 0555);
    }

    std::ofstream(temporary.folder() / "not-a-folder") << "blocks a folder of that name";
    const int failures = runUnprivileged([&] {
        int failed = 0;
        clsOptions options;
        if (!options.LoadOptions())
            failed += failure("load");
        if (RegistryHive() != "HKEY_CURRENT_USER")
            failed += failure("hive in use is " + RegistryHive());
        if (options.Columns != 1)
            failed += failure("the user hive should give the default columns");
        options.Columns = 3;
        if (!options.SaveOptions())
            failed += failure("save");
        if (storedText("HKEY_CURRENT_USER", ProgramKey, "Columns") != "3")
            failed += failure("user hive value");
        // The system hive stays readable, and unchanged.
        if (storedText("HKEY_LOCAL_MACHINE", ProgramKey, "Columns") != "4")
            failed += failure("system hive value");
        // With no hive writable, reads come from the system hive.
        setenv("QUILLON_REGISTRY_DIR", (temporary.folder() / "not-a-folder" / "user").c_str(), 1);
        if (toText(ReadOption(ProgramKey, "Columns", std::int32_t{1})) != "4")
            failed += failure("read from the system hive when nothing is writable");
        return failed;
    });
    if (::geteuid() != 0)
        ::chmod(system.c_str(), 0755);
    EXPECT_EQ(failures, 0);
}

// The hive's file made unreadable as a database: its header overwritten, its log gone.
void damage(const fs::path& hive) {
    registry::theRegistry().closeAll();
    {
        std::fstream file(hive, std::ios::in | std::ios::out | std::ios::binary);
        file.write("this is no database, not any more", 33);
    }
    fs::remove(hive.string() + "-wal");
    fs::remove(hive.string() + "-shm");
}

std::vector<std::string> messageTexts(platform::HeadlessUserInterface& ui) {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& message : ui.shownMessages())
        texts.push_back(message.Text);
    return texts;
}

// Hundreds of values read or written: the problem is told once for the whole load.
TEST(RegistryReportScope, tellsAProblemOnceWhileItLives) {
    TemporaryRegistry temporary;
    temporary.makeSystemHiveUnwritable();
    temporary.moveAllHives(temporary.folder() / "not-a-folder" / "user");
    std::ofstream(temporary.folder() / "not-a-folder") << "blocks a folder of that name";
    clsOptions options;
    options.LoadOptions();
    EXPECT_EQ(messageTexts(temporary.ui()), std::vector<std::string>{"Failure to update registry"});
    {
        const RegistryReportScope command;
        EXPECT_FALSE(RegistryProblemTold());
        options.LoadOptions();
        options.SaveOptions();
        EXPECT_TRUE(RegistryProblemTold());
    }
    EXPECT_EQ(messageTexts(temporary.ui()).size(), 2u) << "once more for the command";
}

// A damaged machine-wide hive that could be written is told with its path and stays the hive
// in use: nothing goes to the user's hive in its place.
TEST(SelectRegistryRoot, aDamagedMachineHiveIsToldAndNeverReplacedByTheUsers) {
    TemporaryRegistry temporary;
    ASSERT_TRUE(SaveOption(ProgramKey, "Columns", std::int32_t{4}));
    const fs::path machine = temporary.hiveFile("HKEY_LOCAL_MACHINE");
    damage(machine);
    clsOptions options;
    options.LoadOptions();
    EXPECT_EQ(RegistryHive(), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(options.Columns, 1);
    options.Columns = 2;
    EXPECT_FALSE(options.SaveOptions());
    const std::vector<std::string> told = messageTexts(temporary.ui());
    ASSERT_EQ(told.size(), 2u) << "once for the load, once for the save";
    EXPECT_EQ(told[0], told[1]);
    EXPECT_NE(told[0].find(machine.string() + " is damaged"), std::string::npos) << told[0];
    EXPECT_FALSE(fs::exists(temporary.hiveFile("HKEY_CURRENT_USER")));
}

TEST(SelectRegistryRoot, aDamagedUserHiveIsToldWithItsPath) {
    TemporaryRegistry temporary;
    temporary.makeSystemHiveUnwritable();
    ASSERT_TRUE(SaveOption(ProgramKey, "Columns", std::int32_t{3}));
    const fs::path user = temporary.hiveFile("HKEY_CURRENT_USER");
    damage(user);
    clsOptions options;
    options.LoadOptions();
    const std::vector<std::string> told = messageTexts(temporary.ui());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(user.string() + " is damaged"), std::string::npos) << told[0];
}

// A damaged machine-wide hive the user may not write was never theirs to use: their own hive
// serves, without a word about the other.
TEST(SelectRegistryRoot, aDamagedMachineHiveAUserCannotWriteLeavesTheUserHiveInUse) {
    TemporaryRegistry temporary;
    const fs::path system = temporary.folder() / "system";
    const fs::path user = temporary.folder() / "user";
    temporary.moveSystemHives(system);
    temporary.moveAllHives(user);
    ASSERT_TRUE(SaveOption(ProgramKey, "Columns", std::int32_t{4}));
    damage(temporary.hiveFile("HKEY_LOCAL_MACHINE"));
    fs::create_directories(user);
    ::chmod(temporary.folder().c_str(), 0755);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(user.c_str(), 65534, 65534), 0);
    } else {
        for (const auto& entry : fs::directory_iterator(system))
            ::chmod(entry.path().c_str(), 0444);
        ::chmod(system.c_str(), 0555);
    }
    const int failures = runUnprivileged([&] {
        int failed = 0;
        clsOptions options;
        options.Columns = 3;
        if (!options.SaveOptions())
            failed += failure("save");
        if (RegistryHive() != "HKEY_CURRENT_USER")
            failed += failure("hive in use is " + RegistryHive());
        if (!temporary.ui().shownMessages().empty())
            failed += failure("told: " + temporary.ui().shownMessages().front().Text);
        return failed;
    });
    if (::geteuid() != 0)
        ::chmod(system.c_str(), 0755);
    EXPECT_EQ(failures, 0);
}

} // namespace
