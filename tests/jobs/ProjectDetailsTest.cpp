// The project details page: line counts, references and the components by type.
#include "JobTestSupport.h"

#include <algorithm>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;

// The line holding every piece, in order; empty when there is none.
std::string lineWith(const std::vector<std::string>& lines,
                     const std::vector<std::string>& pieces) {
    for (const std::string& line : lines) {
        std::size_t at = 0;
        bool all = true;
        for (const std::string& piece : pieces) {
            at = line.find(piece, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += piece.size();
        }
        if (all)
            return line;
    }
    return {};
}

class ProjectDetails : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        project = addProject("Ledger", "/work/Ledger.xls");
        project->addComponent("ThisWorkbook", 100, "Option Explicit\r\n");
        project->addComponent("modLedger", 1, moduleText({"One", "Two"}));
        project->addComponent("clsAccount", 2, moduleText({"Three"}));
        project->addComponent("frmEntry", 3, moduleText({"Four"}));
        project->addComponent("modEmpty", 1, "");
        project->addUnreadableComponent("modLost", 1, "Device I/O error");
        project->addReference({"stdole", "  {00020430-0000-0000-C000-000000000046}  ", 2, 0,
                               "C:\\Windows\\stdole2.tlb", "OLE Automation", false, false,
                               host::model::vbext_rk_TypeLib});
        project->addReference({"", "", 1, 3, "", "", false, true, host::model::vbext_rk_Project});
    }

    std::shared_ptr<host::providers::MemoryProject> project;
};

TEST_F(ProjectDetails, pageListsLineCountsReferencesAndComponents) {
    preview(PrintWhatCode::ProjectDetails);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
    const std::vector<std::string> all = allLines();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "Project Information for 'Ledger'");
    const auto titles = std::vector<std::string>(all.begin() + 1, all.begin() + 5);
    EXPECT_EQ(titles, (std::vector<std::string>{"", "General", "", "Line Counts"}));

    EXPECT_NE(lineWith(all, {"Component Name", "Lines"}), "");
    EXPECT_NE(lineWith(all, {"ThisWorkbook", "1"}), "");
    EXPECT_NE(lineWith(all, {"modLedger", "9"}), "");
    EXPECT_NE(lineWith(all, {"modLost", "?"}), "");
    // A module without code is not counted.
    const auto counts = std::find(all.begin(), all.end(), "Line Counts");
    const auto properties = std::find(all.begin(), all.end(), "Properties");
    ASSERT_LT(counts, properties);
    EXPECT_EQ(lineWith({counts, properties}, {"modEmpty"}), "");
    EXPECT_NE(lineWith(all, {"Total Lines in the project", "20"}), "");

    EXPECT_NE(std::find(all.begin(), all.end(), "References and Objects"), all.end());
    EXPECT_NE(lineWith(all, {"Type", "TypeLib"}), "");
    EXPECT_NE(lineWith(all, {"Name", "stdole"}), "");
    EXPECT_NE(lineWith(all, {"Version", "2.0"}), "");
    EXPECT_NE(lineWith(all, {"Description", "OLE Automation"}), "");
    EXPECT_NE(lineWith(all, {"Full Path", "C:\\Windows\\stdole2.tlb"}), "");
    EXPECT_NE(lineWith(all, {"GUID", "{00020430-0000-0000-C000-000000000046}"}), "");
    // The broken reference of a project: no name to show.
    EXPECT_NE(lineWith(all, {"Type", "Project"}), "");
    EXPECT_NE(lineWith(all, {"Name", "Not known"}), "");
    EXPECT_NE(lineWith(all, {"Version", "1.3"}), "");

    // Components by type: modules, then classes; forms of type 3 and documents are not listed.
    const auto components = std::find(all.begin(), all.end(), "Components");
    ASSERT_NE(components, all.end());
    const std::vector<std::string> list(components + 1, all.end());
    EXPECT_NE(lineWith(list, {"TYP", "Name", "Path"}), "");
    EXPECT_NE(lineWith(list, {"BAS", "modLedger"}), "");
    EXPECT_NE(lineWith(list, {"BAS", "modEmpty"}), "");
    EXPECT_NE(lineWith(list, {"CLS", "clsAccount"}), "");
    EXPECT_LT(std::find(list.begin(), list.end(), lineWith(list, {"modLost"})),
              std::find(list.begin(), list.end(), lineWith(list, {"clsAccount"})));
    EXPECT_EQ(lineWith(list, {"frmEntry"}), "");
    EXPECT_EQ(lineWith(list, {"ThisWorkbook"}), "");

    // One rule under each reference.
    int rules = 0;
    for (const surface::PageItem& item : document().page(1).items())
        rules += std::holds_alternative<surface::LineItem>(item) ? 1 : 0;
    EXPECT_GE(rules, 2);
    EXPECT_EQ(bandText(1, surface::RunRole::Header), "Project Information|");
}

TEST_F(ProjectDetails, lockedProjectPrintsOnlyItsTitle) {
    auto locked = vbe->addProject({"Secret", "", "/work/Secret.xls", host::model::vbext_pp_locked});
    locked->addComponent("modHidden", 1, moduleText({"Hidden"}));
    vbe->setActiveVBProject(locked);
    preview(PrintWhatCode::ProjectDetails);
    EXPECT_EQ(allLines(), (std::vector<std::string>{"Project Information for 'Secret'",
                                                    "Project is protected"}));
}

TEST_F(ProjectDetails, aProjectNeverSavedMustBeSavedFirst) {
    auto fresh = vbe->addProject({"Fresh", "", ""});
    fresh->addComponent("Module1", 1, moduleText({"One"}));
    vbe->setActiveVBProject(fresh);
    preview(PrintWhatCode::ProjectDetails);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "The project must be saved before its details can be viewed/printed"});
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(window().LastJobOutcome(), jobs::JobOutcome::Completed);
}

} // namespace
} // namespace quillon::testing
