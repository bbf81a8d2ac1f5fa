/*
 * Drives a CodeBrowser without a real window: a recording view stands in for the user interface,
 * and the tests compare what it was told with the state of the browser's VBE object and the shared
 * run state. Tests write documents or folders to disk, open them, then call the handlers a view
 * would call, such as nodeSelected, codeSelectionChanged and documentsChanged. The tree, the code
 * pane and the editor's active objects are checked together, since one action can move one of them
 * and leave another. The second half does the same for folders of Access exports, which bring a
 * second host with its own application object, selection window and toolbar.
 */
#include "toolbars/CodeBrowser.h"

#include "host/RunState.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "tests/support/Files.h"
#include "tests/support/SampleProject.h"
#include "tests/toolbars/ToolbarTestSupport.h"
#include "toolbars/frmToolbar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;
using namespace quillon::toolbars;
using host::providers::OfficeHost;
using host::providers::VbaProject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

namespace model = host::model;

// Holds one shown browser per test and a pointer to the view made last. Tests that build further
// CodeBrowser objects therefore find those objects' view behind the same pointer.
class CodeBrowserTest : public quillon::testing::ToolbarTest {
protected:
    // The factory has to be in place before the browser is made and shown, or the recording view
    // would not be used. Ownership of the view passes to the caller of the factory, and the
    // fixture keeps a plain pointer for its checks.
    void SetUp() override {
        ToolbarTest::SetUp();
        CodeBrowser::setViewFactory([this](CodeBrowser&) {
            auto view = std::make_unique<quillon::testing::RecordingBrowserView>();
            this->view = view.get();
            return view;
        });
        browser = std::make_unique<CodeBrowser>();
        browser->Show(nullptr);
        // The shared run state points at this browser's editor, so it is set again for each test's
        // new browser.
        host::runState().HostVBE = browser->VBE();
    }
    // The browser goes first, while the base fixture is still set up. The factory is then cleared
    // because its lambda captures this fixture, and a browser made later would call into a
    // destroyed object.
    void TearDown() override {
        browser.reset();
        CodeBrowser::setViewFactory({});
        ToolbarTest::TearDown();
    }

    // The sample project with Module1 holding numbered lines of its own.
    static VbaProject ledger(int lines = 6) {
        VbaProject project = quillon::testing::sampleProject();
        std::string code;
        for (int i = 1; i <= lines; ++i)
            code += "' line " + std::to_string(i) + "\r\n";
        // Replaces the module in place, so the number and order of the project's modules stay the
        // same.
        project.Modules[1] =
            quillon::testing::storedModule("Module1", model::vbext_ct_StdModule, code);
        return project;
    }

    // Null when the editor has no selected component, for instance after a project's own node was
    // chosen.
    std::shared_ptr<model::VBComponent> selected() { return browser->VBE()->SelectedVBComponent(); }
    // Gives start line, start column, end line and end column, in that order. The active pane is
    // dereferenced without a check, so a component's code must be open before the call.
    std::vector<long> paneSelection() {
        long sl = 0, sc = 0, el = 0, ec = 0;
        browser->VBE()->ActiveCodePane()->GetSelection(sl, sc, el, ec);
        return {sl, sc, el, ec};
    }
    // A reference names document, group and component. With the last two left empty it means the
    // project's own node.
    TreeRef module1(const std::string& document) { return {document, "Modules", "Module1"}; }

    std::unique_ptr<CodeBrowser> browser;
    // Not owned, and dangling once the browser that holds the view is gone.
    quillon::testing::RecordingBrowserView* view = nullptr;
};

