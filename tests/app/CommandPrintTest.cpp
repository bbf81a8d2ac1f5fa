// quillon print against a print server of the test's own.

#include "CommandTestSupport.h"
#include "tests/support/CupsTestServer.h"

#include <gtest/gtest.h>

#include <regex>

using quillon::surface::testing::CupsTestServer;
using quillon::testing::Outcome;

namespace {

TEST(CommandPrint, namesTheJobAfterTheDocumentPassesOptionsAndTellsTheJobId) {
    CupsTestServer server;
    // An empty reason means the server is usable; otherwise the test is skipped, with the reason
    // shown.
    if (!server.unavailableReason().empty())
        GTEST_SKIP() << "no CUPS server for this test: " << server.unavailableReason();
    quillon::testing::TemporaryFolder folder("quillon-print");
    const std::string example = std::string(QUILLON_SOURCE_DIR) + "/examples/Example.xls";
    const Outcome outcome =
        quillon::testing::runQuillon({"print", example, "--pages", "1-2", "-o", "job-priority=80",
                                      "-o", "sides=two-sided-short-edge", "-q"},
                                     folder.path(), folder.path() / "registry");
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // The printer's name is followed by a job number of any length, as in "-12 (1 file(s))". The
    // receipt is expected even though -q was given.
    const std::regex receipt(std::string("^request id is ") + CupsTestServer::PdfPrinter +
                             "-[0-9]+ \\(1 file\\(s\\)\\)\n$");
    EXPECT_TRUE(std::regex_search(outcome.Out, receipt)) << outcome.Out;
    // The job must have arrived before its attributes are read, and without exactly one PDF the
    // checks below would mean nothing, so the test stops here.
    ASSERT_EQ(server.waitForPdfs(1).size(), 1u);
    // The job is named after the file alone, without its folders.
    EXPECT_EQ(server.lastJobAttribute("job-name"), "Example.xls");
    EXPECT_EQ(server.lastJobAttribute("job-priority"), "80");
    EXPECT_EQ(server.lastJobAttribute("sides"), "two-sided-short-edge");
}

} // namespace
