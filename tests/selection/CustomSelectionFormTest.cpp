// What both selection windows share, through the VBE window: clicks and the marks they spread,
// what the print drivers ask, saving and restoring selections.
#include "SelectionTestSupport.h"

#include "codemodel/Member.h"
#include "options/clsOptions.h"
#include "platform/EventPump.h"
#include "selection/CustomSelection.h"
#include "tests/support/Files.h"

#include <gmock/gmock.h>

namespace quillon::testing {
namespace {

using codemodel::MemberKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keys are built from the root down: "Projects", the project's name with "#" and its place in the
// host, the component type that numbers the folder, the component's name, then the member's name
// and kind. So "Projects.Ledger#1.1.Module1.Add.Sub" is the Sub Add in Module1, type 1, of the
// first project.
constexpr const char* Module1 = "Projects.Ledger#1.1.Module1";
constexpr const char* Module2 = "Projects.Ledger#1.1.Module2";
constexpr const char* Add = "Projects.Ledger#1.1.Module1.Add.Sub";
constexpr const char* Total = "Projects.Ledger#1.1.Module1.Total.Sub";

// Starts with one project: two modules in folder 1 and one class in folder 2. The tree is loaded
// but its components are still collapsed, so a test has to expand or click a component before it
// can name a member's node.
class CustomSelection : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        ledger = addProject("Ledger");
        module1 = ledger->addComponent("Module1", 1, subsModule({"Add", "Total"}));
        module2 = ledger->addComponent("Module2", 1, subsModule({"Other"}));
        ledger->addComponent("Account", 2, subsModule({"Post"}));
        // Loading comes last because the tree is built from the components the host holds at that
        // moment; a project added later needs another load or a restore.
        window().LoadCustomSelectionTreeview();
    }

    // What the member printing asks of a member of Module1 (Declarations: the declarations).
    bool printsMember(const std::string& name, MemberKind kind = MemberKind::Sub,
                      const std::string& component = Module1) {
        // The member is made up from a name and a kind, so a test can also ask about one that the
        // module's code does not contain.
        codemodel::Member member;
        member.Name = name;
        member.Kind = kind;
        // Declarations are no member, so null goes in and the key itself names them: the
        // component's key, two blanks and "[Declarations]", spelled as the tree spells that node's
        // key.
        if (kind == MemberKind::Declarations)
            return window().isMemberSelected(*module1, nullptr, kind,
                                             component + "  [Declarations]");
        // module1 is passed even when the key names Module2 or Account, so in those tests it is
        // the key that points elsewhere.
        return window().isMemberSelected(*module1, &member, kind, component);
    }

    // Returns the file's content for comparison and leaves the file in the test's folder. Tests
    // that restore afterwards name "saved.ssl" again themselves, so both spellings have to agree.
    std::string save() {
        const std::string path = (folder.path() / "saved.ssl").string();
        EXPECT_TRUE(window().SaveCustomSelection(path));
        return readFile(path);
    }

    // Kept so that a test can add a component after the tree was built, as the Windows-1252 case
    // does.
    std::shared_ptr<host::providers::MemoryProject> ledger;
    std::shared_ptr<host::providers::MemoryComponent> module1;
    std::shared_ptr<host::providers::MemoryComponent> module2;
};

// ---- Clicks -------------------------------------------------------------------------------------

TEST_F(CustomSelection, aClickTicksTheNodeAndGivesItsAncestorsTheMarkOfTheirChildren) {
    // Add has no node until the members are loaded; without this line click would throw for the
    // missing key.
    expand(Module1);
    click(Add);
    EXPECT_EQ(mark(Add), "Selected");
    EXPECT_EQ(mark(Total), "NotSelected");
    // One of Module1's three children is ticked, which makes Module1 mixed, and the mixed mark
    // passes up through folder and project to the root.
    for (const char* key : {Module1, "Projects.Ledger#1.1", "Projects.Ledger#1", "Projects"})
        EXPECT_EQ(mark(key), "SomeSelected") << key;

    click(Total);
    click(Module1 + std::string("  [Declarations]"));
    // With Total and the declarations ticked too, the three children agree and Module1 turns
    // Selected. The folder stays mixed because Module2 is still unticked.
    EXPECT_EQ(mark(Module1), "Selected");
    EXPECT_EQ(mark("Projects.Ledger#1.1"), "SomeSelected");
}