TEST_F(CodeBrowserTest, opensDocumentsAsProjectsGroupedAsTheEditorGroupsThem) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    VbaProject letters = quillon::testing::sampleProject();
    letters.Name = "Letters";
    const std::string word = writeDocument("Letters.doc", letters, OfficeHost::Word);

    // The book is listed twice but opened once, so the count is 2; the tree, the editor's projects
    // and the watched paths agree with that.
    EXPECT_EQ(browser->open({book, word, book}), 2);
    ASSERT_EQ(view->Projects.size(), 2u);
    const ProjectTreeNode& first = view->Projects[0];
    EXPECT_EQ(first.Text, "Ledger (Ledger.xls)");
    EXPECT_THAT(quillon::testing::childTexts(first),
                ElementsAre("Microsoft Excel Objects", "Forms", "Modules", "Class Modules"));
    EXPECT_THAT(quillon::testing::childTexts(first.Children[2]), ElementsAre("Empty", "Module1"));
    EXPECT_EQ(view->Projects[1].Children[0].Text, "Microsoft Word Objects");
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 2);
    EXPECT_EQ(view->Watched, (std::vector<std::string>{book, word}));

    // The first component with code in the tree's order is open, its code window active.
    EXPECT_EQ(view->Code.Component, (TreeRef{book, "Forms", "frmEntry"}));
    EXPECT_EQ(view->Code.Text, "Private Sub cmdOk_Click()\n    Unload Me\nEnd Sub");
    EXPECT_EQ(view->Selected, view->Code.Component);
    EXPECT_EQ(selected()->Name(), "frmEntry");
    // Compares the objects themselves, not their names: the pane's module belongs to the very
    // component the editor has selected.
    EXPECT_EQ(browser->VBE()->ActiveCodePane()->CodeModule()->Parent(), selected());
    EXPECT_EQ(view->Title, "Quillon 1.0 - Ledger.xls - [frmEntry (Code)]");
}

TEST_F(CodeBrowserTest, documentsThatCannotBeReadAreNamedWhileTheOthersOpen) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    const std::string notes = folder.write("notes.xls", "not a workbook");
    const std::string missing = (folder.path() / "missing.xls").string();

    // The readable document stands between the two others, which shows that a failure does not end
    // the loop over the list.
    EXPECT_EQ(browser->open({missing, book, notes}), 1);
    // Both failures are gathered in one message, with a line for each path followed by its reason.
    ASSERT_EQ(messages().size(), 1u);
    const std::string message = messages()[0];
    EXPECT_THAT(message, HasSubstr("Quillon could not open these documents:\r"));
    EXPECT_THAT(message, HasSubstr("\r" + missing + ": "));
    EXPECT_THAT(message, HasSubstr("\r" + notes + ": "));
    ASSERT_EQ(view->Projects.size(), 1u);
    EXPECT_EQ(view->Projects[0].Ref.Document, book);
    // A path enters the recent list only after its document was read; the two failed ones stay
    // out.
    EXPECT_EQ(browser->recentDocuments(), std::vector<std::string>{book});
}

TEST_F(CodeBrowserTest, aLockedProjectIsShownWithoutItsCode) {
    VbaProject locked = ledger();
    locked.LockedForViewing = true;
    const std::string book = writeDocument("Locked.xls", locked);
    browser->open({book});
    ASSERT_EQ(view->Projects.size(), 1u);
    EXPECT_TRUE(view->Projects[0].Locked);
    // The project still gets its node and becomes the editor's active project, but no component is
    // listed, selected or shown.
    EXPECT_TRUE(view->Projects[0].Children.empty());
    EXPECT_EQ(view->Selected, (TreeRef{book, {}, {}}));
    EXPECT_EQ(view->Status, "Ledger is locked for viewing");
    EXPECT_TRUE(view->Code.Component.Document.empty());
    EXPECT_EQ(browser->VBE()->ActiveVBProject()->Name(), "Ledger");
    EXPECT_EQ(selected(), nullptr);
}

// Made is the selection as the view reports it; Seen is what GetSelection then returns, in the
// order of paneSelection().
struct SelectionCase {
    const char* Name;
    CodeSelection Made;
    std::vector<long> Seen;
};

