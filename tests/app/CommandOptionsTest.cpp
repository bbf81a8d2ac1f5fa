// The options and registry commands, run as the user runs them.

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using quillon::testing::Outcome;
using quillon::testing::readFile;

namespace {

// The registry folder is a member of its own, not fixed in run, so that a test can point later
// runs at another set of hives.
class CommandOptionsTest : public ::testing::Test {
protected:
    // Runs quillon with the hives in the registry folder.
    Outcome run(const std::vector<std::string>& args) {
        return quillon::testing::runQuillon(args, folder, registry);
    }

    quillon::testing::TemporaryFolder temporary{"quillon-cli"};
    fs::path folder = temporary.path();
    fs::path registry = folder / "registry";
};

TEST_F(CommandOptionsTest, setsAndGetsByRegistryNameAndRefusesWhatSavingWouldChange) {
    EXPECT_EQ(run({"options", "set", "Columns", "3"}).ExitCode, 0);
    // Reading back under another spelling shows that names match without regard to case; below,
    // Margins\Top and MarginTop reach the same option.
    EXPECT_EQ(run({"options", "get", "columns"}).Out, "3\n");
    EXPECT_EQ(run({"options", "set", "Margins\\Top", "0.75"}).ExitCode, 0);
    EXPECT_EQ(run({"options", "get", "MarginTop"}).Out, "0.75\n");
    // A truth value is accepted as a word but reads back as a number, false as 0.
    EXPECT_EQ(run({"options", "set", "PrintTOC", "false"}).ExitCode, 0);
    EXPECT_EQ(run({"options", "get", "PrintToc"}).Out, "0\n");

    const Outcome refused = run({"options", "set", "Columns", "7"});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_NE(refused.Err.find("7 is not a valid value for Columns"), std::string::npos)
        << refused.Err;
    // The refused 7 must leave the earlier 3 in place.
    EXPECT_EQ(run({"options", "get", "Columns"}).Out, "3\n");

    // Bad values, an unknown name, a missing name and an unknown subcommand all end with the same
    // status 2.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"options", "set", "Fonts\\TOC\\Size", "72"},
          {"options", "set", "Margins\\Top", "wide"},
          {"options", "set", "Print Connections", "yes"},
          {"options", "set", "No Such Option", "1"},
          {"options", "get"},
          {"options", "frobnicate"}}) {
        EXPECT_EQ(run(bad).ExitCode, 2) << bad.back();
    }
}

// A damaged machine-wide hive (writable here: the test's hives share one folder) is told once
// with its path; the options are not read, and not written to the user's hive instead.
TEST_F(CommandOptionsTest, aDamagedHiveIsToldOnceAndNotReplaced) {
    // Writing an option first puts the hives on disk, so that there is a file to damage.
    ASSERT_EQ(run({"options", "set", "Columns", "3"}).ExitCode, 0);
    const fs::path machine = registry / "HKEY_LOCAL_MACHINE.db";
    {
        // Opening for both reading and writing keeps the existing file, so the 33 bytes replace
        // only its start, where SQLite expects its header. The block closes the file before
        // quillon runs.
        std::fstream file(machine, std::ios::in | std::ios::out | std::ios::binary);
        file.write("this is no database, not any more", 33);
    }
    // A write-ahead log left behind could give SQLite the old pages back and hide the damage.
    // Removing a file that does not exist is no error here.
    fs::remove(machine.string() + "-wal");
    fs::remove(machine.string() + "-shm");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"options", "get", "Columns"},
          {"options", "set", "Columns", "2"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.ExitCode, 1) << args[1];
        const std::string told = "The settings file " + machine.string() + " is damaged";
        const std::size_t first = outcome.Err.find(told);
        EXPECT_NE(first, std::string::npos) << outcome.Err;
        // Looking again from one past the first match proves the message is not repeated. If there
        // was no first match, the sum wraps to 0 and the search simply covers the whole text.
        EXPECT_EQ(outcome.Err.find(told, first + 1), std::string::npos) << outcome.Err;
    }
    EXPECT_FALSE(fs::exists(registry / "HKEY_CURRENT_USER.db"));
}