TEST_F(CustomSelection, aPartlySelectedNodeBecomesSelectedWithAllItsDescendants) {
    expand(Module1);
    click(Add);
    // A click on a mixed node ticks it rather than clearing it. Module1 goes from SomeSelected to
    // Selected here, and the next click takes it to NotSelected.
    click(Module1);
    for (const char* key : {Module1, Add, Total})
        EXPECT_EQ(mark(key), "Selected") << key;
    EXPECT_EQ(mark(Module1 + std::string("  [Declarations]")), "Selected");

    click(Module1);
    // Nothing else was ticked, so clearing Module1 also clears its ancestors up to the root.
    for (const char* key : {Module1, Add, Total, "Projects.Ledger#1", "Projects"})
        EXPECT_EQ(mark(key), "NotSelected") << key;
}

TEST_F(CustomSelection, clickingACollapsedComponentLoadsItsMembersFirst) {
    // There is no expand before this click: the click itself turns the collapsed component into a
    // loaded one, so the tick reaches Other, whose node did not exist before.
    click(Module2);
    EXPECT_EQ(node(Module2).Kind, selection::NodeKind::Component);
    EXPECT_EQ(mark("Projects.Ledger#1.1.Module2.Other.Sub"), "Selected");

    // Both modules ticked: the folder is whole, the project not (the class is left).
    click(Module1);
    EXPECT_EQ(mark("Projects.Ledger#1.1"), "Selected");
    EXPECT_EQ(mark("Projects.Ledger#1"), "SomeSelected");
}

TEST_F(CustomSelection, tickingAFolderMarksCollapsedComponentsAndTheirPlaceholders) {
    // Unlike a click on the component itself, a click on its folder loads no members. The mark
    // goes to the component and to the placeholder child that stands in for them.
    click("Projects.Ledger#1.1");
    EXPECT_EQ(node(Module1).Kind, selection::NodeKind::CollapsedComponent);
    EXPECT_EQ(mark(Module1 + std::string(".DummyMarrowfendale")), "Selected");
    // Folder 1.2 with the class Account is untouched, so the project is mixed.
    EXPECT_EQ(mark("Projects.Ledger#1"), "SomeSelected");
}

TEST_F(CustomSelection, aClickInTheTreeChoosesCustomSelection) {
    // SetUp has already chosen custom selection, so another code must be set first or the check
    // below would hold without the click doing anything.
    options::sharedOptions().PrintWhat = 3;
    window().trwCustomSelection_Click();
    EXPECT_EQ(options::sharedOptions().PrintWhat, selection::PrintWhatCustomSelection);
}

// ---- What the print drivers ask -----------------------------------------------------------------

TEST_F(CustomSelection, componentsToPrintAreTheTickedOnesInTreeOrder) {
    // The clicks run against the tree order, and Module1 is marked through Total alone. The list
    // must therefore take its order from the tree and count a mixed component as one to print.
    click(Module2);
    click("Projects.Ledger#1.2.Account");
    expand(Module1);
    click(Total);
    // Folders in the order of their captions: "Class Modules" before "Modules".
    EXPECT_THAT(componentsToPrint(),
                ElementsAre("Projects.Ledger#1.2.Account", "Projects.Ledger#1.1.Module1",
                            "Projects.Ledger#1.1.Module2"));
}

TEST_F(CustomSelection, anEmptyTreeIsBuiltWhenTheComponentsAreAskedFor) {
    // Unloading empties the tree. Asking for the components builds it again, which gives an empty
    // list because the new nodes are unticked, but Module1 is there afterwards.
    window().unload();
    EXPECT_EQ(tree().count(), 0u);
    EXPECT_THAT(componentsToPrint(), IsEmpty());
    EXPECT_TRUE(has(Module1));
}