class PaneSelection : public CodeBrowserTest,
                      public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PaneSelection, reachesTheCodePaneAsTheEditorCountsIt) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    browser->open({book});
    // Opening shows frmEntry first, so Module1 must be chosen before the selection is sent;
    // otherwise it would land in the form's code.
    browser->nodeSelected(module1(book));
    browser->codeSelectionChanged(GetParam().Made);
    EXPECT_EQ(paneSelection(), GetParam().Seen);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, PaneSelection,
    ::testing::Values(
        SelectionCase{"caret", {3, 5, 3, 5}, {3, 5, 3, 5}},
        SelectionCase{"withinALine", {2, 3, 2, 7}, {2, 3, 2, 7}},
        SelectionCase{"wholeLinesToTheEndOfTheLast", {2, 1, 4, 9}, {2, 1, 4, 9}},
        // Nothing of line 5 is selected, so the selection ends after the last character of 4.
        SelectionCase{"endingAtTheStartOfALine", {2, 1, 5, 1}, {2, 1, 4, 9}},
        SelectionCase{"pastTheLastLine", {9, 1, 12, 1}, {6, 1, 6, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Selected component and active code pane are two separate states in the editor. Choosing a node
// in the tree can change the first alone, and activating the code window brings the first back in
// line with the second.
TEST_F(CodeBrowserTest, focusAndTheTreeSetTheEditorsActiveObjects) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    browser->open({book});
    browser->nodeSelected(module1(book));
    const auto pane = browser->VBE()->ActiveCodePane();
    EXPECT_EQ(pane->CodeModule()->Parent()->Name(), "Module1");

    // The project's node: the editor has no selected component, the code window stays active.
    browser->nodeSelected({book, {}, {}});
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(browser->VBE()->ActiveCodePane(), pane);

    browser->codePaneActivated();
    EXPECT_EQ(selected()->Name(), "Module1");
    EXPECT_EQ(browser->VBE()->ActiveVBProject()->Name(), "Ledger");
    // The tree follows as well, moving from the project's node back to the module.
    EXPECT_EQ(view->Selected, module1(book));
}

TEST_F(CodeBrowserTest, aChangedDocumentIsReadAgainKeepingWhatIsSelected) {
    const std::string book = writeDocument("Ledger.xls", ledger(6));
    browser->open({book});
    browser->nodeSelected(module1(book));
    browser->codeSelectionChanged({3, 1, 4, 3});

    writeDocument("Ledger.xls", ledger(8));
    browser->documentsChanged({book});
    EXPECT_EQ(view->Code.LineCount, 8);
    // Tells the view that this is the same module with new text, not another module.
    EXPECT_TRUE(view->Code.SameComponent);
    EXPECT_EQ(view->Code.Selection, (CodeSelection{3, 1, 4, 3}));
    EXPECT_EQ(paneSelection(), (std::vector<long>{3, 1, 4, 3}));
    EXPECT_EQ(browser->VBE()->ActiveCodePane()->CodeModule()->CountOfLines(), 8);
    EXPECT_EQ(selected()->Name(), "Module1");
    EXPECT_EQ(view->Selected, module1(book));

    // Module1 has gone: the pane says so and the tree selects the project.
    VbaProject without = ledger();
    // Takes out the module that ledger() put at index 1, so the file stays readable and just lacks
    // Module1.
    without.Modules.erase(without.Modules.begin() + 1);
    writeDocument("Ledger.xls", without);
    // Reading succeeded, hence true, even though the module on show has gone. The editor's pane is
    // dropped with it and the project's node takes the selection.
    EXPECT_TRUE(browser->reload(book));
    EXPECT_EQ(view->Code.Note, "Module1 is no longer in " + book);
    EXPECT_EQ(view->Selected, (TreeRef{book, {}, {}}));
    EXPECT_EQ(browser->VBE()->ActiveCodePane(), nullptr);

    // A document that cannot be read now keeps what was read before.
    folder.write("Ledger.xls", "half written");
    // The return value reports the failed reading; the project read earlier stays open, so the
    // count below is still 1.
    EXPECT_FALSE(browser->reload(book));
    EXPECT_THAT(view->Status, HasSubstr("could not be read again"));
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 1);
}

TEST_F(CodeBrowserTest, aFileInAFolderOfExportedModulesReloadsTheFolder) {
    folder.write("Exported/Module1.bas",
                 "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n");
    const std::string exported = (folder.path() / "Exported").string();
    browser->open({exported});
    ASSERT_EQ(view->Projects.size(), 1u);
    // The first group is already Modules: groups that would have no entries are left out of the
    // tree.
    EXPECT_EQ(view->Projects[0].Children[0].Text, "Modules");
    folder.write("Exported/Module1.bas",
                 "Attribute VB_Name = \"Module1\"\r\nSub A()\r\n    Beep\r\nEnd Sub\r\n");
    // The watcher may name a file, its folder or both; here both are passed, and the status names
    // the folder that was opened, not the file.
    browser->documentsChanged({exported + "/Module1.bas", exported});
    // The Attribute line is not shown, line ends become plain newlines, and the last one adds no
    // empty line.
    EXPECT_EQ(view->Code.Text, "Sub A()\n    Beep\nEnd Sub");
    EXPECT_EQ(view->Status, "Read again: " + exported);
}

// While CurrentOperation is not Idle, changes on disk are noted for later, and opening and closing
// are refused. What a running job reads thus stays in place until it ends.
TEST_F(CodeBrowserTest, whileAJobRunsTheDocumentsStayAsTheyAre) {
    const std::string book = writeDocument("Ledger.xls", ledger(6));
    const std::string other = writeDocument("Other.xls", ledger(2));
    browser->open({book});
    // Set by hand to stand for a running job; no preview is started.
    host::runState().CurrentOperation = host::Operation::Previewing;

    writeDocument("Ledger.xls", ledger(9));
    browser->documentsChanged({book});
    EXPECT_TRUE(browser->hasPendingReloads());
    EXPECT_EQ(browser->open({other}), 0);
    EXPECT_FALSE(browser->closeProject(book));
    // Exactly two messages, from open and closeProject: noting the changed document for later told
    // the user nothing.
    EXPECT_THAT(messages(),
                ElementsAre(HasSubstr("Previewing  is in progress.\rWait for the job to end"),
                            HasSubstr("before closing a project")));
    // True refuses the unloading, and false, as after the job below, lets it go on.
    EXPECT_TRUE(browser->Form_QueryUnload());
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 1);

    host::runState().CurrentOperation = host::Operation::Idle;
    EXPECT_FALSE(browser->Form_QueryUnload());
    // Works off the noted documents and empties the list; the 9 lines written during the job show
    // up from here on.
    browser->reloadPending();
    EXPECT_FALSE(browser->hasPendingReloads());
    browser->nodeSelected(module1(book));
    EXPECT_EQ(view->Code.LineCount, 9);
}

