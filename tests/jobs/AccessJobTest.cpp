// The Access print jobs: their checks, what each choice prints, the index and contents with
// "Access" as project, and the project details page.
#include "host/RunState.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "selection/CustomSelection.h"
#include "surface/Document.h"
#include "tests/jobs/ListingLines.h"
#include "tests/support/HeadlessHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillon::testing {
namespace {

using host::Operation;
using jobs::JobOutcome;
using jobs::PrintWhatCode;

constexpr int acForm = 2;

constexpr const char* PricingModule = "Option Compare Database\r\n"
                                      "Option Explicit\r\n"
                                      "Private m_rate As Double\r\n"
                                      "\r\n"
                                      "Public Function Price(ByVal amount As Double) As Double\r\n"
                                      "    Price = amount * m_rate\r\n"
                                      "End Function\r\n"
                                      "\r\n"
                                      "Public Sub Discount()\r\n"
                                      "    m_rate = m_rate * 0.9\r\n"
                                      "End Sub\r\n";

constexpr const char* OrdersModule = "Option Compare Database\r\n"
                                     "\r\n"
                                     "Private Sub cmdClose_Click()\r\n"
                                     "    DoCmd.Close\r\n"
                                     "End Sub\r\n";

constexpr const char* EnumsModule = "Option Compare Database\r\n"
                                    "Public Enum Colour\r\n"
                                    "    Red = 1\r\n"
                                    "End Enum\r\n";

// The Access custom selection window, as far as the print job asks it.
class FakeSelectionWindow : public platform::Window, public selection::SelectionWindow {
public:
    std::string_view windowName() const override { return "frmAccessCustomSelection"; }
    void showModal(platform::Window*) override {}
    void LoadCustomSelectionTreeview() override {}
    void SelectionChanged() override {}
    // Ticks no member: an Access module prints whole all the same.
    bool isMemberSelected(const host::model::VBComponent&, const codemodel::Member*,
                          codemodel::MemberKind, std::string_view) override {
        return false;
    }
    void LoadCustomSelectionComponentsToPrint() override {
        for (const std::string& key : Keys)
            selection::selectionState().SelectedNodes.push_back(
                std::make_shared<selection::SelectionNode>(selection::SelectionNode{key, {}}));
    }
    std::vector<std::string> Keys;
};

class AccessJob : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        if (HasFatalFailure())
            return;
        access = std::make_shared<host::providers::MemoryAccessApplication>();
        access->setCurrentDbName("/work/app/");
        access->addModule("Pricing", 0, PricingModule);
        access->addModule("Form_Orders", 1, OrdersModule);
        access->addModule("Enums", 0, EnumsModule);
        host::RunState& run = host::runState();
        run.HostKind = host::HostKind::Access;
        run.HostVBE.reset();
        run.AccessApplication = access;
        options::sharedOptions().ViewExportedFile = false;
        window().setSavesOptionsOnUnload(false);
    }
    void TearDown() override {
        jobs::releaseAccessCodePreview();
        jobs::progressWindow().unload();
        jobs::indexProgressWindow().unload();
        HeadlessHostTest::TearDown();
    }

    jobs::frmAccessCodePreview& window() { return jobs::AccessCodePreview(); }
    const surface::Document& document() { return window().VSPrinter().document(); }

    void preview(PrintWhatCode code) {
        options::sharedOptions().PrintWhat = static_cast<int>(code);
        window().PrintSourceCode(true);
    }
    // The body lines of every page, right-trimmed.
    std::vector<std::string> allLines() {
        std::vector<std::string> result;
        for (int page = 1; page <= document().pageCount(); ++page) {
            const std::string body = document().page(page).bodyText();
            for (std::size_t start = 0; start < body.size();) {
                std::size_t end = body.find('\n', start);
                if (end == std::string::npos)
                    end = body.size();
                std::string line = body.substr(start, end - start);
                line.erase(line.find_last_not_of(' ') + 1);
                result.push_back(line);
                start = end + 1;
            }
        }
        return result;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const platform::MessageBoxRequest& request : ui->shownMessages())
            texts.push_back(request.Text);
        return texts;
    }
    // The lines after the first that starts with the text.
    std::vector<std::string> after(const std::string& first) {
        const std::vector<std::string> all = allLines();
        const auto at = std::find_if(all.begin(), all.end(), [&](const std::string& line) {
            return line.rfind(first, 0) == 0;
        });
        return at == all.end() ? std::vector<std::string>{}
                               : std::vector<std::string>(at + 1, all.end());
    }

    std::shared_ptr<host::providers::MemoryAccessApplication> access;
};

// ---- Checks before a job ----------------------------------------------------------------------

struct CheckCase {
    const char* Name;
    PrintWhatCode Code;
    int ObjectType;
    const char* ObjectName;
    const char* Message;
};

class AccessJobChecks : public AccessJob, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AccessJobChecks, refuseWithTheirMessageAndStayIdle) {
    const CheckCase& c = GetParam();
    access->setCurrentObject(c.ObjectType, c.ObjectName);
    preview(c.Code);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Refused);
    EXPECT_EQ(messages(), std::vector<std::string>{c.Message});
    EXPECT_TRUE(ui->shownMessages().front().SystemModal);
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
    EXPECT_TRUE(window().PrintEnabled());
    EXPECT_EQ(window().VSPrinter().DocumentState(), surface::DocState::Empty);
}

