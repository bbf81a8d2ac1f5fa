// The custom selection window as its user works it: ticking nodes with the mouse and the
// keyboard, expanding components, the tool bars' commands, and the window while it loads.
#include "ui/CustomSelectionWindow.h"

#include "host/RunState.h"
#include "host/providers/MemoryHost.h"
#include "options/clsOptions.h"
#include "platform/EventPump.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace quillon::testing {
namespace {

using selection::Mark;

// What the window starts in the layers above it.
class RecordedCommands final : public selection::SelectionCommands {
public:
    // Only notes the host and the preview flag in the order of the calls; no job runs.
    void PrintSourceCode(host::HostKind host, bool preview) override {
        Jobs.push_back({host, preview});
    }
    void showExportDialog() override { ++ExportDialogs; }
    std::vector<std::pair<host::HostKind, bool>> Jobs;
    int ExportDialogs = 0;
};

// Builds a project with two modules and shows the custom selection form over it in its Qt view.
// The form owns the view through the factory's result; the fixture keeps plain pointers to the
// view and its tree for the tests to work with.
class SelectionWindowView : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // A fatal failure in the base class only leaves the base's SetUp(), so it has to be
        // checked here before vbe is used.
        if (HasFatalFailure())
            return;
        auto project = vbe->addProject({"Ledger", {}, "/work/Ledger.xls"});
        vbe->setActiveVBProject(project);
        // The line ahead of the first procedure matters: with it the module has three member rows,
        // one for the declarations, then Add and Total.
        project->addComponent(
            "Module1", 1, "Option Explicit\r\nSub Add()\r\nEnd Sub\r\nSub Total()\r\nEnd Sub\r\n");
        project->addComponent("Module2", 1, "Sub Other()\r\nEnd Sub\r\n");
        // Starts at Current Component, so that a later change to Custom Selection can only come
        // from the test's own click.
        options::sharedOptions().PrintWhat = 3;
        selection::setSelectionCommands(commands);
        // Has to be installed before Show(), which needs a view. The plain pointer is taken before
        // ownership passes to the form.
        selection::frmVBECustomSelection::setViewFactory(
            [this](selection::frmVBECustomSelection& form) {
                auto made = std::make_unique<ui::CustomSelectionWindow>(form);
                view = made.get();
                return made;
            });
        window = std::make_unique<selection::frmVBECustomSelection>();
        window->setSavesOptionsOnUnload(false);
        // The run state gets a plain pointer and does not own the form, so TearDown() clears it
        // before the form is destroyed.
        host::runState().CustomSelectionWindow = window.get();
        window->LoadCustomSelectionTreeview();
        window->Show(nullptr);
        ASSERT_NE(view, nullptr);
        tree = view->tree();
        // Lets the view finish its layout, since clickRow() aims at the rectangles of the rows.
        QApplication::processEvents();
    }
    void TearDown() override {
        host::runState().CustomSelectionWindow = nullptr;
        window->unload();
        window.reset();
        // The factory captures this fixture, so it must not stay installed after the test.
        selection::frmVBECustomSelection::setViewFactory({});
        selection::setSelectionCommands(nullptr);
        HeadlessHostTest::TearDown();
    }

    // The key must be that of a node already in the tree. Members are loaded only when their
    // component is expanded or ticked, so their keys cannot be used before that.
    QModelIndex indexOf(const std::string& key) {
        return view->model()->indexOf(window->trwCustomSelection().find(key));
    }
    Mark markOf(const std::string& key) { return window->trwCustomSelection().find(key)->Image; }
    // Scrolls first because a row outside the visible part has no usable rectangle. The rectangle
    // is in viewport coordinates, so the click goes to the viewport and not to the tree itself.
    void clickRow(const std::string& key) {
        const QModelIndex index = indexOf(key);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    QToolButton* button(const char* name) {
        return view->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // Shared with the selection code, so the test can go on reading what was recorded there.
    std::shared_ptr<RecordedCommands> commands = std::make_shared<RecordedCommands>();
    std::unique_ptr<selection::frmVBECustomSelection> window;
    ui::CustomSelectionWindow* view = nullptr;
    QTreeView* tree = nullptr;
};

// Keys are paths. "Projects.Ledger#1.1" is the node above the module, and a member adds its name
// and kind, as in ".Add.Sub".
const std::string Module1 = "Projects.Ledger#1.1.Module1";

TEST_F(SelectionWindowView, showsTheTreeExpandedToItsComponentsWithTheirMarkPictures) {
    EXPECT_EQ(view->windowTitle().toStdString(), "Quillon 1.0");
    EXPECT_TRUE(tree->isExpanded(indexOf("Projects.Ledger#1.1")));
    EXPECT_FALSE(tree->isExpanded(indexOf(Module1)));
    EXPECT_EQ(indexOf(Module1).data().toString(), "Module1");
    EXPECT_EQ(indexOf(Module1).data(Qt::ToolTipRole).toString().toStdString(), Module1);
    // Three different pictures for the three marks.
    const auto image = [](Mark mark) {
        // Icons cannot be compared directly, so each one is drawn at 16 by 16 and compared by its
        // pixels.
        return ui::SelectionTreeModel::markIcon(mark).pixmap(16, 16).toImage();
    };
    EXPECT_NE(image(Mark::NotSelected), image(Mark::Selected));
    EXPECT_NE(image(Mark::SomeSelected), image(Mark::Selected));
    EXPECT_NE(image(Mark::NotSelected), image(Mark::SomeSelected));
    auto* printWhat = view->findChild<QComboBox*>(QStringLiteral("cboPrintWhat"));
    ASSERT_EQ(printWhat->count(), 8);
    EXPECT_EQ(printWhat->currentText(), "Current Component");
}

TEST_F(SelectionWindowView, aClickTicksTheNodeAndChoosesCustomSelection) {
    clickRow(Module1);
    EXPECT_EQ(markOf(Module1), Mark::Selected);
    // Module2 is still unticked, so the node above both is only partly selected.
    EXPECT_EQ(markOf("Projects.Ledger#1.1"), Mark::SomeSelected);
    EXPECT_EQ(indexOf(Module1).data(Qt::AccessibleDescriptionRole).toString(), "Selected");
    EXPECT_EQ(options::sharedOptions().PrintWhat, selection::PrintWhatCustomSelection);
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("cboPrintWhat"))->currentText(),
              "Custom Selection");
    // The click loaded the members under the component, ticked too.
    EXPECT_EQ(markOf(Module1 + ".Add.Sub"), Mark::Selected);
    clickRow(Module1);
    EXPECT_EQ(markOf(Module1), Mark::NotSelected);
}