TEST_F(CodeBrowserTest, closingAProjectLetsTheEditorGoOfIt) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    const std::string other = writeDocument("Other.xls", ledger(2));
    browser->open({book, other});
    browser->nodeSelected(module1(book));
    // The selected node is a module, and the project that holds it is the one closed.
    EXPECT_TRUE(browser->closeSelectedProject());
    EXPECT_EQ(browser->openDocuments(), std::vector<std::string>{other});
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 1);
    // The tree moves on to the remaining project's node, but the editor is left without a selected
    // component and without an active pane.
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(browser->VBE()->ActiveCodePane(), nullptr);
    EXPECT_EQ(view->Code.Note, CodeBrowser::NothingChosenNote);
    EXPECT_EQ(view->Watched, std::vector<std::string>{other});
    EXPECT_EQ(view->Selected, (TreeRef{other, {}, {}}));
}

TEST_F(CodeBrowserTest, recentDocumentsAndThePlacementOutliveTheWindow) {
    // A short list leaves the rest of the places empty, which the next start skips.
    browser->open({writeDocument("Only.xls", ledger(1))});
    // The list is handed on when a window unloads, so this one has to end before the next is
    // shown.
    browser->unload();
    CodeBrowser first;
    first.Show(nullptr);
    EXPECT_EQ(first.recentDocuments().size(), 1u);
    first.unload();

    std::vector<std::string> books;
    for (int i = 0; i < 12; ++i)
        books.push_back(writeDocument("Book" + std::to_string(i) + ".xls", ledger(1)));
    // The same object is shown a second time after its unload, and carries on with the stored
    // list.
    first.Show(nullptr);
    first.open(books);
    // Already open, so its place in the list does not change; had it moved up, recent[0] would be
    // books[3] below.
    first.open({books[3]});
    // Written into the view as if the user had moved the window, before unload takes it over. The
    // third value is the width, 900, and the last the tree's width, 250.
    view->Placement = {30, 40, 900, 600, true, 250};
    first.unload();

    CodeBrowser again;
    again.Show(nullptr);
    const std::vector<std::string>& recent = again.recentDocuments();
    ASSERT_EQ(recent.size(), CodeBrowser::RecentDocumentCount);
    EXPECT_EQ(recent[0], books[11]);
    // The newest comes first, so place i holds books[11 - i], and place 9 holds books[2].
    EXPECT_EQ(recent[9], books[2]);
    EXPECT_EQ(view->Recent, recent);
    // The pointer now leads to the view of the third browser, which was given these values from
    // the store and not by the test.
    EXPECT_EQ(view->Placement.Width, 900);
    EXPECT_EQ(view->Placement.TreeWidth, 250);
    EXPECT_TRUE(view->Placement.Maximised);
}

