// The floating toolbar: its print-what list, dragging it by its grip, its position kept in the
// options across runs, and the commands it starts (Access jobs, dialogs refused while a job runs).
#include "host/RunState.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "options/registry/Registry.h"
#include "selection/CustomSelection.h"
#include "surface/Document.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"
#include "toolbars/frmToolbar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillon::testing {
namespace {

using toolbars::frmToolbar;

// A view that keeps what the toolbar asked of it.
struct ShownToolbar {
    // The -1 values are ones the tests do not expect from the toolbar, so a call that never came
    // shows up as a failed comparison.
    int Left = -1;
    int Top = -1;
    std::vector<std::string> Captions;
    int Selected = -1;
    bool Topmost = false;
};

// Writes into a ShownToolbar that the fixture owns, so what was shown can still be read after the
// toolbar has destroyed its view.
class RecordingView final : public toolbars::ToolbarView {
public:
    explicit RecordingView(ShownToolbar& shown)
        : m_shown(shown) {}
    void moveTo(int left, int top) override {
        m_shown.Left = left;
        m_shown.Top = top;
    }
    void setPrintWhatEntries(const std::vector<std::string>& captions, int selected) override {
        m_shown.Captions = captions;
        m_shown.Selected = selected;
    }
    void setTopmost() override { m_shown.Topmost = true; }

private:
    ShownToolbar& m_shown;
};

constexpr const char* PricingModule = "Option Compare Database\r\n"
                                      "Public Function Price(ByVal amount As Double) As Double\r\n"
                                      "    Price = amount * 2\r\n"
                                      "End Function\r\n";

class Toolbar : public HeadlessHostTest {
protected:
    // The registry is closed and both folder variables are set before the base class starts, so
    // that options are read from and saved to the temporary folder and not the user's own.
    void SetUp() override {
        options::registry::theRegistry().closeAll();
        setenv("QUILLON_REGISTRY_DIR", registry.path().c_str(), 1);
        setenv("QUILLON_SYSTEM_REGISTRY_DIR", registry.path().c_str(), 1);
        HeadlessHostTest::SetUp();
        // A fatal assertion in the base SetUp returns from that method only, so this one has to
        // ask before it goes on.
        if (HasFatalFailure())
            return;
        access = std::make_shared<host::providers::MemoryAccessApplication>();
        access->setCurrentDbName("/work/app/");
        access->addModule("Pricing", 0, PricingModule);
        // Makes the run state look like a run inside Access with one module: the host kind and the
        // application are set together, and the reference to a VBE host is dropped.
        host::RunState& run = host::runState();
        run.HostKind = host::HostKind::Access;
        run.HostVBE.reset();
        run.AccessApplication = access;
        options::sharedOptions().ViewExportedFile = false;
        // Has to be set before a test first calls toolbar(), since the toolbar gets its view from
        // this factory.
        frmToolbar::setViewFactory(
            [this](frmToolbar&) { return std::make_unique<RecordingView>(shown); });
    }
    // The toolbar goes first: unloading it saves the options, which needs the temporary registry
    // still in place, and its view refers to this fixture. The registry variables are removed
    // last, after the registry is closed.
    void TearDown() override {
        toolbars::releaseFloatingToolbar();
        frmToolbar::setViewFactory({});
        selection::setSelectionCommands(nullptr);
        jobs::releaseAccessCodePreview();
        jobs::progressWindow().unload();
        jobs::indexProgressWindow().unload();
        HeadlessHostTest::TearDown();
        options::registry::theRegistry().closeAll();
        unsetenv("QUILLON_REGISTRY_DIR");
        unsetenv("QUILLON_SYSTEM_REGISTRY_DIR");
    }

    frmToolbar& toolbar() { return toolbars::floatingToolbar(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const platform::MessageBoxRequest& request : ui->shownMessages())
            texts.push_back(request.Text);
        return texts;
    }

