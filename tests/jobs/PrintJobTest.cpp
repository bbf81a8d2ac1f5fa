// The job driver: its checks, the three modes, cancelling, the PDF conversion and its failure,
// viewing the exported file, the surface's errors and printing a previewed document.
#include "JobTestSupport.h"

#include "export/DesktopOpener.h"
#include "host/RunState.h"
#include "jobs/JobRequest.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "selection/CustomSelection.h"
#include "surface/PrinterOutput.h"
#include "tests/jobs/ListingLines.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace quillon::testing {
namespace {

using host::Operation;
using jobs::JobOutcome;
using jobs::PrintWhatCode;

constexpr const char* LedgerModule = "Option Explicit\r\n"
                                     "Private m_total As Long\r\n"
                                     "\r\n"
                                     "' Adds to the total.\r\n"
                                     "Public Sub Add(ByVal amount As Long, _\r\n"
                                     "               ByVal times As Long, _\r\n"
                                     "               ByVal note As String)\r\n"
                                     "    m_total = m_total + amount * times\r\n"
                                     "End Sub\r\n"
                                     "\r\n"
                                     "Public Function Total() As Long\r\n"
                                     "    Total = m_total\r\n"
                                     "End Function\r\n";

// Leaves Ledger active with two modules but nothing selected, which the refusal tests rely on.
// modLedger is added before modHelpers, so a listing in name order can be told from one in the
// order of adding.
class PrintJob : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        project = addProject("Ledger");
        ledger = project->addComponent("modLedger", 1, LedgerModule);
        helpers = project->addComponent("modHelpers", 1, moduleText({"Tidy", "Sweep"}));
    }

    // Checks a refusal as a whole: one message, the run state idle, the Print button usable again
    // and no document begun. It counts every message recorded so far, so a test that calls it
    // twice has to clear them in between.
    void expectRefused(const std::string& message) {
        EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Refused);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front(), message);
        EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
        EXPECT_TRUE(window().PrintEnabled());
        EXPECT_EQ(window().VSPrinter().DocumentState(), surface::DocState::Empty);
    }

    std::shared_ptr<host::providers::MemoryProject> project;
    std::shared_ptr<host::providers::MemoryComponent> ledger;
    std::shared_ptr<host::providers::MemoryComponent> helpers;
};

// ---- Checks before a job ----------------------------------------------------------------------

struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* Name;
    PrintWhatCode Code;
    // What the editor shows: 0 nothing selected, 1 a component without a code window, 2 a code
    // window with the cursor on line 1 of an empty module, 3 the cursor in the declarations.
    int Editor;
    // Compared in full with the text shown, including its bare carriage returns.
    const char* Message;
};

// Joins the fixture's editor to a table of cases, so that each row runs as a test of its own with
// a fresh SetUp.
class PrintJobChecks : public PrintJob, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PrintJobChecks, refuseWithTheirMessageAndStayIdle) {
    const CheckCase& c = GetParam();
    // Added in every case but selected only in case 2, so its presence alone changes nothing for
    // the others.
    auto empty = project->addComponent("modEmpty", 1, "");
    switch (c.Editor) {
    case 1:
        // Selects the component without opening a code pane; select() would do both and turn this
        // into case 2 or 3.
        vbe->setSelectedVBComponent(ledger);
        break;
    case 2:
        select(empty);
        break;
    case 3:
        select(ledger, 2, 2);
        break;
    default:
        break;
    }
    preview(c.Code);
    expectRefused(c.Message);
    // expectRefused returns early if the number of messages is wrong, but only from itself, so
    // this line runs in any case.
    EXPECT_TRUE(ui->shownMessages().front().SystemModal);
}