const CheckCase checkCases[] = {
    {"declarationsWithAFormOpen", PrintWhatCode::Declarations, acForm, "Orders",
     "There is no component selected"},
    {"declarationsWithAnObjectNamedAsAModule", PrintWhatCode::Declarations, acForm, "Pricing",
     "Current object is not of type Module."},
    {"componentWithAFormOpen", PrintWhatCode::CurrentComponent, acForm, "Pricing",
     "Current object is not of type Module"},
    {"componentWhoseModuleIsClosed", PrintWhatCode::CurrentComponent, host::model::acModule,
     "Shipping", "Selected module's source code window must be open"},
    {"customSelectionWithoutNodes", PrintWhatCode::CustomSelection, host::model::acModule,
     "Pricing",
     "There are no nodes selected to process.\rPlease select some nodes in the custom explorer "
     "window to process"},
};

INSTANTIATE_TEST_SUITE_P(Codes, AccessJobChecks, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AccessJob, aSecondRequestWhileOneRunsIsRefusedAndLeavesItAlone) {
    host::runState().CurrentOperation = Operation::Previewing;
    preview(PrintWhatCode::CurrentProject);
    EXPECT_EQ(messages(), std::vector<std::string>{"Previewing  is in progress progress"});
    EXPECT_EQ(ui->shownMessages().front().Icon, platform::MessageIcon::Warning);
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Previewing);
    EXPECT_EQ(window().VSPrinter().DocumentState(), surface::DocState::Empty);
}

