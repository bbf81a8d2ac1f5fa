// The VBE selection tree: projects, folders, components and members with their keys, texts and
// kinds, and the print-what list.
#include "SelectionTestSupport.h"

#include "options/clsOptions.h"
#include "selection/CustomSelection.h"

#include <gmock/gmock.h>

namespace quillon::testing {
namespace {

using selection::NodeKind;
using ::testing::ElementsAre;

// Adds nothing to the shared fixture: the host starts without projects, so a test adds its own and
// then loads the tree.
class VBESelectionTree : public SelectionTest {};

TEST_F(VBESelectionTree, numbersProjectsByTheirPlaceCountingLockedOnesAndLeavesThemOut) {
    // The locked project takes place 1 and gets no node, yet it still counts, so the two projects
    // that follow are "#2" and "#3".
    addProject("Vault", true)->addComponent("Module1", 1, subsModule({"Secret"}));
    addProject("Ledger")->addComponent("Module1", 1, subsModule({"Add"}));
    addProject("Ledger")->addComponent("Module1", 1, subsModule({"Add"}));
    window().LoadCustomSelectionTreeview();

    EXPECT_EQ(node("Projects").Text, "Projects");
    EXPECT_EQ(node("Projects").Kind, NodeKind::Project);
    // Both projects have the same name and the same text; the place in the key is what keeps their
    // nodes apart.
    EXPECT_THAT(childTexts("Projects"), ElementsAre("Ledger", "Ledger"));
    EXPECT_FALSE(has("Projects.Vault#1"));
    EXPECT_EQ(node("Projects.Ledger#2").Kind, NodeKind::Project);
    EXPECT_TRUE(has("Projects.Ledger#3.1.Module1"));
    const auto& projects = selection::selectionState().CustomSelectionProjects;
    // The list of projects leaves the locked one out as well and keeps the order of the host.
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0]->ProjectKey, "Projects.Ledger#2");
    EXPECT_EQ(projects[1]->ProjectKey, "Projects.Ledger#3");
    EXPECT_EQ(projects[1]->Project->Filename(), vbe->VBProjects()->Item(3)->Filename());
}

TEST_F(VBESelectionTree, groupsComponentsInSortedFoldersAndLeavesOutTypesWithoutOne) {
    auto project = addProject("Book");
    // The types are added out of order, so the folder and component order checked below has to
    // come from sorting.
    project->addComponent("ThisWorkbook", 100, subsModule({"Open"}));
    project->addComponent("zeta", 1, subsModule({"Z"}));
    project->addComponent("Alpha", 1, subsModule({"A"}));
    project->addComponent("Account", 2, subsModule({"Post"}));
    project->addComponent("frmEntry", 3, subsModule({"Show"}));
    project->addComponent("frmOld", 5, subsModule({"Show"}));
    project->addComponent("Resources", 4, subsModule({"R"}));
    project->addComponent("Related", 10, subsModule({"R"}));
    project->addComponent("Strange", 12, subsModule({"S"}));
    window().LoadCustomSelectionTreeview();

    // Types 2, 100, 3, 5 and 1, sorted by caption. Types 3 and 5 share the caption "Forms" but
    // remain two folders with separate keys, while 4, 10 and 12 get none.
    EXPECT_THAT(childTexts("Projects.Book#1"),
                ElementsAre("Class Modules", "Documents", "Forms", "Forms", "Modules"));
    EXPECT_THAT(childTexts("Projects.Book#1.1"), ElementsAre("Alpha", "zeta"));
    EXPECT_EQ(node("Projects.Book#1.3").Text, "Forms");
    EXPECT_EQ(node("Projects.Book#1.5").Text, "Forms");
    EXPECT_EQ(node("Projects.Book#1.1").Kind, NodeKind::Folder);
    for (const char* missing : {"Projects.Book#1.4", "Projects.Book#1.10", "Projects.Book#1.12"})
        EXPECT_FALSE(has(missing)) << missing;
}

TEST_F(VBESelectionTree, collapsedComponentsHoldOnlyThePlaceholder) {
    addProject("Book")->addComponent("Module1", 1, subsModule({"Add"}));
    window().LoadCustomSelectionTreeview();

    const selection::TreeNode& component = node("Projects.Book#1.1.Module1");
    EXPECT_EQ(component.Kind, NodeKind::CollapsedComponent);
    EXPECT_FALSE(component.Expanded);
    // Stops the test here if the placeholder is missing, since the lines below index the first
    // child.
    ASSERT_EQ(component.Children.size(), 1u);
    // The placeholder stands in for the members until they are loaded. Its key extends the
    // component's key, so it is unique in the tree.
    EXPECT_EQ(component.Children[0]->Key, "Projects.Book#1.1.Module1.DummyMarrowfendale");
    EXPECT_EQ(component.Children[0]->Text, "~Dummy");
    EXPECT_EQ(component.Children[0]->Kind, NodeKind::Member);
}