TEST_F(CustomSelection, everyMemberPrintsUnlessTheChoiceIsCustomSelection) {
    // Any code other than custom selection will do here. The tree is then not consulted: even a
    // key that no node has gets a yes.
    options::sharedOptions().PrintWhat = 5;
    EXPECT_TRUE(printsMember("Add"));
    EXPECT_TRUE(printsMember("", MemberKind::Declarations));
    EXPECT_TRUE(printsMember("Anything", MemberKind::Sub, "No.Such.Key"));
}

TEST_F(CustomSelection, aPartlySelectedComponentPrintsItsTickedMembers) {
    expand(Module1);
    click(Add);
    EXPECT_TRUE(printsMember("Add"));
    EXPECT_FALSE(printsMember("Total"));
    // Option Explicit gives Module1 a declarations node, and that node is unticked, so its own
    // mark answers no.
    EXPECT_FALSE(printsMember("", MemberKind::Declarations));
    // Written after the tree was built: no node to judge it by.
    EXPECT_TRUE(printsMember("Added", MemberKind::Sub));
    // The same member name under Module2 is refused, since that component has no mark at all.
    EXPECT_FALSE(printsMember("Add", MemberKind::Sub, Module2));
}

TEST_F(CustomSelection, aComponentTickedWithoutItsMembersPrintsThemAndItsDeclarations) {
    // The members stay unloaded, so there is no node for Add or for the declarations, and the
    // component's Selected mark answers for both. Account lies in the other folder and is refused
    // on both questions.
    click("Projects.Ledger#1.1");
    EXPECT_TRUE(printsMember("Add"));
    EXPECT_TRUE(printsMember("", MemberKind::Declarations));
    EXPECT_FALSE(printsMember("Post", MemberKind::Sub, "Projects.Ledger#1.2.Account"));
    EXPECT_FALSE(printsMember("", MemberKind::Declarations, "Projects.Ledger#1.2.Account"));
}

TEST_F(CustomSelection, expandingATickedComponentLeavesItsDeclarationsOut) {
    // The tick is set while Module1 holds just its placeholder, and expanding afterwards does not
    // hand the mark down to the members it loads.
    click("Projects.Ledger#1.1");
    expand(Module1);
    // The members come unticked; the component's own mark still decides for them, but the
    // declarations have a node of their own now.
    EXPECT_EQ(mark(Module1), "Selected");
    EXPECT_EQ(mark(Add), "NotSelected");
    EXPECT_TRUE(printsMember("Add"));
    EXPECT_TRUE(printsMember("Total"));
    EXPECT_FALSE(printsMember("", MemberKind::Declarations));
}

// ---- Saving and restoring
// -------------------------------------------------------------------------

TEST_F(CustomSelection, savingNothingWritesTheRootLineAndRestoringItClearsAndExpandsNothing) {
    // Unmarked nodes are left out of the file except for the root, which is written even when
    // nothing is ticked.
    EXPECT_EQ(save(), "Projects\tNotSelected\r\n");
    // Ticked after saving, so the restore has a mark to clear and a loaded component to collapse
    // again.
    click(Module1);
    EXPECT_TRUE(window().RestoreSelection((folder.path() / "saved.ssl").string()));
    EXPECT_EQ(mark(Module1), "NotSelected");
    EXPECT_EQ(node(Module1).Kind, selection::NodeKind::CollapsedComponent);
    EXPECT_EQ(node(Module2).Kind, selection::NodeKind::CollapsedComponent);
}