// A progress window whose user tries to close the preview window once a module comes up.
class Closer : public jobs::frmProgress::View {
public:
    explicit Closer(std::vector<bool>& refused)
        : m_refused(refused) {}
    void setLabel(jobs::frmProgress::Label label, const std::string& text) override {
        if (label == jobs::frmProgress::Label::Component && !text.empty())
            m_refused.push_back(jobs::AccessCodePreview().Form_QueryUnload(true));
    }
    void setBar(jobs::frmProgress::Bar, const jobs::ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override {}

private:
    std::vector<bool>& m_refused;
};

TEST_F(AccessJob, closingTheWindowDuringAJobIsRefusedInASystemModalBox) {
    std::vector<bool> refused;
    jobs::frmProgress::setViewFactory(
        [&](jobs::frmProgress&) { return std::make_unique<Closer>(refused); });
    access->setCurrentObject(host::model::acModule, "Pricing");
    preview(PrintWhatCode::CurrentComponent);
    jobs::frmProgress::setViewFactory({});
    EXPECT_EQ(refused, std::vector<bool>{true});
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Please cancel preview before closing this window"});
    EXPECT_TRUE(ui->shownMessages().front().SystemModal);
    EXPECT_FALSE(window().Form_QueryUnload(true));
}

// ---- What each choice prints ------------------------------------------------------------------

TEST_F(AccessJob, declarationsPrintThatSectionOnly) {
    access->setCurrentObject(host::model::acModule, "Pricing");
    preview(PrintWhatCode::Declarations);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    EXPECT_EQ(codeOf(allLines()),
              (std::vector<std::string>{"Option Compare Database", "Option Explicit",
                                        "Private m_rate As Double"}));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(AccessJob, theCurrentModulePrintsWholeWithItsIndex) {
    options::sharedOptions().PrintProcedureXref = options::pxa_AFTER_COMPONENT;
    access->setCurrentObject(host::model::acModule, "pricing");
    preview(PrintWhatCode::CurrentComponent);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    const std::vector<std::string> code = codeOf(allLines());
    ASSERT_GE(code.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(code.begin(), code.begin() + 3),
              (std::vector<std::string>{"Option Compare Database", "Option Explicit",
                                        "Private m_rate As Double"}));
    EXPECT_TRUE(hasLine(code, "Public Function Price(ByVal amount As Double) As Double"));
    EXPECT_TRUE(hasLine(code, "Public Sub Discount()"));
    EXPECT_FALSE(hasLine(code, "cmdClose_Click"));
    const std::vector<std::string> index = after("Procedure Index for Component - Pricing");
    ASSERT_GE(index.size(), 4u);
    EXPECT_TRUE(hasLine({index[1]}, "Pricing")) << index[1];
    EXPECT_TRUE(hasLine({index[1]}, "Module")) << index[1];
    EXPECT_TRUE(hasLine(index, "Discount"));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(host::runState().CurrentAccessModule, nullptr);
}

TEST_F(AccessJob, theProjectPrintsEveryModuleUnderOneIndexAndTheContents) {
    preview(PrintWhatCode::CurrentProject);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Public Enum Colour"));
    EXPECT_TRUE(hasLine(all, "Private Sub cmdClose_Click()"));
    EXPECT_TRUE(hasLine(all, "Public Sub Discount()"));
    // One index for the project, headed without a project's name.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Procedure Index"), 1);
    EXPECT_FALSE(hasLine(all, "Procedure Index for"));
    const std::vector<std::string> index = after("Procedure Index");
    EXPECT_TRUE(hasLine(index, "Form_Orders")) << "components sorted by name";
    EXPECT_TRUE(hasLine(index, "Class"));

    // The contents as a table: each module, then its members four blanks in, each filled with
    // leader dots up to its page number; a module of declarations alone is listed too.
    std::vector<std::string> contents = after("Table of Contents");
    ASSERT_EQ(contents.size(), 6u);
    EXPECT_EQ(contents[0].rfind("Enums....", 0), 0u) << contents[0];
    EXPECT_EQ(contents[1].rfind("Form_Orders....", 0), 0u) << contents[1];
    EXPECT_EQ(contents[2].rfind("    cmdClose_Click....", 0), 0u) << contents[2];
    EXPECT_EQ(contents[3].rfind("Pricing....", 0), 0u) << contents[3];
    EXPECT_EQ(contents[4].rfind("    Price....", 0), 0u) << contents[4];
    for (const std::string& line : contents)
        EXPECT_TRUE(line.back() >= '1' && line.back() <= '9') << line;
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(AccessJob, aProjectWithoutModulesSaysSoAndPrintsNothing) {
    host::runState().AccessApplication =
        std::make_shared<host::providers::MemoryAccessApplication>();
    preview(PrintWhatCode::CurrentProject);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"There are no code modules to print in project "});
    EXPECT_FALSE(hasLine(allLines(), "Procedure Index"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(AccessJob, aCustomSelectionPrintsItsModulesWhole) {
    FakeSelectionWindow selectionWindow;
    // Only Discount of Pricing is ticked: its node is the module's all the same.
    selectionWindow.Keys = {"Components.0.Pricing"};
    host::runState().CustomSelectionWindow = &selectionWindow;
    preview(PrintWhatCode::CustomSelection);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Private m_rate As Double"));
    EXPECT_TRUE(hasLine(all, "Public Function Price("));
    EXPECT_TRUE(hasLine(all, "Public Sub Discount()"));
    EXPECT_FALSE(hasLine(all, "cmdClose_Click"));
    EXPECT_FALSE(hasLine(all, "Public Enum Colour"));
    EXPECT_TRUE(hasLine(all, "Procedure Index"));
    host::runState().CustomSelectionWindow = nullptr;
}

TEST_F(AccessJob, aChoiceAccessDoesNotOfferPrintsTheCurrentModule) {
    // "All Projects", stored by an editor host: the toolbar shows "Current Component".
    access->setCurrentObject(host::model::acModule, "Form_Orders");
    preview(PrintWhatCode::AllProjects);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Private Sub cmdClose_Click()"));
    EXPECT_FALSE(hasLine(all, "Discount"));
}

// ---- Project details ----------------------------------------------------------------------------

TEST_F(AccessJob, detailsCountLinesListReferencesAndModulesByType) {
    access->addModule("Empty", 0, "");
    access->addReference({"Scripting", "{420B2830-E718-11CF-893D-00A0C9054228}", 1, 0, "", "",
                          false, false, host::model::vbext_rk_TypeLib});
    access->addReference({"framework", "", 0, 0, "C:\\lib\\framework.accdb", "", false, false,
                          host::model::vbext_rk_Project});
    preview(PrintWhatCode::ProjectDetails);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
    const std::vector<std::string> all = allLines();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
              (std::vector<std::string>{"General", "", "Line Counts"}));
    EXPECT_TRUE(hasLine(all, "Total Lines in the project"));
    EXPECT_TRUE(hasLine(all, "20")) << "11 + 5 + 4 lines";
    const std::vector<std::string> references = after("References and Objects");
    EXPECT_TRUE(hasLine(references, "Scripting"));
    EXPECT_TRUE(hasLine(references, "TypeLib"));
    EXPECT_TRUE(hasLine(references, "C:\\lib\\framework.accdb"));
    EXPECT_TRUE(hasLine(references, "Project"));
    EXPECT_FALSE(hasLine(references, "Description"));

    std::vector<std::string> components = after("Components");
    ASSERT_GE(components.size(), 5u);
    EXPECT_TRUE(hasLine({components[0]}, "TYPE")) << components[0];
    // Class modules first, then standard modules, each in the application's order.
    EXPECT_TRUE(hasLine({components[1]}, "Class") && hasLine({components[1]}, "Form_Orders"));
    EXPECT_TRUE(hasLine({components[2]}, "Module") && hasLine({components[2]}, "Pricing"));
    EXPECT_TRUE(hasLine({components[3]}, "Module") && hasLine({components[3]}, "Enums"));
    EXPECT_TRUE(hasLine({components[4]}, "Module") && hasLine({components[4]}, "Empty"));
}

TEST_F(AccessJob, detailsWithoutReferencesSaySo) {
    preview(PrintWhatCode::ProjectDetails);
    const std::vector<std::string> references = after("References and Objects");
    ASSERT_FALSE(references.empty());
    EXPECT_NE(references.front().find("The application has no references."), std::string::npos)
        << references.front();
}

} // namespace
} // namespace quillon::testing
