// quillon indent, run as the user runs it, on a module nested deeper than a line is wide.

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using quillon::testing::Outcome;

// Indents a generated module of 30 nested Ifs and measures the leading spaces of each printed
// line. Indices into the result follow the module's lines: 0 is the Sub, 1 to 30 the Ifs, 31 the
// assignment, 32 to 61 the End Ifs and 62 the End Sub.
TEST(CommandIndent, deepLevelsStopAtTwoThirdsOfAWideListingLine) {
    quillon::testing::TemporaryFolder folder("quillon-indent");
    const fs::path module = folder.path() / "Deep.bas";
    {
        std::ofstream out(module, std::ios::binary);
        out << "Sub Deep()\r\n";
        for (int level = 0; level < 30; ++level)
            out << "If a Then\r\n";
        out << "x = 1\r\n";
        for (int level = 0; level < 30; ++level)
            out << "End If\r\n";
        out << "End Sub\r\n";
    }
    const Outcome outcome = quillon::testing::runQuillon(
        {"indent", "--tab-size", "4", module.string()}, folder.path(), folder.path() / "registry");
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    std::istringstream lines(outcome.Out);
    std::vector<std::size_t> leads;
    for (std::string line; std::getline(lines, line);)
        leads.push_back(line.find_first_not_of(' '));
    ASSERT_EQ(leads.size(), 63u);
    EXPECT_EQ(leads[1], 4u);
    // Level 22 gives 22 * 4 = 88 spaces, which is the cap; the assignment at level 31 would
    // otherwise start at 124.
    EXPECT_EQ(leads[22], 88u);
    EXPECT_EQ(leads[31], 88u) << "deeper levels print at the cap";
    EXPECT_EQ(leads[35], 88u);
    EXPECT_EQ(leads[61], 4u) << "the levels were still counted";
    EXPECT_EQ(leads[62], 0u);
}