TEST_F(SelectionWindowView, expandingAComponentShowsItsMembersAndSpaceTicksTheCurrentOne) {
    // The keyboard alone: Right opens the component, Down walks to its last member.
    tree->setFocus();
    // Making the row current does not tick it, which leaves the marks untouched until Space is
    // pressed.
    tree->setCurrentIndex(indexOf(Module1));
    QTest::keyClick(tree, Qt::Key_Right);
    QApplication::processEvents();
    // Fetched after the expansion, because a model index should not be kept across the insertion
    // of rows.
    const QModelIndex component = indexOf(Module1);
    ASSERT_EQ(view->model()->rowCount(component), 3);
    EXPECT_EQ(view->model()->index(1, 0, component).data().toString(), "Add [Sub]");
    EXPECT_TRUE(tree->isExpanded(component));

    // From the component the three steps go to row 0, to Add in row 1 and to Total in row 2.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex(), indexOf(Module1 + ".Total.Sub"));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(markOf(Module1 + ".Total.Sub"), Mark::Selected);
    EXPECT_EQ(markOf(Module1), Mark::SomeSelected);
}

TEST_F(SelectionWindowView, theToolBarsSaveRestoreRefreshAndStartTheJob) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "picked.ssl").string();
    clickRow("Projects.Ledger#1.1.Module2");
    // The answer has to be waiting before the click, since the file dialog is asked for while the
    // click is handled. Here ui is the fixture's member; in ui:: the name still means the
    // namespace, as a name before :: is never looked up as a variable.
    ui->presetFilePath(path);
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    // The file holds one line for a node: its key, a tab, the name of the mark and a CRLF.
    EXPECT_NE(readFile(path).find("Projects.Ledger#1.1.Module2\tSelected\r\n"), std::string::npos);

    // Unticks the module again, so that the tick seen after Open can only have come from the file.
    clickRow("Projects.Ledger#1.1.Module2");
    ui->presetFilePath(path);
    QTest::mouseClick(button("cmdOpen"), Qt::LeftButton);
    EXPECT_EQ(markOf("Projects.Ledger#1.1.Module2"), Mark::Selected);
    EXPECT_TRUE(tree->isExpanded(indexOf("Projects.Ledger#1.1.Module2")));

    // This tick is made after the file was restored. Refresh drops it and keeps the tick of
    // Module2 that came from the file.
    clickRow(Module1);
    QTest::mouseClick(button("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(markOf(Module1), Mark::NotSelected);
    EXPECT_EQ(markOf("Projects.Ledger#1.1.Module2"), Mark::Selected);

    QTest::mouseClick(button("cmdPreview"), Qt::LeftButton);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QTest::mouseClick(button("cmdExport"), Qt::LeftButton);
    // Preview and Print start the same job and differ only in the flag, true for the first and
    // false for the second. Export goes to the dialog and adds nothing here.
    EXPECT_EQ(commands->Jobs, (std::vector<std::pair<host::HostKind, bool>>{
                                  {host::HostKind::VBE, true}, {host::HostKind::VBE, false}}));
    EXPECT_EQ(commands->ExportDialogs, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SelectionWindowView, whileMembersLoadTheTreeAndItsCommandsAreOff) {
    std::vector<bool> enabled;
    platform::setEventPump(
        [&] {
            // Records true if even one of the three is enabled, so false means that the tree and
            // both buttons were off together.
            enabled.push_back(tree->isEnabled() || button("cmdRefresh")->isEnabled() ||
                              button("cmdPreview")->isEnabled());
            QApplication::processEvents();
        },
        std::chrono::milliseconds(0));
    // The members load inside this call, so the pump runs before expand() returns.
    tree->expand(indexOf(Module1));
    // The pump refers to locals of this test and is taken out as soon as the load is over.
    platform::setEventPump({});
    // Without this check the count below would also be 0 if the pump had never been called.
    ASSERT_FALSE(enabled.empty());
    EXPECT_EQ(std::count(enabled.begin(), enabled.end(), true), 0);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(button("cmdRefresh")->isEnabled());
}

TEST_F(SelectionWindowView, closingTheWindowUnloadsIt) {
    // As the window's close button does.
    static_cast<QWidget*>(view)->close();
    QApplication::processEvents();
    EXPECT_FALSE(window->isLoaded());
    EXPECT_TRUE(selection::selectionState().CustomSelectionProjects.empty());
    // The form object outlives its window with an empty tree. TearDown() then unloads it a second
    // time, so unload() has to accept a form that is already unloaded.
    EXPECT_EQ(window->trwCustomSelection().count(), 0u);
}

// The Access twin in the same view: no project level, its own five entries and its own size.
TEST_F(HeadlessHostTest, theAccessWindowShowsItsModulesAndTicksThemWithAClick) {
    auto access = std::make_shared<host::providers::MemoryAccessApplication>();
    access->addModule("basMain", 0, "Sub Start()\r\nEnd Sub\r\n");
    access->addModule("clsOrder", 1, "Sub Place()\r\nEnd Sub\r\n");
    host::RunState& run = host::runState();
    // Turns the run state from the editor to Access: the host kind is changed, the editor is
    // removed and the two modules take its place.
    run.HostKind = host::HostKind::Access;
    run.HostVBE = nullptr;
    run.AccessApplication = access;
    options::sharedOptions().PrintWhat = selection::PrintWhatCustomSelection;
    ui::CustomSelectionWindow* view = nullptr;
    // The lambda refers to a local variable, which is why the factory is reset at the end of the
    // test.
    selection::frmAccessCustomSelection::setViewFactory(
        [&view](selection::frmAccessCustomSelection& form) {
            auto made = std::make_unique<ui::CustomSelectionWindow>(form);
            view = made.get();
            return made;
        });
    selection::frmAccessCustomSelection window;
    window.setSavesOptionsOnUnload(false);
    run.CustomSelectionWindow = &window;
    window.LoadCustomSelectionTreeview();
    window.Show(nullptr);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();

    EXPECT_EQ(view->size(), QSize(309, 302));
    EXPECT_EQ(view->findChild<QComboBox*>(QStringLiteral("cboPrintWhat"))->count(), 5);
    QTreeView* tree = view->tree();
    const QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), "Components");
    EXPECT_TRUE(tree->isExpanded(root));
    const QModelIndex module =
        view->model()->indexOf(window.trwCustomSelection().find("Components.1.clsOrder"));
    ASSERT_TRUE(module.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(module).center());
    EXPECT_EQ(window.trwCustomSelection().find("Components.1.clsOrder")->Image, Mark::Selected);
    // basMain was left alone, so the root is only partly selected.
    EXPECT_EQ(window.trwCustomSelection().find("Components")->Image, Mark::SomeSelected);

    // The form is on the stack, so the run state must let go of its address before the test
    // returns.
    run.CustomSelectionWindow = nullptr;
    window.unload();
    selection::frmAccessCustomSelection::setViewFactory({});
}

} // namespace
} // namespace quillon::testing
