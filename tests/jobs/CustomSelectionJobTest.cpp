// Jobs of the print-what choice "Custom Selection": what is ticked in the selection window, and
// nothing else, is printed, member by member.
#include "JobTestSupport.h"

#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "options/clsOptions.h"
#include "selection/frmVBECustomSelection.h"
#include "tests/jobs/ListingLines.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;
using ::testing::ElementsAre;

class CustomSelectionJob : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        selectionWindow.setSavesOptionsOnUnload(false);
        host::runState().CustomSelectionWindow = &selectionWindow;
    }
    void TearDown() override {
        host::runState().CustomSelectionWindow = nullptr;
        selectionWindow.unload();
        JobTest::TearDown();
    }

    void restore(const std::string& content) {
        ASSERT_TRUE(selectionWindow.RestoreSelection(folder.write("job.ssl", content)));
    }
    // Component and member of each entry of the contents, in order.
    std::vector<std::string> contents() {
        std::vector<std::string> entries;
        for (const std::string& entry : host::runState().TocEntries) {
            const std::size_t first = entry.find('\t');
            const std::size_t third = entry.find('\t', entry.find('\t', first + 1) + 1);
            entries.push_back(entry.substr(first + 1, third - first - 1));
        }
        return entries;
    }
    // The lines of the procedure index's pages.
    std::vector<std::string> indexLines() {
        std::vector<std::string> index;
        bool inside = false;
        for (int page = 1; page <= pageCount(); ++page) {
            const std::vector<std::string> body = lines(page);
            if (!body.empty() && body.front().rfind("Procedure Index for", 0) == 0)
                inside = true;
            else if (!body.empty() && body.front() == "Table of Contents")
                inside = false;
            if (inside)
                index.insert(index.end(), body.begin(), body.end());
        }
        return index;
    }

    selection::frmVBECustomSelection selectionWindow;
    TemporaryFolder folder;
};

TEST_F(CustomSelectionJob, printsTwoTickedProceduresAndAWholeModuleOfACorpusDocument) {
    if (std::string(QUILLON_CORPUS_DIR).empty())
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    host::providers::LoadedHost loaded = host::providers::loadDocuments(
        {std::string(QUILLON_CORPUS_DIR) + "/VBA-JSON - Specs.xlsm"});
    ASSERT_TRUE(loaded.Errors.empty());
    host::runState().HostVBE = loaded.VBE;
    restore("Projects\tSomeSelected\r\n"
            "Projects.VBAProject#1\tSomeSelected\r\n"
            "Projects.VBAProject#1.1\tSomeSelected\r\n"
            "Projects.VBAProject#1.1.InlineRunner\tSomeSelected\r\n"
            "Projects.VBAProject#1.1.InlineRunner.RunSuite.Sub\tSelected\r\n"
            "Projects.VBAProject#1.1.InlineRunner.SummaryMessage.Function\tSelected\r\n"
            "Projects.VBAProject#1.2\tSomeSelected\r\n"
            "Projects.VBAProject#1.2.SpecSuite\tSelected\r\n"
            "Projects.VBAProject#1.2.SpecSuite  [Declarations]\tSelected\r\n"
            "Projects.VBAProject#1.2.SpecSuite.It.Function\tSelected\r\n");

    preview(PrintWhatCode::CustomSelection);
    ASSERT_EQ(window().LastJobOutcome(), jobs::JobOutcome::Completed);
    EXPECT_TRUE(reports.empty());
    // The class's folder comes first ("Class Modules" before "Modules"); the component's own
    // mark prints every member of SpecSuite, its declarations included.
    EXPECT_THAT(contents(),
                ElementsAre("SpecSuite\tSpecsCol", "SpecSuite\tSpecsCol", "SpecSuite\tIt",
                            "SpecSuite\tBeforeEach", "SpecSuite\tExecuteBeforeEach",
                            "InlineRunner\tRunSuite", "InlineRunner\tSummaryMessage"));
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Private pSpecsCol As Collection"));
    EXPECT_TRUE(hasLine(all, "Public Sub RunSuite(Specs As SpecSuite"));
    EXPECT_TRUE(hasLine(all, "Private Function SummaryMessage("));
    EXPECT_FALSE(hasLine(all, "Public Sub RunSuites("));
    EXPECT_FALSE(hasLine(all, "Private Function FailureMessage("));
    EXPECT_FALSE(hasLine(all, "' InlineRunner v1.4.0"));
    EXPECT_FALSE(hasLine(all, "JsonConverter"));

    const std::vector<std::string> index = indexLines();
    EXPECT_TRUE(hasLine(index, "RunSuite "));
    EXPECT_TRUE(hasLine(index, "SummaryMessage "));
    EXPECT_TRUE(hasLine(index, "ExecuteBeforeEach "));
    EXPECT_FALSE(hasLine(index, "RunSuites "));
    EXPECT_FALSE(hasLine(index, "FailureMessage "));
}

class CustomSelectionRules : public CustomSelectionJob {
protected:
    void SetUp() override {
        CustomSelectionJob::SetUp();
        auto project = addProject("Ledger");
        project->addComponent("modA", 1, moduleText({"First", "Second"}, "Private m_a As Long"));
        project->addComponent("modB", 1, moduleText({"Third"}, "Private m_b As Long"));
        selectionWindow.LoadCustomSelectionTreeview();
    }
    void click(const std::string& key) {
        selectionWindow.trwCustomSelection_NodeClick(
            *selectionWindow.trwCustomSelection().find(key));
    }
};

TEST_F(CustomSelectionRules, aComponentTickedUnexpandedPrintsWhole) {
    click("Projects.Ledger#1.1");
    preview(PrintWhatCode::CustomSelection);
    const std::vector<std::string> all = allLines();
    for (const char* line : {"Private m_a As Long", "Public Sub First()", "Public Sub Second()",
                             "Private m_b As Long", "Public Sub Third()"})
        EXPECT_TRUE(hasLine(all, line)) << line;
}

TEST_F(CustomSelectionRules, aTickedComponentExpandedAfterwardsLeavesItsDeclarationsOut) {
    click("Projects.Ledger#1.1");
    selectionWindow.trwCustomSelection_Expand(
        *selectionWindow.trwCustomSelection().find("Projects.Ledger#1.1.modA"));
    preview(PrintWhatCode::CustomSelection);
    const std::vector<std::string> all = allLines();
    EXPECT_FALSE(hasLine(all, "Private m_a As Long"));
    EXPECT_TRUE(hasLine(all, "Public Sub First()"));
    EXPECT_TRUE(hasLine(all, "Private m_b As Long"));
}

TEST_F(CustomSelectionRules, nothingTickedIsRefused) {
    preview(PrintWhatCode::CustomSelection);
    EXPECT_EQ(window().LastJobOutcome(), jobs::JobOutcome::Refused);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().substr(0, 40), "There are no nodes selected to process.\r");
}

} // namespace
} // namespace quillon::testing