TEST_F(CommandOptionsTest, settingsThatCannotBeWrittenAreToldOncePerCommand) {
    // A plain file in the middle of the registry path makes the folder impossible to create,
    // whatever rights the test runs with.
    std::ofstream(folder / "not-a-folder") << "blocks a folder of that name";
    const Outcome outcome = quillon::testing::runQuillon({"options", "get", "Columns"}, folder,
                                                         folder / "not-a-folder" / "registry");
    // Even a command that only reads an option fails when the hives cannot be set up.
    EXPECT_EQ(outcome.ExitCode, 1);
    const std::size_t first = outcome.Err.find("Failure to update registry");
    EXPECT_NE(first, std::string::npos) << outcome.Err;
    EXPECT_EQ(outcome.Err.find("Failure to update registry", first + 1), std::string::npos)
        << outcome.Err;
}

TEST_F(CommandOptionsTest, listsEveryStoredValueAndResetsThemToTheirDefaults) {
    ASSERT_EQ(run({"options", "set", "Fonts\\TOC\\Size", "12"}).ExitCode, 0);
    ASSERT_EQ(run({"options", "set", "Trace", "1"}).ExitCode, 0);
    const Outcome list = run({"options", "list"});
    EXPECT_EQ(list.ExitCode, 0);
    // Columns was not set here, so the list must also show values still at their defaults. The
    // line end in each piece stops "Columns = 1" from matching a longer number.
    for (const char* line :
         {"Columns = 1\n", "Fonts\\TOC\\Size = 12\n", "Header Codes\\Left = {Component Name}\n",
          "Main Window\\Top = 50\n", "Trace = 1\n"})
        EXPECT_NE(list.Out.find(line), std::string::npos) << line;

    EXPECT_EQ(run({"options", "reset"}).ExitCode, 0);
    // The 12 set above has gone back to the default of 8.
    EXPECT_EQ(run({"options", "get", "Fonts\\TOC\\Size"}).Out, "8\n");
    EXPECT_EQ(run({"options", "get", "Trace"}).Out, "1\n");
}

TEST_F(CommandOptionsTest, exportedSettingsImportElsewhereAndABadFileChangesNothing) {
    ASSERT_EQ(run({"options", "set", "Columns", "4"}).ExitCode, 0);
    const Outcome exported = run({"registry", "export"});
    ASSERT_EQ(exported.ExitCode, 0);
    EXPECT_EQ(exported.Out.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);
    // Binary mode writes the carriage returns of the export exactly as they came.
    std::ofstream(folder / "settings.reg", std::ios::binary) << exported.Out;

    // Later runs use a new, empty registry. Columns first reads as its default 1 there, so the 4
    // seen afterwards can only come from the import.
    registry = folder / "elsewhere";
    EXPECT_EQ(run({"options", "get", "Columns"}).Out, "1\n");
    const Outcome imported = run({"registry", "import", (folder / "settings.reg").string()});
    EXPECT_EQ(imported.ExitCode, 0) << imported.Err;
    EXPECT_EQ(run({"options", "get", "Columns"}).Out, "4\n");

    std::ofstream(folder / "bad.reg") << "Windows Registry Editor Version 5.00\n\n"
                                         "[HKEY_LOCAL_MACHINE\\Software\\Tallowmere\\Quillon]\n"
                                         "\"Columns\"=\"2\"\n"
                                         "\"Tab Size\"=dword:nine\n";
    const Outcome bad = run({"registry", "import", (folder / "bad.reg").string()});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("bad.reg:5: dword:"), std::string::npos) << bad.Err;
    EXPECT_EQ(run({"options", "get", "Columns"}).Out, "4\n");

    // An unknown root key is a mistake in the command line and gives 2; a known root without the
    // named key gives 1.
    EXPECT_EQ(run({"registry", "export", "HKEY_NOWHERE"}).ExitCode, 2);
    EXPECT_EQ(run({"registry", "export", "HKEY_CURRENT_USER", "Software\\Missing"}).ExitCode, 1);
}

} // namespace