    TemporaryFolder registry{"quillon-toolbar"};
    std::shared_ptr<host::providers::MemoryAccessApplication> access;
    ShownToolbar shown;
};

// The list has five entries for the codes 0, 3, 4, 6 and 7. The codes 1, 2 and 5 have no entry, so
// they show Current Component at index 1, while the stored code stays as it was.
TEST_F(Toolbar, theListShowsTheStoredChoiceOrCurrentComponentAndLeavesTheOptionAlone) {
    const std::vector<std::string> captions{"Declarations", "Current Component", "Current Project",
                                            "Custom Selection", "Project Details"};
    const struct {
        int Stored;
        int Shown;
    } cases[] = {{0, 0}, {3, 1}, {4, 2}, {6, 3}, {7, 4}, {1, 1}, {2, 1}, {5, 1}};
    for (const auto& c : cases) {
        options::sharedOptions().PrintWhat = c.Stored;
        toolbar().Show(nullptr);
        EXPECT_EQ(shown.Captions, captions);
        EXPECT_EQ(shown.Selected, c.Shown) << "stored " << c.Stored;
        EXPECT_EQ(toolbar().ListIndex(), c.Shown) << "stored " << c.Stored;
        EXPECT_EQ(options::sharedOptions().PrintWhat, c.Stored);
        EXPECT_TRUE(shown.Topmost);
        // Unloads the toolbar so that the next case builds a new one from its own stored code.
        toolbars::releaseFloatingToolbar();
    }
}

TEST_F(Toolbar, draggingTheGripMovesTheWindowAndThePositionOutlivesTheRun) {
    options::sharedOptions().MainWindowLeft = 600;
    options::sharedOptions().MainWindowTop = 300;
    toolbar().Show(nullptr);
    EXPECT_EQ(shown.Left, 600);
    EXPECT_EQ(shown.Top, 300);

    // Moves without a button held do nothing; with one, the window follows the pointer.
    toolbar().picMove_MouseMove(0, 90, 90);
    EXPECT_EQ(shown.Left, 600);
    // The press point stays the anchor for the whole drag, and pointer positions are relative to
    // the window. The first move gives 600 + 345 - 45 = 900 and 300 + 120 - 150 = 270. The second
    // starts from there: 900 + 15 - 45 = 870 and 270 + 165 - 150 = 285.
    toolbar().picMove_MouseDown(1, 45, 150);
    toolbar().picMove_MouseMove(1, 345, 120);
    EXPECT_EQ(shown.Left, 900);
    EXPECT_EQ(shown.Top, 270);
    toolbar().picMove_MouseMove(1, 15, 165);
    EXPECT_EQ(shown.Left, 870);
    EXPECT_EQ(shown.Top, 285);

    // Unloading stores the position and saves the options: a fresh load reads it back.
    toolbars::releaseFloatingToolbar();
    // A separate options object, so the values must come from the registry and not from the shared
    // options in memory.
    options::clsOptions reloaded;
    ASSERT_TRUE(reloaded.LoadOptions());
    EXPECT_EQ(reloaded.MainWindowLeft, 870);
    EXPECT_EQ(reloaded.MainWindowTop, 285);
}

// The custom selection window of the run state, counting what the toolbar asks of it.
class CountingSelectionWindow : public platform::Window, public selection::SelectionWindow {
public:
    CountingSelectionWindow(int& changes, int& rebuilds)
        : m_changes(changes)
        , m_rebuilds(rebuilds) {}
    std::string_view windowName() const override { return "frmAccessCustomSelection"; }
    void showModal(platform::Window*) override {}
    // Rebuilding the tree and being told of a change are counted apart, because the toolbar asks
    // for the first in fewer cases than the second.
    void LoadCustomSelectionTreeview() override { ++m_rebuilds; }
    void SelectionChanged() override { ++m_changes; }
    void LoadCustomSelectionComponentsToPrint() override {}
    bool isMemberSelected(const host::model::VBComponent&, const codemodel::Member*,
                          codemodel::MemberKind, std::string_view) override {
        return true;
    }

private:
    int& m_changes;
    int& m_rebuilds;
};

// The dialogs the program installs, counted.
class CountingCommands : public selection::SelectionCommands {
public:
    explicit CountingCommands(int& dialogs)
        : m_dialogs(dialogs) {}
    void showExportDialog() override { ++m_dialogs; }
    void showOptionsDialog() override { ++m_dialogs; }

private:
    int& m_dialogs;
};

TEST_F(Toolbar, choosingAnEntrySetsTheOptionAndCustomSelectionRebuildsTheTree) {
    int changes = 0;
    int rebuilds = 0;
    CountingSelectionWindow window(changes, rebuilds);
    host::runState().CustomSelectionWindow = &window;
    toolbar().Show(nullptr);

    // Rebuilds is a running total. Entry 3 stands for code 6 and raises it on both visits, to 1
    // and then to 2; the other entries leave it alone.
    const struct {
        int Index;
        int Code;
        int Rebuilds;
    } cases[] = {{0, 0, 0}, {4, 7, 0}, {3, 6, 1}, {2, 4, 1}, {3, 6, 2}};
    int expectedChanges = 0;
    for (const auto& c : cases) {
        toolbar().cboPrintWhat_Click(c.Index);
        EXPECT_EQ(options::sharedOptions().PrintWhat, c.Code) << "entry " << c.Index;
        EXPECT_EQ(toolbar().ListIndex(), c.Index);
        // A click reports exactly one change, whichever entry it chooses.
        EXPECT_EQ(changes, ++expectedChanges);
        EXPECT_EQ(rebuilds, c.Rebuilds) << "entry " << c.Index;
    }
}

TEST_F(Toolbar, previewStartsTheAccessJobOfTheChoice) {
    toolbar().Show(nullptr);
    // Entry 2 is Current Project, so the preview needs no chosen module to find Pricing.
    toolbar().cboPrintWhat_Click(2);
    toolbar().cmdPreview_Click();
    const jobs::frmAccessCodePreview& preview = jobs::AccessCodePreview();
    EXPECT_EQ(preview.LastJobOutcome(), jobs::JobOutcome::Completed);
    // Stops here on an empty document, before page 1 is asked for.
    ASSERT_GT(preview.VSPrinter().document().pageCount(), 0);
    EXPECT_NE(preview.VSPrinter().document().page(1).bodyText().find("Public Function Price"),
              std::string::npos);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Toolbar, whileAJobRunsDialogsAndASecondJobAreRefusedWithAWarning) {
    int dialogs = 0;
    // The commands refer to the local counter, so TearDown takes them out again.
    selection::setSelectionCommands(std::make_shared<CountingCommands>(dialogs));
    toolbar().Show(nullptr);

    // With no job running both dialogs open. The count of 2 is the base line that must not grow in
    // the cases below.
    toolbar().cmdOptions_Click();
    toolbar().cmdExport_Click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(messages().empty());

    const struct {
        host::Operation Running;
        const char* Warning;
    } cases[] = {{host::Operation::Printing, "Printing  is in progress progress"},
                 {host::Operation::Previewing, "Previewing  is in progress progress"},
                 {host::Operation::Exporting, "Exporting  is in progress progress"}};
    for (const auto& c : cases) {
        // Clears the warnings of the case before, so that exactly three are left to compare: one
        // each for options, export and preview.
        ui->clearShownMessages();
        host::runState().CurrentOperation = c.Running;
        toolbar().cmdOptions_Click();
        toolbar().cmdExport_Click();
        // The Access job refuses a second job itself, and leaves the running one alone.
        toolbar().cmdPreview_Click();
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(messages(), std::vector<std::string>(3, c.Warning));
        // The refused preview must not reset the state, or the running job would look finished.
        EXPECT_EQ(host::runState().CurrentOperation, c.Running);
        EXPECT_EQ(jobs::AccessCodePreview().LastJobOutcome(), jobs::JobOutcome::Refused);
    }
    // Ends the pretended job before TearDown unloads the job windows.
    host::runState().CurrentOperation = host::Operation::Idle;
}

} // namespace
} // namespace quillon::testing