TEST_F(CustomSelection, aSelectionIsSavedDepthFirstAndRestoredWithItsMemberMarks) {
    expand(Module1);
    click(Add);
    click(Module2);
    const std::string saved = save();
    // Parents come before their children. Total, Module1's declarations and the class folder are
    // missing because they are unmarked, while Module2's children appear because the click loaded
    // and ticked them.
    EXPECT_EQ(saved, "Projects\tSomeSelected\r\n"
                     "Projects.Ledger#1\tSomeSelected\r\n"
                     "Projects.Ledger#1.1\tSomeSelected\r\n"
                     "Projects.Ledger#1.1.Module1\tSomeSelected\r\n"
                     "Projects.Ledger#1.1.Module1.Add.Sub\tSelected\r\n"
                     "Projects.Ledger#1.1.Module2\tSelected\r\n"
                     "Projects.Ledger#1.1.Module2  [Declarations]\tSelected\r\n"
                     "Projects.Ledger#1.1.Module2.Other.Sub\tSelected\r\n");

    // Drops the tree, so the marks checked below can come from nowhere but the file.
    window().unload();
    ASSERT_TRUE(window().RestoreSelection((folder.path() / "saved.ssl").string()));
    EXPECT_FALSE(selection::selectionState().RestoringSelection);
    EXPECT_EQ(node(Module1).Kind, selection::NodeKind::Component);
    // Module1 was saved as mixed, so its members have to be loaded before the mark of Add finds
    // its node. Account has no line in the file and stays collapsed.
    EXPECT_TRUE(node(Module1).Expanded);
    EXPECT_EQ(mark(Add), "Selected");
    EXPECT_EQ(mark(Total), "NotSelected");
    EXPECT_EQ(mark(Module2), "Selected");
    EXPECT_EQ(node("Projects.Ledger#1.2.Account").Kind, selection::NodeKind::CollapsedComponent);
    EXPECT_TRUE(printsMember("Add"));
    EXPECT_FALSE(printsMember("Total"));
}

TEST_F(CustomSelection, restoredMarksComeBackAtEveryRebuild) {
    click(Module2);
    save();
    ASSERT_TRUE(window().RestoreSelection((folder.path() / "saved.ssl").string()));
    // Module2 was restored as Selected, so this click clears it, and the next one ticks Module1.
    // The refresh rebuilds the tree and applies the saved list again, which undoes both clicks.
    click(Module2);
    click(Module1);
    window().cmdRefresh_Click();
    EXPECT_EQ(mark(Module2), "Selected");
    EXPECT_EQ(mark(Module1), "NotSelected");
}

TEST_F(CustomSelection, restoredMarksAreTakenAsSavedWithoutRecomputingParents) {
    // The two lines contradict the tree on purpose: the root is whole and Add is ticked, but
    // nothing between them is mentioned. Recomputed parents would show up as a mark on the
    // project.
    const std::string path =
        folder.write("odd.ssl", "Projects\tSelected\r\n"
                                "Projects.Ledger#1.1.Module1.Add.Sub\tSelected\r\n");
    ASSERT_TRUE(window().RestoreSelection(path));
    EXPECT_EQ(mark("Projects"), "Selected");
    EXPECT_EQ(mark("Projects.Ledger#1"), "NotSelected");
    // Its component is not marked, so its members stay unloaded.
    EXPECT_EQ(node(Module1).Kind, selection::NodeKind::CollapsedComponent);
}

TEST_F(CustomSelection, aProjectRenamedOrMovedLosesItsSavedMarks) {
    click(Module2);
    // The saved lines name "Projects.Ledger#1". The first round offers "Projects.Books#1" and the
    // second "Projects.Ledger#2", so neither project matches them.
    const std::string saved = save();
    for (const char* name : {"Books", "Ledger"}) {
        SCOPED_TRACE(name);
        auto renamed = std::make_shared<host::providers::MemoryVBE>();
        // "Books" renames the project; "Ledger" keeps the name but moves it to second place.
        if (std::string(name) == "Ledger")
            renamed->addProject({"First", {}, "/work/First.xls"});
        renamed->addProject({name, {}, "/work/Ledger.xls"})
            ->addComponent("Module2", 1, subsModule({"Other"}));
        host::runState().HostVBE = renamed;
        ASSERT_TRUE(window().RestoreSelection(folder.write("saved.ssl", saved)));
        tree().walk([&](const selection::TreeNode& each) {
            // The root's key is still "Projects" and takes its saved SomeSelected, so the walk
            // looks for Selected nodes instead of expecting no marks.
            EXPECT_NE(each.Image, selection::Mark::Selected) << each.Key;
        });
    }
}