// Pairs a print-what code with an editor state that is not enough for it. Codes that need a code
// window have a row without one and a row with an empty module, since the two are told apart by
// their messages.
const CheckCase checkCases[] = {
    {"declarationsWithoutCodeWindow", PrintWhatCode::Declarations, 1,
     "There is no code window selected to process.\rPlease open a Code Window containing the "
     "source code of the component who's declarations you wish to process"},
    {"declarationsOfEmptyModule", PrintWhatCode::Declarations, 2,
     "The current module does not have any source code.\rPlease open a Code Window and place the "
     "cursor is anywhere inside procedure's code to process"},
    {"selectionWithoutCodeWindow", PrintWhatCode::Selection, 0,
     "There is no code window selected to process.\rPlease open a Code Window and mark/select "
     "the source code to process"},
    {"selectionInEmptyModule", PrintWhatCode::Selection, 2,
     "The current module does not have any source code.\rPlease open a Code Window and "
     "mark/select the source code to process"},
    {"procedureWithoutComponent", PrintWhatCode::CurrentProcedure, 0,
     "There is no procedure selected to process.\rPlease open a Code Window and place the cursor "
     "is anywhere inside procedure's code to process"},
    {"procedureInEmptyModule", PrintWhatCode::CurrentProcedure, 2,
     "The current module does not have any source code.\rPlease open a Code Window and place the "
     "cursor is anywhere inside procedure's code to process"},
    {"procedureWithCursorInDeclarations", PrintWhatCode::CurrentProcedure, 3,
     "There is no current procedure to print.\r\rDisplay the code window and ensure that the "
     "cursor\ris in the procedure to be printed."},
    {"componentWithoutSelection", PrintWhatCode::CurrentComponent, 0,
     "There is no component selected to process.\rPlease select a component from the 'Project "
     "Explorer'"},
    {"customSelectionWithoutNodes", PrintWhatCode::CustomSelection, 0,
     "There are no nodes selected to process.\rPlease select some nodes in the custom explorer "
     "window to process"},
};

// Names each test after its row in place of a running index, so a failure tells which check it
// was.
INSTANTIATE_TEST_SUITE_P(Codes, PrintJobChecks, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintJob, refusesWithoutProjectOrEditor) {
    // The fixture's addProject made Ledger active, so it has to be taken away again.
    vbe->setActiveVBProject(nullptr);
    preview(PrintWhatCode::AllProjects);
    expectRefused("There is no project selected to process.\rPlease select a project from the "
                  "'Project Explorer' window");
    EXPECT_EQ(ui->shownMessages().front().Icon, platform::MessageIcon::Warning);

    // expectRefused wants exactly one message, and the first refusal has already left one.
    ui->clearShownMessages();
    // There is still no active project either, yet the message expected next is the one about the
    // environment, so the missing editor is what gets reported.
    host::runState().HostVBE.reset();
    preview(PrintWhatCode::AllProjects);
    expectRefused("Quillon has detected that VBA environment has become unusable.\rThe only way "
                  "out is to quit the Office application and restart");
}

TEST_F(PrintJob, aSecondRequestWhileOneRunsIsRefusedAndLeavesItAlone) {
    // Setting the state by hand stands for a running job. The refusal must not put it back to
    // Idle, because the job that owns it would then look finished.
    host::runState().CurrentOperation = Operation::Previewing;
    preview(PrintWhatCode::AllProjects);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front(), "Previewing  is in progress progress");
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Previewing);
    EXPECT_EQ(window().VSPrinter().DocumentState(), surface::DocState::Empty);
}

TEST_F(PrintJob, anExportAskedForWhileAPreviewRunsLeavesTheRunningJobsFileAlone) {
    host::runState().CurrentOperation = Operation::Previewing;
    // The file name is passed along with the request, so this shows that a refused request does
    // not store it in the shared run state.
    EXPECT_EQ(jobs::runJob(jobs::JobMode::Export, "/tmp/other.pdf"), JobOutcome::Refused);
    EXPECT_EQ(messages(), std::vector<std::string>{"Previewing  is in progress progress"});
    EXPECT_EQ(host::runState().ExportFileName, "") << "the preview would open it at its end";
}

TEST_F(PrintJob, aFailureEndsTheJobReportedAndBackToIdle) {
    // The code of a project locked for viewing cannot be read: the check itself fails.
    auto locked = vbe->addProject({"Secret", "", "/work/Secret.xls", host::model::vbext_pp_locked});
    auto hidden = locked->addComponent("modHidden", 1, moduleText({"Hidden"}));
    vbe->setActiveVBProject(locked);
    // The project, component and pane are set one by one and no selection is made, so the first
    // need for the hidden code arises in the job itself.
    vbe->setSelectedVBComponent(hidden);
    vbe->setActiveCodePane(hidden->module()->CodePane());
    preview(PrintWhatCode::Declarations);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Failed);
    // Asserted before reports[0] is read. The error arrives as a report that names the procedure,
    // not as the refusal text of a check.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Procedure, "PrintSourceCode");
    EXPECT_EQ(reports[0].Number, ErrProjectUnviewable);
    const host::RunState& run = host::runState();
    // A failing job must undo what it set up just as a finished one does: run state, Print button,
    // Close caption and progress window. Otherwise the next request would be refused as if this
    // one were still running.
    EXPECT_EQ(run.CurrentOperation, Operation::Idle);
    EXPECT_EQ(run.CurrentProject, nullptr);
    EXPECT_EQ(run.CurrentComponent, nullptr);
    EXPECT_TRUE(window().PrintEnabled());
    EXPECT_FALSE(window().JobRunning());
    EXPECT_EQ(window().CloseCaption(), "Close");
    EXPECT_FALSE(jobs::progressWindow().isShown());
}