// ---- Access folders -----------------------------------------------------------------------------

// The services of the desktop program for the Access host: its selection window and the floating
// toolbar, counted.
class AccessServices final : public host::HostServices {
public:
    // Answers for the Access host alone and gives null for other kinds. The window is a shared
    // object that the caller does not own.
    platform::Window* customSelectionWindow(host::HostKind kind) override {
        return kind == host::HostKind::Access ? &selection::AccessCustomSelection() : nullptr;
    }
    // Shows the real toolbar besides counting, so tests can check both isShown() and how often the
    // host asked for it.
    void showFloatingToolbar() override {
        ++ToolbarsShown;
        floatingToolbar().Show(nullptr);
    }
    int ToolbarsShown = 0;
};

// Adds the host services that opening an Access folder calls on.
class AccessFolderTest : public CodeBrowserTest {
protected:
    // The run state starts with the editor's own selection window, so that a test can see it
    // replaced by the Access window and given back later. The services are set before a folder is
    // opened, as starting the Access host asks them for its window and toolbar.
    void SetUp() override {
        CodeBrowserTest::SetUp();
        host::runState().CustomSelectionWindow = &selection::VBECustomSelection();
        browser->setHostServices(&services);
    }
    // The browser is unloaded first, while the toolbar and the selection window of its Access host
    // still exist. Those two are shared between tests and would otherwise carry their state into
    // the next one. The base TearDown then destroys the browser.
    void TearDown() override {
        browser->unload();
        releaseFloatingToolbar();
        selection::AccessCustomSelection().unload();
        CodeBrowserTest::TearDown();
    }

    // A folder of Access text exports: a form and a report with code, a standard and a class
    // module, and a query, which holds no code.
    std::string writeAccessFolder(const std::string& name) {
        // The subfolders are kept as in the fixtures; the query lies at the top of the folder.
        for (const char* file : {"forms/Orders.bas", "reports/Sales.bas", "modules/Pricing.bas",
                                 "modules/Customer.bas", "qryOrders.bas"})
            folder.write(name + "/" + file,
                         quillon::testing::readFixture(std::string("access/utf8/") + file));
        // This path, without a trailing slash, is the name the tree and the watched list use for
        // the project.
        return (folder.path() / name).string();
    }

    // The browser holds a pointer to this. It is destroyed before the base fixture's members,
    // which is harmless because TearDown has already reset the browser.
    AccessServices services;
};

TEST_F(AccessFolderTest, opensAsTheAccessApplicationBesideTheDocuments) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    const std::string app = writeAccessFolder("Orders");
    EXPECT_EQ(browser->open({book, app}), 2);
    // The query holds no code and gets no node, yet it raises no message either.
    EXPECT_TRUE(messages().empty());

    ASSERT_EQ(view->Projects.size(), 2u);
    const ProjectTreeNode& access = view->Projects[1];
    EXPECT_EQ(access.Text, "Access (Orders)");
    EXPECT_THAT(quillon::testing::childTexts(access),
                ElementsAre("Microsoft Access Class Objects", "Modules", "Class Modules"));
    // Forms and reports are listed by the names of their class modules, with the prefixes Form_
    // and Report_.
    EXPECT_THAT(quillon::testing::childTexts(access.Children[0]),
                ElementsAre("Form_Orders", "Report_Sales"));
    EXPECT_THAT(quillon::testing::childTexts(access.Children[1]), ElementsAre("Pricing"));
    EXPECT_THAT(quillon::testing::childTexts(access.Children[2]), ElementsAre("Customer"));
    EXPECT_EQ(view->Watched, (std::vector<std::string>{book, app}));

    // The Access host has started beside the editor's.
    const host::RunState& run = host::runState();
    ASSERT_NE(browser->accessApplication(), nullptr);
    EXPECT_EQ(run.AccessApplication, browser->accessApplication());
    EXPECT_EQ(run.HostKind, host::HostKind::Access);
    EXPECT_EQ(run.CustomSelectionWindow, &selection::AccessCustomSelection());
    EXPECT_EQ(services.ToolbarsShown, 1);
    EXPECT_TRUE(floatingToolbar().isShown());
    // The Access folder is a project in the tree but not in the editor's VBProjects, which holds
    // the workbook alone.
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 1);

    // The module chosen is the object the user is in, its code in the pane.
    browser->nodeSelected({app, "Modules", "Pricing"});
    // The reference to the run state was taken before, and reading through it shows the changes
    // made since.
    EXPECT_EQ(run.AccessApplication->CurrentObjectType(), model::acModule);
    EXPECT_EQ(run.AccessApplication->CurrentObjectName(), "Pricing");
    EXPECT_THAT(view->Code.Text, HasSubstr("Public Function FormatPrice"));
    EXPECT_EQ(view->Title, "Quillon 1.0 - Orders - [Pricing (Code)]");
    // The editor's component leaves the Access object alone, and the other way round.
    browser->nodeSelected(module1(book));
    EXPECT_EQ(selected()->Name(), "Module1");
    EXPECT_EQ(run.AccessApplication->CurrentObjectName(), "Pricing");
    browser->nodeSelected({app, "Microsoft Access Class Objects", "Form_Orders"});
    EXPECT_EQ(run.AccessApplication->CurrentObjectName(), "Form_Orders");
    EXPECT_EQ(selected()->Name(), "Module1");
    // The application itself is no module.
    browser->nodeSelected({app, {}, {}});
    // Choosing the folder's own node clears the current object, so its name is empty.
    EXPECT_NE(run.AccessApplication->CurrentObjectType(), model::acModule);
    EXPECT_EQ(run.AccessApplication->CurrentObjectName(), "");
}