// One unreadable file: its content, the number and text expected after "Error = ", and how many
// entries read before the failure stay in the list.
struct FailureCase {
    const char* Name;
    const char* Content; // nullptr: no file
    const char* Error;
    long EntriesKept;
};

class RestoreFailure : public CustomSelection, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RestoreFailure, isToldWithTheFileAndTheErrorAndKeepsWhatWasRead) {
    const FailureCase& c = GetParam();
    const std::string path =
        c.Content ? folder.write("bad.ssl", c.Content) : (folder.path() / "missing.ssl").string();
    // Gives the tree a mark that a rebuild would lose, so the last check can tell whether the tree
    // was left alone.
    click(Module1);
    EXPECT_FALSE(window().RestoreSelection(path));
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    const platform::MessageBoxRequest& shown = ui->shownMessages().front();
    EXPECT_EQ(shown.Text, "Failure to open file '" + path + "'. \r\rError = " + c.Error);
    EXPECT_EQ(shown.Title, "Quillon");
    EXPECT_TRUE(shown.SystemModal);
    // The flag has to be cleared on the failing path as well as after a successful restore.
    EXPECT_FALSE(selection::selectionState().RestoringSelection);
    EXPECT_EQ(selection::selectionState().SavedSelections.Count(), c.EntriesKept);
    // The tree is not rebuilt.
    EXPECT_EQ(mark(Module1), "Selected");
}