// ---- What each code prints ---------------------------------------------------------------------

TEST_F(PrintJob, declarationsPrintTheDeclarationLinesOnly) {
    select(ledger);
    preview(PrintWhatCode::Declarations);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    EXPECT_EQ(codeOf(allLines()),
              (std::vector<std::string>{"Option Explicit", "Private m_total As Long"}));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(PrintJob, selectionPrintsTheWholeSelectedLines) {
    select(ledger, 11, 13);
    preview(PrintWhatCode::Selection);
    EXPECT_EQ(codeOf(allLines()), (std::vector<std::string>{"Public Function Total() As Long",
                                                            "   Total = m_total", "End Function"}));
}

TEST_F(PrintJob, procedurePrintsItsContinuedDeclarationWholeBeforeItsBody) {
    // The cursor is in the body, three lines below the start of the declaration, so the job has to
    // find the beginning of the procedure by itself.
    select(ledger, 8, 8);
    preview(PrintWhatCode::CurrentProcedure);
    // From the blank line and the comment above it to End Sub.
    const std::vector<std::string> code = codeOf(allLines());
    ASSERT_EQ(code.size(), 7u);
    EXPECT_EQ(code[0], "");
    EXPECT_EQ(code[1], "' Adds to the total.");
    EXPECT_EQ(code[2], "Public Sub Add(ByVal amount As Long, _");
    // Searched for and not compared whole, so the test does not depend on how a continuation line
    // is indented.
    EXPECT_NE(code[4].find("ByVal note As String)"), std::string::npos);
    EXPECT_EQ(code[5], "   m_total = m_total + amount * times");
    EXPECT_EQ(code[6], "End Sub");
    // A single procedure has no table of contents.
    EXPECT_FALSE(hasLine(allLines(), "Table of Contents"));
}

TEST_F(PrintJob, componentPrintsItsMembersThenTheContents) {
    select(helpers);
    preview(PrintWhatCode::CurrentComponent);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Public Sub Tidy()"));
    EXPECT_TRUE(hasLine(all, "Public Sub Sweep()"));
    // Total occurs only in modLedger, so this shows that the other component of the project stays
    // out.
    EXPECT_FALSE(hasLine(all, "Total"));
    // The contents can list page numbers only after the members are laid out, so they are looked
    // for at the top of the last page.
    EXPECT_EQ(lines(pageCount()).front(), "Table of Contents");
    // bandText puts a bar after each run, so this text means a single run in the header with the
    // component's name.
    EXPECT_EQ(bandText(1, surface::RunRole::Header), "modHelpers|");
}

// modHelpers comes first although it was added second and modLedger is the one selected. The two
// modules take pages 1 and 2, the index page 3 and the contents page 4.
TEST_F(PrintJob, projectPrintsComponentsByNameEachFromANewPage) {
    select(ledger);
    preview(PrintWhatCode::CurrentProject);
    EXPECT_EQ(bandText(1, surface::RunRole::Header), "modHelpers|");
    EXPECT_EQ(bandText(2, surface::RunRole::Header), "modLedger|");
    EXPECT_EQ(lines(3).front(), "Procedure Index for Project - Ledger");
    EXPECT_EQ(lines(4).front(), "Table of Contents");
    EXPECT_EQ(pageCount(), 4);
}

// Unlike a locked project that is asked for directly, which fails the job, one met on the way
// through all projects is passed over with neither a message nor a report.
TEST_F(PrintJob, allProjectsSkipALockedProjectSilently) {
    auto locked = vbe->addProject({"Secret", "", "/work/Secret.xls", host::model::vbext_pp_locked});
    locked->addComponent("modHidden", 1, moduleText({"Hidden"}));
    auto other = addProject("Other", "/work/Other.xls");
    other->addComponent("modOther", 1, moduleText({"Elsewhere"}));
    select(ledger);
    preview(PrintWhatCode::AllProjects);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Public Sub Elsewhere()"));
    EXPECT_TRUE(hasLine(all, "Public Sub Tidy()"));
    // The piece matches the module's name as well as its procedure, so the locked project may not
    // turn up in an index or the contents either.
    EXPECT_FALSE(hasLine(all, "Hidden"));
    EXPECT_TRUE(hasLine(all, "Procedure Index for Project - Ledger"));
    EXPECT_TRUE(hasLine(all, "Procedure Index for Project - Other"));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(PrintJob, aResourceOrRelatedDocumentIsNeverPrinted) {
    // It has code like the others and differs in its type number, so it is the type that keeps it
    // out and not an empty module.
    project->addComponent("Related", 10, moduleText({"NotMe"}));
    select(ledger);
    preview(PrintWhatCode::CurrentProject);
    EXPECT_FALSE(hasLine(allLines(), "NotMe"));
    EXPECT_FALSE(hasLine(allLines(), "Related"));
}

// The selection window of the GUI, as far as the print job asks it.
class FakeSelectionWindow : public platform::Window, public selection::SelectionWindow {
public:
    std::string_view windowName() const override { return "frmVBECustomSelection"; }
    void showModal(platform::Window*) override {}
    void LoadCustomSelectionTreeview() override {}
    void SelectionChanged() override {}
    // Every member counts as ticked, so in these tests a choice is made by component only.
    bool isMemberSelected(const host::model::VBComponent&, const codemodel::Member*,
                          codemodel::MemberKind, std::string_view) override {
        return true;
    }
    // Called by the job to fill the shared selection state. The nodes are added to those already
    // there and have no children.
    void LoadCustomSelectionComponentsToPrint() override {
        for (const std::string& key : Keys)
            selection::selectionState().SelectedNodes.push_back(
                std::make_shared<selection::SelectionNode>(selection::SelectionNode{key, {}}));
    }
    // Each key starts with the key of a project in CustomSelectionProjects and ends with the name
    // of a component.
    std::vector<std::string> Keys;
};

TEST_F(PrintJob, customSelectionPrintsTheTickedComponentsOfEachProject) {
    auto other = addProject("Other", "/work/Other.xls");
    other->addComponent("modOther", 1, moduleText({"Elsewhere"}));
    other->addComponent("modSkipped", 1, moduleText({"NotTicked"}));
    host::RunState& run = host::runState();
    // The job goes through these projects, and the keys given to the window below begin with
    // theirs, which ties a ticked node to its project.
    selection::selectionState().CustomSelectionProjects = {
        std::make_shared<selection::clsProject>(
            selection::clsProject{project, "Projects.Ledger#1"}),
        std::make_shared<selection::clsProject>(selection::clsProject{other, "Projects.Other#2"})};
    FakeSelectionWindow selectionWindow;
    selectionWindow.Keys = {"Projects.Ledger#1.1.modHelpers", "Projects.Other#2.1.modOther"};
    // The run state takes a plain pointer to a local object, so it has to be cleared before the
    // test ends.
    run.CustomSelectionWindow = &selectionWindow;
    preview(PrintWhatCode::CustomSelection);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Public Sub Tidy()"));
    EXPECT_TRUE(hasLine(all, "Public Sub Elsewhere()"));
    EXPECT_FALSE(hasLine(all, "NotTicked"));
    // m_total stands for modLedger, which is in a chosen project but was not ticked itself.
    EXPECT_FALSE(hasLine(all, "m_total"));
    // The index of each project when the selection moves on, and of the last one at the end.
    EXPECT_TRUE(hasLine(all, "Procedure Index for Project - Ledger"));
    EXPECT_TRUE(hasLine(all, "Procedure Index for Project - Other"));
    EXPECT_TRUE(messages().empty());
    // The checks above are EXPECTs, which do not leave the test when they fail, so the pointer is
    // cleared then too.
    run.CustomSelectionWindow = nullptr;
}

// ---- Cancel, caption, closing -----------------------------------------------------------------

// A progress window whose user clicks Cancel (on the preview window) once the component named
// comes up, and which notes the caption of the preview window's Close button meanwhile.
class CancellingProgress : public jobs::frmProgress::View {
public:
    // The captions are held by reference, so the vector must outlive the running job.
    CancellingProgress(std::string component, std::vector<std::string>& captions)
        : m_component(std::move(component))
        , m_captions(captions) {}
    // Runs inside the job, each time it updates a label. Other labels and the clearing of the
    // component's name with an empty text are ignored, so there is one caption for each component
    // named.
    void setLabel(jobs::frmProgress::Label label, const std::string& text) override {
        if (label != jobs::frmProgress::Label::Component || text.empty())
            return;
        // Noted before the click, so that the caption seen is the one from before the cancel
        // request.
        m_captions.push_back(jobs::VBEcodePreview().CloseCaption());
        // During a job the Close button asks for a cancel. The job is still on the call stack
        // here, so it can act on the request only after this method returns.
        if (text == m_component)
            jobs::VBEcodePreview().cmdClose_Click();
    }
    // The job reports to these too, but the tests need only the labels.
    void setBar(jobs::frmProgress::Bar, const jobs::ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override {}

private:
    std::string m_component;
    std::vector<std::string>& m_captions;
};

// In name order the modules are modHelpers, modLedger and modZeta. The cancel comes at modLedger,
// so the first is already printed and the last must never be reached.
TEST_F(PrintJob, cancelEndsTheDocumentWithThePagesMadeAndNoContents) {
    project->addComponent("modZeta", 1, moduleText({"Last"}));
    std::vector<std::string> captions;
    jobs::frmProgress::setViewFactory([&](jobs::frmProgress&) {
        return std::make_unique<CancellingProgress>("modLedger", captions);
    });
    select(ledger);
    preview(PrintWhatCode::CurrentProject);
    // The factory captures a local vector by reference and must not be called after this test.
    jobs::frmProgress::setViewFactory({});

    // A cancelled job counts as completed, and its document is closed properly and can be read, as
    // far as it got.
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    EXPECT_EQ(window().VSPrinter().DocumentState(), surface::DocState::Closed);
    const std::vector<std::string> all = allLines();
    EXPECT_TRUE(hasLine(all, "Public Sub Tidy()"));
    EXPECT_FALSE(hasLine(all, "Public Sub Last()"));
    EXPECT_FALSE(hasLine(all, "Table of Contents"));
    EXPECT_FALSE(hasLine(all, "Procedure Index"));
    // front() needs an entry, and an empty list would mean that the progress window never named a
    // component.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "Cancel");
    EXPECT_EQ(window().CloseCaption(), "Close");
    // A request left standing would stop the next job as well.
    EXPECT_FALSE(host::runState().CancelRequested);
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
}

TEST_F(PrintJob, closingTheWindowDuringAJobIsRefusedWithAWarning) {
    // Holds one answer for each attempt to close; true means that the window stays open.
    std::vector<bool> refused;
    class Closer : public jobs::frmProgress::View {
    public:
        explicit Closer(std::vector<bool>& refused)
            : m_refused(refused) {}
        void setLabel(jobs::frmProgress::Label label, const std::string& text) override {
            // Tries to close the window from inside the job, the moment a component comes up,
            // because the refusal applies only while a job runs.
            if (label == jobs::frmProgress::Label::Component && !text.empty())
                m_refused.push_back(jobs::VBEcodePreview().Form_QueryUnload(true));
        }
        void setBar(jobs::frmProgress::Bar, const jobs::ProgressBarState&) override {}
        void show(platform::Window*) override {}
        void hide() override {}

    private:
        std::vector<bool>& m_refused;
    };
    jobs::frmProgress::setViewFactory(
        [&](jobs::frmProgress&) { return std::make_unique<Closer>(refused); });
    select(helpers);
    preview(PrintWhatCode::CurrentComponent);
    jobs::frmProgress::setViewFactory({});
    // One component is printed, so there is one attempt and one refusal, and the single warning
    // below matches it.
    ASSERT_EQ(refused, std::vector<bool>{true});
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Please cancel preview before closing this window"});
    // With the job over, the same question is answered with false and the window may close.
    EXPECT_FALSE(window().Form_QueryUnload(true));
}

// ---- Exports ----------------------------------------------------------------------------------

class CountingOpener : public exporting::DesktopOpener {
public:
    // Notes the path and reports success without starting a desktop program, so the tests can tell
    // which files would have been opened.
    exporting::OpenResult open(const std::string& path) override {
        Opened.push_back(path);
        return exporting::OpenResult::Succeeded;
    }
    bool openWith(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> Opened;
};

// Prepares an export of modHelpers with viewing switched on, which JobTest::SetUp turns off, so a
// test that expects nothing to be opened really checks something.
class ExportJob : public PrintJob {
protected:
    void SetUp() override {
        PrintJob::SetUp();
        exporting::setDesktopOpener(&opener);
        options::sharedOptions().ViewExportedFile = true;
        select(helpers);
        // Set here because exportTo starts the job directly and does not pass through preview(),
        // which would set it.
        options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::CurrentComponent);
    }
    void TearDown() override {
        // The opener is a member of the fixture, so the shared pointer to it is withdrawn before
        // the fixture goes away.
        exporting::setDesktopOpener(nullptr);
        PrintJob::TearDown();
    }
    // The file name travels in the run state and the format in the options, and both must be set
    // before the job starts. In these tests 1 is HTML, 3 paged HTML, 4 RTF and 99 PDF.
    void exportTo(const std::string& file, int format) {
        options::sharedOptions().ExportFormat = format;
        host::runState().ExportFileName = file;
        window().PrintSourceCode(false);
    }

    CountingOpener opener;
    // Every test gets its own folder, so the exact count of files in it means something.
    TemporaryFolder folder;
};

TEST_F(ExportJob, pdfIsWrittenThenOpened) {
    const std::string file = (folder.path() / "code.pdf").string();
    exportTo(file, 99);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(std::filesystem::exists(file));
    // A loose lower bound that tells a real document from an empty or barely begun file, without
    // fixing its exact size.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    EXPECT_EQ(opener.Opened, std::vector<std::string>{file});
    // The name is used up by the job. If it stayed, a later print job would find an export file
    // where none was asked for.
    EXPECT_TRUE(host::runState().ExportFileName.empty());
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
}

TEST_F(ExportJob, pdfThatCannotBeWrittenShowsTheConversionMessageAndOpensNothing) {
    // The folder named missing is not created, so the file cannot be opened for writing.
    const std::string file = (folder.path() / "missing" / "code.pdf").string();
    exportTo(file, 99);
    ASSERT_EQ(messages().size(), 1u);
    const std::string message = messages().front();
    // rfind with position 0 tests for a prefix. The error text between this and the next part is
    // not checked, since it may differ between systems.
    EXPECT_EQ(message.rfind("Failure to convert output to PDF. \rError = '", 0), 0u) << message;
    EXPECT_NE(message.find("'.\r\r File name = ' " + file +
                           "'\r\rPlease make sure that the file "
                           "is not currently open."),
              std::string::npos)
        << message;
    // A failed conversion is shown as critical, while a refused request for want of a project
    // carries only a warning.
    EXPECT_EQ(ui->shownMessages().front().Icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(opener.Opened.empty());
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
    EXPECT_TRUE(host::runState().ExportFileName.empty());
}

TEST_F(ExportJob, rtfExportGetsThePageHeaderAsALineOfRtfBeforeEachComponent) {
    exportTo((folder.path() / "code.rtf").string(), 4);
    std::vector<std::string> raws;
    // The export leaves its document in the surface, so the chunks can be read from there and the
    // file need not be parsed.
    const surface::Page& first = document().page(1);
    for (const surface::PageItem& item : first.items())
        if (const auto* raw = std::get_if<surface::RawChunk>(&item))
            raws.emplace_back(first.text(*raw));
    // One component was exported, so there is one header line, placed on its first page.
    ASSERT_EQ(raws.size(), 1u);
    // The name is followed by two tabs with only blanks between and after them, so the other two
    // fields of the header are empty.
    EXPECT_EQ(
        raws.front(),
        "{\\rtf1\\viewkind4\\uc1\\pard\\lang2057\\b\\f0\\fs17 modHelpers \\tab   \\tab  \\par }");
}

TEST_F(ExportJob, aLaterPreviewDoesNotWriteTheExportedFileAgain) {
    const std::string file = (folder.path() / "code.pdf").string();
    exportTo(file, 99);
    // The preview uses the same surface as the export before it, so a file name left there would
    // make it write the PDF again.
    window().PrintSourceCode(true);
    EXPECT_TRUE(window().VSPrinter().ExportFile().empty());
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
}

// A job that stops short, or tells of a failure, made a document that is not what was asked
// for: its export replaces no earlier one, leaves nothing beside it and opens nothing.
struct UnfinishedCase {
    const char* Name;
    // The same format numbers as for exportTo.
    int Format;
    // The name asked for. For paged HTML it differs from Written, as the pages go to numbered
    // files: code.html becomes code1.html.
    const char* File;
    const char* Written; // the file the format writes first
    // True stops the job at modLedger. False lets it run to the end, with a message about a
    // project that has nothing to print.
    bool Cancelled;
};

// GoogleTest finds this by argument lookup and prints the name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const UnfinishedCase& c, std::ostream* out) {
    *out << c.Name;
}

class UnfinishedExport : public ExportJob, public ::testing::WithParamInterface<UnfinishedCase> {};

TEST_P(UnfinishedExport, leavesTheEarlierExportAsItWas) {
    const UnfinishedCase& c = GetParam();
    const std::filesystem::path written = folder.path() / c.Written;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // export starts.
    std::ofstream(written) << "earlier export";
    // Replaces the fixture's choice of a single component. The job has to go through all projects
    // to come upon the empty one.
    options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::AllProjects);
    std::vector<std::string> captions;
    // Both ways leave a document that has pages but is not complete, so a job that wrote whatever
    // it had would replace the earlier file.
    if (c.Cancelled)
        jobs::frmProgress::setViewFactory([&](jobs::frmProgress&) {
            return std::make_unique<CancellingProgress>("modLedger", captions);
        });
    else
        addProject("Empty"); // "There are no code windows open to print in project Empty"
    exportTo((folder.path() / c.File).string(), c.Format);
    jobs::frmProgress::setViewFactory({});
    // A cancel is the user's own wish and says nothing; the empty project is told once.
    EXPECT_EQ(messages().size(), c.Cancelled ? 0u : 1u);
    std::ifstream in(written);
    // Reads the file to its end, so text appended to the earlier export would be noticed as well
    // as a replacement.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier export");
    // The earlier export is the only entry allowed, so neither a temporary file nor a further page
    // may be left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_TRUE(opener.Opened.empty());
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, UnfinishedExport,
    ::testing::Values(UnfinishedCase{"cancelledPdf", 99, "code.pdf", "code.pdf", true},
                      UnfinishedCase{"cancelledRtf", 4, "code.rtf", "code.rtf", true},
                      UnfinishedCase{"cancelledPagedHtml", 3, "code.html", "code1.html", true},
                      UnfinishedCase{"refusingPdf", 99, "code.pdf", "code.pdf", false},
                      UnfinishedCase{"refusingHtml", 1, "code.html", "code.html", false},
                      UnfinishedCase{"refusingPagedHtml", 3, "code.html", "code1.html", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A component whose code cannot be read is told and left out, like an unreadable document of a
// batch: the export of the rest is written.
TEST_F(ExportJob, aComponentWhoseCodeCannotBeReadIsLeftOutAndTheRestExported) {
    // The component is there and can be listed, but its code is marked as unreadable, so the
    // problem shows up only when the job gets to it.
    project->addComponent("modCompiled", 1, moduleText({"Gone"}))
        ->setCodeProblem("the module's source code is missing");
    options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::CurrentProject);
    const std::string file = (folder.path() / "code.pdf").string();
    exportTo(file, 99);
    ASSERT_EQ(reports.size(), 1u);
    // The recoverable severity sets this apart from a failed job: the component is skipped and the
    // job goes on.
    EXPECT_EQ(reports[0].Severity, platform::SeverityRecoverable);
    // Only the reason is looked for, since the description may carry more words around it.
    EXPECT_NE(reports[0].Description.find("source code is missing"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(hasLine(allLines(), "Public Sub Tidy()"));
    // The export is still opened, unlike after the message about an empty project, which holds it
    // back.
    EXPECT_EQ(opener.Opened, std::vector<std::string>{file});
}

// ---- Printing ---------------------------------------------------------------------------------

class RecordingPrinter : public surface::PrinterOutput {
public:
    // Notes the request and the length of the document and returns a default outcome, which the
    // job takes as success. Nothing reaches a real printer.
    surface::PrintOutcome print(const surface::Document& document,
                                const surface::PrintRequest& request) override {
        Jobs.push_back(request);
        Pages.push_back(document.pageCount());
        return {};
    }
    // Jobs and Pages grow together, so the same index in both belongs to one print call.
    std::vector<surface::PrintRequest> Jobs;
    std::vector<int> Pages;
};

TEST_F(PrintJob, printingSendsThePagesTheDialogChose) {
    auto printer = std::make_shared<RecordingPrinter>();
    // The surface gets a shared pointer while the test keeps its own, so the recorded jobs can be
    // read afterwards.
    window().VSPrinter().setPrinterOutput(printer);
    platform::PrintSetup setup;
    // Only the copies are set. The range is left at its default, which comes out as the whole
    // document, pages 1 to 4.
    setup.Copies = 2;
    // Answers the printer dialog in advance, so it must come before the job that opens it.
    ui->presetPrintSetup(setup);
    select(ledger);
    options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::CurrentProject);
    // No export file is named in the run state, so a job that is not a preview goes to the
    // printer.
    window().PrintSourceCode(false);
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Completed);
    ASSERT_EQ(printer->Jobs.size(), 1u);
    EXPECT_EQ(printer->Jobs[0].FirstPage, 1);
    EXPECT_EQ(printer->Jobs[0].LastPage, 4);
    EXPECT_EQ(printer->Jobs[0].Copies, 2);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintJob, cancellingThePrinterDialogPrintsNothingAndSaysNothing) {
    auto printer = std::make_shared<RecordingPrinter>();
    window().VSPrinter().setPrinterOutput(printer);
    platform::PrintSetup setup;
    // The dialog is answered with Cancel, before a page is sent.
    setup.Cancel = true;
    ui->presetPrintSetup(setup);
    select(ledger);
    options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::CurrentProject);
    window().PrintSourceCode(false);
    // Counts as refused like a failed check, but without a message, since the user knows what was
    // cancelled.
    EXPECT_EQ(window().LastJobOutcome(), JobOutcome::Refused);
    EXPECT_TRUE(printer->Jobs.empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(host::runState().CurrentOperation, Operation::Idle);
    EXPECT_EQ(window().CloseCaption(), "Close");
}

TEST_F(PrintJob, printButtonPrintsTheRangeChosenOfThePreviewedDocument) {
    auto printer = std::make_shared<RecordingPrinter>();
    window().VSPrinter().setPrinterOutput(printer);
    select(ledger);
    preview(PrintWhatCode::CurrentProject);
    // A preview alone must not print, and the single job counted below can then come only from the
    // button.
    ASSERT_TRUE(printer->Jobs.empty());
    platform::PrintSetup setup;
    // Lies strictly within the four pages, so a button that ignored the range and sent 1 to 4
    // would be caught.
    setup.FirstPage = 2;
    setup.LastPage = 3;
    setup.Copies = 3;
    ui->presetPrintSetup(setup);
    window().cmdPrint_Click();
    ASSERT_EQ(printer->Jobs.size(), 1u);
    EXPECT_EQ(printer->Jobs[0].FirstPage, 2);
    EXPECT_EQ(printer->Jobs[0].LastPage, 3);
    EXPECT_EQ(printer->Jobs[0].Copies, 3);
    EXPECT_TRUE(window().PrintEnabled());
}

// ---- The surface's errors ---------------------------------------------------------------------

TEST_F(PrintJob, surfaceErrorsAreShownReportedOrPassedOverByCode) {
    window().vsPrinter_Error(surface::SurfaceError::PrinterNotResponding);
    ASSERT_EQ(messages(), std::vector<std::string>{"Printer is not responding"});
    EXPECT_TRUE(ui->shownMessages().front().SystemModal);
    EXPECT_TRUE(reports.empty());

    window().vsPrinter_Error(surface::SurfaceError::DocumentBusy);
    // The counts add up over the test, so each step expects one more than the last. The size is
    // asserted before the new entry is read.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Step, "Print/preview already open");

    window().vsPrinter_Error(surface::SurfaceError::InvalidArgument);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].Step, "Unexpected Printer error");

    // These four must leave both counts where they were, at one message and two reports.
    for (auto code :
         {surface::SurfaceError::UserAborted, surface::SurfaceError::NotSupported,
          surface::SurfaceError::RenderingNotSupported, surface::SurfaceError::DiskAccessDenied})
        window().vsPrinter_Error(code);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(PrintJob, currentProcedureNameIsTheOneAtTheStartOfTheSelection) {
    select(ledger, 12, 12);
    // Starts with a kind that Total does not have, so that Proc afterwards proves the call has
    // written it.
    host::model::ProcKind kind = host::model::ProcKind::Get;
    std::shared_ptr<host::model::CodeModule> module = ledger->CodeModule();
    EXPECT_EQ(window().GetCurrentProcedureName(kind, module), "Total");
    EXPECT_EQ(kind, host::model::ProcKind::Proc);
    // A null module gives an empty name and no error.
    std::shared_ptr<host::model::CodeModule> none;
    EXPECT_EQ(window().GetCurrentProcedureName(kind, none), "");
}

} // namespace
} // namespace quillon::testing
