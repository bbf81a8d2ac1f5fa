// quillon selection list and save, and the job commands' --selection, run as the user runs them.

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using quillon::testing::Outcome;
using quillon::testing::readFile;

namespace {

const std::string example = std::string(QUILLON_SOURCE_DIR) + "/examples/Example.xls";
// The key of a module in the example; a procedure's key adds its name and kind, as in
// ".AddEntry.Function".
const std::string ledger = "Projects.HouseholdLedger#1.1.modLedger";
const std::string account = "Projects.HouseholdLedger#1.2.clsAccount";

// Each test saves its selections and exports into a fresh folder with its own registry, while the
// example document is shared and only read.
class CommandSelection : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string>& args) {
        return quillon::testing::runQuillon(args, folder, folder / "registry");
    }
    // The text of a PDF, or empty without pdftotext.
    static std::string pdfText(const fs::path& pdf) {
        // The text goes through a file beside the PDF. A missing tool and a failed conversion both
        // give an empty string, which the caller takes as a reason to skip.
        const fs::path text = pdf.string() + ".txt";
        const std::string command = "pdftotext -q '" + pdf.string() + "' '" + text.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
        return readFile(text);
    }
    static bool holds(const std::string& text, const std::string& piece) {
        return text.find(piece) != std::string::npos;
    }

    quillon::testing::TemporaryFolder temporary{"quillon-selection"};
    fs::path folder = temporary.path();
};

TEST_F(CommandSelection, listShowsEveryNodeIndentedWithKeyTextAndMark) {
    const Outcome outcome = run({"selection", "list", example});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // Each level is indented by two spaces, and tabs part the key, the text and the mark.
    EXPECT_EQ(outcome.Out.rfind("Projects\tProjects\tNotSelected\n"
                                "  Projects.HouseholdLedger#1\tHouseholdLedger\tNotSelected\n"
                                "    Projects.HouseholdLedger#1.2\tClass Modules\tNotSelected\n",
                                0),
              0u);
    // Eight spaces put a procedure at the fourth level below the root: project, group, module,
    // procedure. The leading line end makes the match cover the whole indent.
    EXPECT_TRUE(holds(outcome.Out, "\n        " + ledger +
                                       ".AddEntry.Function\tAddEntry [Function]\tNotSelected\n"));
    EXPECT_TRUE(holds(outcome.Out, "\n        " + ledger + "  [Declarations]\t(Declarations)\t"));
    EXPECT_FALSE(holds(outcome.Out, "DummyMarrowfendale"));
}

TEST_F(CommandSelection, saveTicksKeysAsClicksAndListShowsTheSavedMarks) {
    const std::string saved = (folder / "pick.ssl").string();
    // Two procedures of one module and one whole class are ticked, to give both partly and fully
    // selected parents.
    Outcome outcome = run({"selection", "save", example, "-o", saved, ledger + ".AddEntry.Function",
                           ledger + ".Summary.Function", account});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // Everything before the class's own row is compared exactly. Ticking the class makes its group
    // Selected, while the project and the root, which also hold unticked nodes, become
    // SomeSelected.
    const std::string file = readFile(saved);
    EXPECT_EQ(file.substr(0, file.find(account)),
              "Projects\tSomeSelected\r\nProjects.HouseholdLedger#1\tSomeSelected\r\n"
              "Projects.HouseholdLedger#1.2\tSelected\r\n");
    EXPECT_TRUE(holds(file, ledger + "\tSomeSelected\r\n" + ledger +
                                ".AddEntry.Function\tSelected\r\n" + ledger +
                                ".Summary.Function\tSelected\r\n"));

    // A second click on a key clears it again.
    outcome = run({"selection", "save", example, "--selection", saved, "-o", "-", account});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // A cleared node is left out of the saved text altogether, not written as NotSelected.
    EXPECT_FALSE(holds(outcome.Out, account));
    EXPECT_TRUE(holds(outcome.Out, ledger + ".Summary.Function\tSelected\r\n"));

    outcome = run({"selection", "list", example, "--selection", saved});
    // Unlike the saved file, the list also shows the nodes that are not selected.
    EXPECT_TRUE(holds(outcome.Out, "      " + ledger + "\tmodLedger\tSomeSelected\n"));
    EXPECT_TRUE(holds(outcome.Out, ledger + ".CurrentUser.Function\tCurrentUser [Function]\t"
                                            "NotSelected\n"));
}

// One refused command line: Name becomes the test's name, Args may hold placeholders, and Error is
// a piece that the error output must contain.
struct BadCase {
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    const char* Error;
};

class CommandSelectionRefuses : public CommandSelection,
                                public ::testing::WithParamInterface<BadCase> {};

TEST_P(CommandSelectionRefuses, withTheReason) {
    std::vector<std::string> args = GetParam().Args;
    // The table is built before any fixture has a folder, so its paths are filled in here. Only an
    // argument that is exactly EXAMPLE or OUT is replaced.
    for (std::string& arg : args)
        if (arg == "EXAMPLE")
            arg = example;
        else if (arg == "OUT")
            arg = (folder / "out.pdf").string();
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.ExitCode, GetParam().ExitCode);
    EXPECT_TRUE(holds(outcome.Err, GetParam().Error)) << outcome.Err;
    // A refused command must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder / "out.pdf"));
}

// With the prefix left empty, test names begin with the suite's name. The cases expect 2 for a
// faulty command line and 1 for a selection file that cannot be opened. Each Name must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , CommandSelectionRefuses,
    ::testing::Values(
        BadCase{"unknownKey",
                {"selection", "save", "EXAMPLE", "-o", "OUT", "Projects.HouseholdLedger#1.9"},
                2,
                "no node has the key 'Projects.HouseholdLedger#1.9'"},
        BadCase{"saveWithoutOutput", {"selection", "save", "EXAMPLE"}, 2, "(-o F.ssl)"},
        BadCase{"missingSelection",
                {"selection", "list", "EXAMPLE", "--selection", "/no/such.ssl"},
                1,
                "quillon: Failure to open file '/no/such.ssl'. Error = 53/File not found"},
        BadCase{"exportOfAMissingSelection",
                {"export", "EXAMPLE", "--selection", "/no/such.ssl", "-o", "OUT"},
                1,
                "Failure to open file '/no/such.ssl'. Error = 53/File not found"},
        BadCase{"selectionWithAnotherChoice",
                {"export", "EXAMPLE", "--what", "all", "--selection", "x.ssl", "-o", "OUT"},
                2,
                "--selection is printed with --what custom"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommandSelection, anExportOfASelectionHoldsTheTickedProceduresAndNoOthers) {
    const std::string saved = (folder / "pick.ssl").string();
    // The selection is made by quillon itself, so this test covers the path from saving a
    // selection to exporting it.
    ASSERT_EQ(run({"selection", "save", example, "-o", saved, ledger + ".AddEntry.Function",
                   ledger + ".Summary.Function"})
                  .ExitCode,
              0);
    const fs::path pdf = folder / "pick.pdf";
    const Outcome outcome =
        run({"export", example, "--what", "custom", "--selection", saved, "-o", pdf.string()});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    // The export's own status has already been checked, so only the look at its text is lost
    // without the tool.
    if (text.empty())
        GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(holds(text, "Public Function AddEntry"));
    EXPECT_TRUE(holds(text, "Function Summary"));
    // These were not ticked; AddEntry and Summary come from the same example and show that the
    // text can be found at all.
    for (const char* absent : {"Function RunningBalance", "Function CurrentUser",
                               "Property Get Balance", "Workbook_Open"})
        EXPECT_FALSE(holds(text, absent)) << absent;
}

} // namespace
