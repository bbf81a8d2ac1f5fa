// The Access selection tree: the root "Components", a folder per module type, the modules of the
// Access application, and its five print-what entries.
#include "selection/frmAccessCustomSelection.h"

#include "host/RunState.h"
#include "host/providers/MemoryHost.h"
#include "options/clsOptions.h"
#include "selection/CustomSelection.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace quillon::testing {
namespace {

using selection::NodeKind;
using ::testing::ElementsAre;

// An Access key has no project part: the root, the module type that numbers the folder, and the
// module's name.
constexpr const char* BasMain = "Components.0.basMain";

// Swaps the headless VBE host for an Access application with four modules and loads the tree from
// it. The window is a plain member here, so the run state's pointer to it must be cleared before
// the fixture goes.
class AccessSelection : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        if (HasFatalFailure())
            return;
        access = std::make_shared<host::providers::MemoryAccessApplication>();
        // basMain is added before basAlpha, and Start stands before Finish, so the tests can tell
        // sorted order from the order of arrival.
        access->addModule("basMain", 0,
                          "Option Compare Database\r\nSub Start()\r\nEnd Sub\r\n"
                          "Function Finish()\r\nEnd Function\r\n");
        access->addModule("clsOrder", 1, "Option Compare Database\r\nSub Place()\r\nEnd Sub\r\n");
        access->addModule("basAlpha", 0, "Sub Only()\r\nEnd Sub\r\n");
        access->addModule("Form_Orders", 2, "Sub Form_Load()\r\nEnd Sub\r\n");
        host::RunState& run = host::runState();
        run.HostKind = host::HostKind::Access;
        // The VBE host is taken away and the Access application put in before the tree is loaded,
        // since loading reads whatever the run state holds.
        run.HostVBE = nullptr;
        run.AccessApplication = access;
        run.CustomSelectionWindow = &window;
        options::sharedOptions().PrintWhat = selection::PrintWhatCustomSelection;
        window.setSavesOptionsOnUnload(false);
        window.LoadCustomSelectionTreeview();
    }
    void TearDown() override {
        // First the pointer, then the window, and the host last, in the reverse order of SetUp.
        host::runState().CustomSelectionWindow = nullptr;
        window.unload();
        HeadlessHostTest::TearDown();
    }

    // Throws for an unknown key, so a misspelled one fails the test at once instead of handing out
    // a null reference.
    selection::TreeNode& node(const std::string& key) {
        selection::TreeNode* found = window.trwCustomSelection().find(key);
        if (!found)
            throw std::runtime_error("no node " + key);
        return *found;
    }
    std::vector<std::string> childTexts(const std::string& key) {
        std::vector<std::string> texts;
        for (const auto& child : node(key).Children)
            texts.push_back(child->Text);
        return texts;
    }

    std::shared_ptr<host::providers::MemoryAccessApplication> access;
    selection::frmAccessCustomSelection window;
};

TEST_F(AccessSelection, hasNoProjectLevelAndAFolderPerModuleType) {
    // The root is itself a folder here, where the VBE tree's root has the kind of a project.
    EXPECT_EQ(node("Components").Kind, NodeKind::Folder);
    // The root keeps the folders in the order their first module came.
    EXPECT_THAT(childTexts("Components"), ElementsAre("Modules", "Class Modules"));
    EXPECT_THAT(childTexts("Components.0"), ElementsAre("basAlpha", "basMain"));
    // Form_Orders was added with type 2, which has no folder in this tree, so the module is left
    // out.
    EXPECT_EQ(window.trwCustomSelection().find("Components.2"), nullptr);
    EXPECT_EQ(node(BasMain).Kind, NodeKind::CollapsedComponent);
    EXPECT_TRUE(selection::selectionState().CustomSelectionProjects.empty());
}

TEST_F(AccessSelection, expandingReadsTheModulesMembers) {
    window.trwCustomSelection_Expand(node(BasMain));
    // The declarations come first, then the members by name. The other module keeps its
    // placeholder, because expanding loads one module at a time.
    EXPECT_THAT(childTexts(BasMain),
                ElementsAre("(Declarations)", "Finish [Function]", "Start [Sub]"));
    EXPECT_THAT(childTexts("Components.0.basAlpha"), ElementsAre("~Dummy"));
}

TEST_F(AccessSelection, tickedModulesAreTheComponentsToPrint) {
    // Ticking the class folder ticks clsOrder inside it. The list then holds the module and not
    // the folder, and basMain comes first because its folder stands first in the tree, although it
    // was clicked second.
    window.trwCustomSelection_NodeClick(node("Components.1"));
    window.trwCustomSelection_NodeClick(node(BasMain));
    auto& nodes = selection::selectionState().SelectedNodes;
    window.LoadCustomSelectionComponentsToPrint();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->Key, "Components.0.basMain");
    EXPECT_EQ(nodes[1]->Key, "Components.1.clsOrder");
    // basAlpha is still unticked, so the root is mixed.
    EXPECT_EQ(node("Components").Image, selection::Mark::SomeSelected);
}

TEST_F(AccessSelection, aSelectionRoundTripsWithTheRootComponents) {
    // Start's node does not exist until the module is expanded.
    window.trwCustomSelection_Expand(node(BasMain));
    window.trwCustomSelection_NodeClick(node("Components.0.basMain.Start.Sub"));
    TemporaryFolder folder;
    const std::string path = (folder.path() / "access.ssl").string();
    ASSERT_TRUE(window.SaveCustomSelection(path));
    // The declarations, Finish, basAlpha and the class folder are unmarked and so have no line.
    EXPECT_EQ(readFile(path), "Components\tSomeSelected\r\n"
                              "Components.0\tSomeSelected\r\n"
                              "Components.0.basMain\tSomeSelected\r\n"
                              "Components.0.basMain.Start.Sub\tSelected\r\n");
    // Empties the tree, so the restore has to build it and load basMain's members before it can
    // mark Start.
    window.unload();
    ASSERT_TRUE(window.RestoreSelection(path));
    EXPECT_EQ(node(BasMain).Kind, NodeKind::Component);
    EXPECT_EQ(node("Components.0.basMain.Start.Sub").Image, selection::Mark::Selected);
    EXPECT_EQ(node("Components.0.basMain.Finish.Function").Image, selection::Mark::NotSelected);
}

TEST_F(AccessSelection, theListCarriesCodesAndRestoreOffersItsOwnName) {
    const auto& entries = selection::frmAccessCustomSelection::printWhatEntries();
    ASSERT_EQ(entries.size(), 5u);
    // The position in the list is not the stored code: position 1 stores 3, and position 4 stores
    // 7.
    window.cboPrintWhat_Click(1);
    EXPECT_EQ(options::sharedOptions().PrintWhat, 3);
    window.cboPrintWhat_Click(4);
    EXPECT_EQ(options::sharedOptions().PrintWhat, 7);

    // Open is clicked before save, so the first dialog recorded is the open one. It offers a file
    // name, while the save dialog starts with an empty one.
    window.cmdOpen_Click();
    window.cmdSave_Click();
    ASSERT_EQ(ui->shownFileDialogs().size(), 2u);
    EXPECT_EQ(ui->shownFileDialogs()[0].FileName, "Quillmark.ssl");
    EXPECT_EQ(ui->shownFileDialogs()[1].FileName, "");
}

} // namespace
} // namespace quillon::testing