TEST_F(AccessFolderTest, aSecondFolderReplacesTheFirstAndClosingItEndsTheAccessHost) {
    const std::string book = writeDocument("Ledger.xls", ledger());
    const std::string first = writeAccessFolder("First");
    const std::string second = writeAccessFolder("Second");
    browser->open({book, first});
    browser->nodeSelected({first, "Modules", "Pricing"});
    const auto before = browser->accessApplication();

    // One folder of Access exports is open at a time: the second takes the place of the first,
    // while the workbook stays.
    EXPECT_EQ(browser->open({second}), 1);
    EXPECT_EQ(browser->openDocuments(), (std::vector<std::string>{book, second}));
    EXPECT_THAT(view->Status, HasSubstr("in place of " + first));
    EXPECT_NE(browser->accessApplication(), before);
    EXPECT_EQ(host::runState().AccessApplication, browser->accessApplication());
    EXPECT_EQ(view->Code.Component.Document, second);
    // The host was started anew for the second folder, so the toolbar was asked for twice.
    EXPECT_EQ(services.ToolbarsShown, 2);

    browser->nodeSelected({second, "Modules", "Pricing"});
    EXPECT_TRUE(browser->closeSelectedProject());
    const host::RunState& run = host::runState();
    // Closing the folder undoes what opening it set in the run state: application, kind of host
    // and selection window.
    EXPECT_EQ(run.AccessApplication, nullptr);
    EXPECT_FALSE(floatingToolbar().isShown());
    // The editor's host has the run state back, with its own selection window.
    EXPECT_EQ(run.HostKind, host::HostKind::VBE);
    EXPECT_EQ(run.CustomSelectionWindow, &selection::VBECustomSelection());
    EXPECT_EQ(browser->openDocuments(), std::vector<std::string>{book});
    EXPECT_EQ(browser->VBE()->VBProjects()->Count(), 1);
}

TEST_F(AccessFolderTest, aModuleChangedInASubFolderIsReadAgain) {
    const std::string app = writeAccessFolder("Orders");
    browser->open({app});
    browser->nodeSelected({app, "Modules", "Pricing"});
    folder.write("Orders/modules/Pricing.bas",
                 "Option Compare Database\r\n\r\nPublic Function Tax()\r\nEnd Function\r\n");
    // Just the file in the subfolder is named, and the browser finds the opened folder two levels
    // up.
    browser->documentsChanged({app + "/modules/Pricing.bas"});
    EXPECT_EQ(view->Code.Text, "Option Compare Database\n\nPublic Function Tax()\nEnd Function");
    EXPECT_EQ(view->Status, "Read again: " + app);
    // The run state and the object the user is in follow the new reading.
    EXPECT_EQ(host::runState().AccessApplication, browser->accessApplication());
    // The object chosen before the reading is current again afterwards, found by its name in the
    // folder as read now.
    EXPECT_EQ(browser->accessApplication()->CurrentObjectName(), "Pricing");
}

} // namespace