TEST_F(VBESelectionTree, expandingLoadsMembersWithTheirKindNames) {
    // The members are written in reverse of the expected order, and the property has a Get and a
    // Let that differ in kind alone.
    addProject("Book")->addComponent("Module1", 1,
                                     "Option Explicit\r\n"
                                     "Private m_value As Long\r\n"
                                     "Public Property Let Value(ByVal v As Long)\r\n"
                                     "    m_value = v\r\n"
                                     "End Property\r\n"
                                     "Public Property Get Value() As Long\r\n"
                                     "    Value = m_value\r\n"
                                     "End Property\r\n"
                                     "Public Function Total() As Long\r\n"
                                     "End Function\r\n"
                                     "Sub Add()\r\n"
                                     "End Sub\r\n");
    window().LoadCustomSelectionTreeview();
    expand("Projects.Book#1.1.Module1");

    EXPECT_EQ(node("Projects.Book#1.1.Module1").Kind, NodeKind::Component);
    // Sorted by text after the declarations, so "Value [Property Get]" comes before "Value
    // [Property Let]" although Let is written first.
    EXPECT_THAT(childTexts("Projects.Book#1.1.Module1"),
                ElementsAre("(Declarations)", "Add [Sub]", "Total [Function]",
                            "Value [Property Get]", "Value [Property Let]"));
    // The kind is the last part of a member's key, blank included, which lets Get and Let of one
    // property have a node each. The declarations' key is joined to the component's with two
    // blanks instead of a dot.
    for (const char* key :
         {"Projects.Book#1.1.Module1  [Declarations]", "Projects.Book#1.1.Module1.Add.Sub",
          "Projects.Book#1.1.Module1.Total.Function",
          "Projects.Book#1.1.Module1.Value.Property Get",
          "Projects.Book#1.1.Module1.Value.Property Let"})
        EXPECT_EQ(node(key).Kind, NodeKind::Member) << key;
    // Loading the members removes the placeholder.
    EXPECT_FALSE(has("Projects.Book#1.1.Module1.DummyMarrowfendale"));
}

TEST_F(VBESelectionTree, aModuleWithoutDeclarationLinesHasNoDeclarationsNode) {
    // An empty second argument makes the module begin with its first Sub, so there is no line left
    // to show as declarations.
    addProject("Book")->addComponent("Module1", 1, subsModule({"Add"}, ""));
    window().LoadCustomSelectionTreeview();
    expand("Projects.Book#1.1.Module1");
    EXPECT_THAT(childTexts("Projects.Book#1.1.Module1"), ElementsAre("Add [Sub]"));
}

TEST_F(VBESelectionTree, aProcedureRepeatedUnderConditionsSharesOneNode) {
    // Both branches are read, whatever VBA7 would be, and both give the key
    // "Projects.Book#1.1.Module1.Add.Sub". The second Add must neither make another node nor be
    // reported as an error, and Later must still be loaded after it.
    addProject("Book")->addComponent("Module1", 1,
                                     "#If VBA7 Then\r\n"
                                     "Sub Add()\r\n"
                                     "End Sub\r\n"
                                     "#Else\r\n"
                                     "Sub Add()\r\n"
                                     "End Sub\r\n"
                                     "#End If\r\n"
                                     "Sub Later()\r\n"
                                     "End Sub\r\n");
    window().LoadCustomSelectionTreeview();
    expand("Projects.Book#1.1.Module1");
    EXPECT_THAT(childTexts("Projects.Book#1.1.Module1"),
                ElementsAre("(Declarations)", "Add [Sub]", "Later [Sub]"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(VBESelectionTree, theListSelectsThePrintWhatCodeAndTheWindowShowsOnlyForCustom) {
    // Stands in for the real window and notes what it is told, so the test can run without a
    // display.
    struct Recorder : selection::CustomSelectionView {
        void setPrintWhatIndex(int index) override { Index = index; }
        void show(platform::Window*) override { Shown = true; }
        void hide() override { Shown = false; }
        // Starts at a value that differs from the 4 and 6 expected below, so an index that was not
        // set would be noticed.
        int Index = -2;
        bool Shown = false;
    };
    // A bare pointer for looking in: the factory hands ownership of the view to the window, so it
    // must not be used after the window lets the view go.
    Recorder* view = nullptr;
    // The factory belongs to the class rather than to this window, so it is put in before the
    // first SelectionChanged, which needs the view.
    selection::frmVBECustomSelection::setViewFactory([&](selection::frmVBECustomSelection&) {
        auto made = std::make_unique<Recorder>();
        view = made.get();
        return made;
    });
    options::sharedOptions().PrintWhat = 4;
    window().SelectionChanged();
    ASSERT_NE(view, nullptr);
    // The list follows the stored code, but 4 is not custom selection, so the view stays hidden.
    EXPECT_EQ(view->Index, 4);
    EXPECT_FALSE(view->Shown);

    // In the VBE list position 6 stores code 6, custom selection. The next SelectionChanged moves
    // the list there and shows the view.
    window().cboPrintWhat_Click(6);
    EXPECT_EQ(options::sharedOptions().PrintWhat, 6);
    window().SelectionChanged();
    EXPECT_EQ(view->Index, 6);
    EXPECT_TRUE(view->Shown);
    EXPECT_EQ(selection::frmVBECustomSelection::printWhatEntries()[7].Text, "Project Details");
    window().unload();
    // The factory refers to a local variable of this test, so it is taken out before the test
    // returns and another window could call it.
    selection::frmVBECustomSelection::setViewFactory({});
}

} // namespace
} // namespace quillon::testing