INSTANTIATE_TEST_SUITE_P(
    , RestoreFailure,
    ::testing::Values(
        FailureCase{"missingFile", nullptr, "53/File not found", 0},
        FailureCase{"twoLinesWithoutTab", "Projects\tSelected\r\nfirst\r\nsecond\r\n",
                    "457/This key is already associated with an element of this collection "
                    "(line 3)",
                    2},
        FailureCase{"keyTwiceInAnyCase", "Projects\tSelected\r\nPROJECTS\tSelected\r\n",
                    "457/This key is already associated with an element of this collection "
                    "(line 2)",
                    1},
        FailureCase{"markThatIsNoMark", "Projects\tSelected\r\nProjects.Ledger#1\tTicked\r\n",
                    "35601/Element not found: the mark 'Ticked' on line 2", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CustomSelection, theDialogsOfferTheProjectsNameAndCancellingDoesNothing) {
    // No path has been preset, so both dialogs end as cancelled and leave neither a message nor a
    // file.
    window().cmdSave_Click();
    window().cmdOpen_Click();
    ASSERT_EQ(ui->shownFileDialogs().size(), 2u);
    for (const platform::FileDialogRequest& request : ui->shownFileDialogs()) {
        EXPECT_EQ(request.FileName, "Ledger.ssl");
        // There are two filters, so 2 points at the second, the one for ".ssl".
        EXPECT_EQ(request.FilterIndex, 2);
        std::vector<std::pair<std::string, std::vector<std::string>>> filters;
        for (const platform::FileFilter& filter : request.Filters)
            filters.emplace_back(filter.Description, filter.Patterns);
        EXPECT_THAT(filters, ElementsAre(std::make_pair(std::string("All Files (*.*)"),
                                                        std::vector<std::string>{"*.*"}),
                                         std::make_pair(std::string("Saved Selection File (*.ssl)"),
                                                        std::vector<std::string>{"*.ssl"})));
    }
    EXPECT_EQ(ui->shownFileDialogs()[0].Mode, platform::FileDialogMode::Save);
    EXPECT_EQ(ui->shownFileDialogs()[1].Mode, platform::FileDialogMode::Open);
    EXPECT_TRUE(ui->shownMessages().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(CustomSelection, theDialogsSaveAndRestoreTheChosenFile) {
    click(Module2);
    const std::string path = (folder.path() / "chosen.ssl").string();
    // A name typed without an extension gets ".ssl".
    ui->presetFilePath((folder.path() / "chosen").string());
    window().cmdSave_Click();
    // 24 characters cover the whole first line, 8 + 1 + 12 and the line end, plus the "P" that
    // starts the second, which shows that more than the root was written.
    EXPECT_EQ(readFile(path).substr(0, 24), "Projects\tSomeSelected\r\nP");
    // Clears the tick that was saved, so that opening the file has something to bring back.
    click(Module2);
    ui->presetFilePath(path);
    window().cmdOpen_Click();
    EXPECT_EQ(mark(Module2), "Selected");
}

TEST_F(CustomSelection, namesBeyondAsciiRoundTripAsUtf8AndAnsiFilesStillRead) {
    auto book = addProject("Книга");
    book->addComponent("Модуль", 1, subsModule({"Сумма", "Разность"}));
    // The project was added after SetUp had built the tree, so the tree is loaded again; the new
    // project has second place, hence "#2".
    window().LoadCustomSelectionTreeview();
    expand("Projects.Книга#2.1.Модуль");
    click("Projects.Книга#2.1.Модуль.Сумма.Sub");
    const std::string saved = save();
    EXPECT_NE(saved.find("Projects.Книга#2.1.Модуль.Сумма.Sub\tSelected\r\n"), std::string::npos);
    window().unload();
    ASSERT_TRUE(window().RestoreSelection((folder.path() / "saved.ssl").string()));
    EXPECT_EQ(mark("Projects.Книга#2.1.Модуль.Сумма.Sub"), "Selected");
    EXPECT_EQ(mark("Projects.Книга#2.1.Модуль.Разность.Sub"), "NotSelected");

    // A file of the ANSI code page: "Função" in Windows-1252.
    ledger->addComponent("Fun\xC3\xA7\xC3\xA3o", 1, subsModule({"X"}));
    // The byte E7 followed by E3 cannot be UTF-8, so the file is read as Windows-1252 and the key
    // becomes the UTF-8 name the component was added with. The restore rebuilds the tree, so the
    // new component needs no load of its own.
    const std::string ansi = folder.write(
        "ansi.ssl", "Projects\tSomeSelected\r\nProjects.Ledger#1.1.Fun\xE7\xE3o\tSelected\r\n");
    ASSERT_TRUE(window().RestoreSelection(ansi));
    EXPECT_EQ(mark("Projects.Ledger#1.1.Fun\xC3\xA7\xC3\xA3o"), "Selected");
}

// ---- Commands while the tree loads --------------------------------------------------------------

TEST_F(CustomSelection, commandsArrivingWhileMembersLoadAreDropped) {
    int pumped = 0;
    // With an interval of zero the pump gets to run while the click below loads Module1, and it
    // sends the commands a user could give in the meantime.
    platform::setEventPump(
        [&] {
            ++pumped;
            window().cmdRefresh_Click();
            window().trwCustomSelection_NodeClick(node(Module2));
            window().cmdOpen_Click();
            EXPECT_THAT(componentsToPrint(), IsEmpty());
        },
        std::chrono::milliseconds(0));
    click(Module1);
    // The pump refers to the local counter, so it is taken out before the test returns.
    platform::setEventPump({});
    // Without this the checks below would also pass if the pump had not run at all.
    EXPECT_GT(pumped, 0);
    // No dialog means that open was dropped, the marks on Module1 and Total show that the click
    // was completed and not undone by the refresh, and Module2 shows that the nested click was
    // ignored.
    EXPECT_TRUE(ui->shownFileDialogs().empty());
    EXPECT_EQ(mark(Module1), "Selected");
    EXPECT_EQ(mark(Total), "Selected");
    EXPECT_EQ(mark(Module2), "NotSelected");
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace quillon::testing
