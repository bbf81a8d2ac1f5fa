// A real Access application saved as text, opened in the code browser: its modules in the tree,
// the floating toolbar beside the command bar, and the Access jobs started from the toolbar with
// the mouse and the keyboard.
#include "host/RunState.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "options/clsOptions.h"
#include "surface/Document.h"
#include "tests/ui/BrowserTestSupport.h"
#include "toolbars/frmAbout.h"
#include "toolbars/frmToolbar.h"
#include "ui/CodePane.h"
#include "ui/CodePreviewWindow.h"
#include "ui/FloatingToolbar.h"
#include "ui/JobWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class AccessFolderWindow : public quillon::testing::BrowserWindowTest {
protected:
    void SetUp() override {
        BrowserWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::filesystem::path source =
            std::filesystem::path(QUILLON_CORPUS_DIR) / "access" / "big_rivers_app" / "source";
        // These tests need the corpus folder. Without it they are skipped and not failed, and the
        // lines below, which depend on it, do not run.
        if (std::string(QUILLON_CORPUS_DIR).empty() || !std::filesystem::is_directory(source))
            GTEST_SKIP() << "no corpus";
        app = source.string();
        // Installed before any command is used, so that jobs and dialogs have real windows that
        // the tests can find on screen.
        ui::installJobWindows();
        options::clsOptions& options = options::sharedOptions();
        options.ViewExportedFile = false;
        options.PrintWhat = 4;
        options.PrintProcedureXref = options::pxa_AFTER_PROJECT;
    }

    // Starts the browser and opens the corpus folder in it.
    void openApp() {
        // The assertion below ends only this helper when it fails; the calling test goes on.
        start();
        window().openPaths({QString::fromStdString(app)});
        ASSERT_EQ(browser->accessFolder(), app);
    }

    // The floating toolbar on screen; null when it is not shown.
    static ui::FloatingToolbar* floating() {
        // Looks among the top-level windows by object name and passes over hidden ones, so a
        // toolbar that was hidden counts as gone. Tests that use the result directly must have
        // opened the Access folder first.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmToolbar") && top->isVisible())
                return dynamic_cast<ui::FloatingToolbar*>(top);
        return nullptr;
    }
    static QWidget* shownWindow(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name) && top->isVisible())
                return top;
        return nullptr;
    }
    // Chooses the entry of the toolbar's list with the keyboard.
    static void choose(const QString& entry) {
        QComboBox* list = floating()->printWhat();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        // Home goes to the first entry and Down moves on one at a time, so the entries on the way
        // become current in turn. The count bounds the loop: an entry that is not in the list ends
        // it on the last one, and the assertion then names the difference.
        while (list->currentText() != entry && list->currentIndex() + 1 < list->count())
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentText(), entry);
    }
    void chooseModule(const toolbars::TreeRef& module) {
        QTreeWidgetItem* item = window().itemOf(module);
        ASSERT_NE(item, nullptr) << module.Component;
        // Making the item current is what a click in the tree does, and it also makes the module
        // the Access application's current object.
        window().projectTree()->setCurrentItem(item);
    }
    static const surface::Document& previewed() {
        // Asked for again after each job, so a test sees the document of the latest preview.
        return jobs::AccessCodePreview().VSPrinter().document();
    }

    std::string app;
};

TEST_F(AccessFolderWindow, theTreeShowsTheModulesAndTheToolbarShowsUntilTheFolderCloses) {
    // A workbook is opened as well, to show that closing the Access application leaves the other
    // project and the command bar's host in place.
    const std::string book = writeWorkbook("Ledger.xls");
    start();
    window().openPaths({QString::fromStdString(book), QString::fromStdString(app)});
    // A tree reference holds the path, the group and the component. With the last two empty it
    // names the project's own node.
    QTreeWidgetItem* access = window().itemOf({app, {}, {}});
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(0), "Access (source)");
    ASSERT_NE(window().itemOf({app, "Modules", "App_Settings"}), nullptr);
    ASSERT_NE(window().itemOf({app, "Microsoft Access Class Objects", "Form_AppReleases"}),
              nullptr);

    // Beside the editor's command bar, which keeps serving the workbook.
    ui::FloatingToolbar* toolbar = floating();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(commandBar().isVisible());

    // The module chosen shows its code and is the object the user is in.
    chooseModule({app, "Modules", "App_Settings"});
    EXPECT_THAT(window().codePane()->toPlainText().toStdString(),
                HasSubstr("MODULE:       App_Settings"));
    EXPECT_EQ(host::runState().AccessApplication->CurrentObjectName(), "App_Settings");

    // File > Close Project on the Access application hides its toolbar.
    window().projectTree()->setCurrentItem(access);
    QTest::keyClick(&window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(floating(), nullptr);
    EXPECT_EQ(window().itemOf({app, {}, {}}), nullptr);
    // Closing also resets the run state: no Access application is left and the host kind goes back
    // to VBE, so later commands work on the workbook.
    EXPECT_EQ(host::runState().AccessApplication, nullptr);
    EXPECT_EQ(host::runState().HostKind, host::HostKind::VBE);
    EXPECT_NE(window().itemOf({book, {}, {}}), nullptr);
}

TEST_F(AccessFolderWindow, previewPrintsTheModuleChosenInTheTree) {
    openApp();
    chooseModule({app, "Modules", "App_Settings"});
    // This is the second entry of the list but stands for code 3, because the list leaves some
    // codes out.
    choose("Current Component");
    EXPECT_EQ(options::sharedOptions().PrintWhat, 3);
    QTest::mouseClick(floating()->button("cmdPreview"), Qt::LeftButton);

    EXPECT_EQ(jobs::AccessCodePreview().LastJobOutcome(), jobs::JobOutcome::Completed);
    ASSERT_NE(shownWindow("frmAccessCodePreview"), nullptr);
    ASSERT_GT(previewed().pageCount(), 0);
    EXPECT_THAT(previewed().page(1).bodyText(), HasSubstr("MODULE:       App_Settings"));
    EXPECT_TRUE(messages().empty());

    // Another module chosen is the next preview's.
    chooseModule({app, "Modules", "mod_App_Enum"});
    QTest::mouseClick(floating()->button("cmdPreview"), Qt::LeftButton);
    ASSERT_GT(previewed().pageCount(), 0);
    EXPECT_THAT(previewed().page(1).bodyText(), Not(HasSubstr("MODULE:       App_Settings")));
    EXPECT_THAT(previewed().page(1).bodyText(), HasSubstr("MODULE:       mod_App_Enum"));
}

TEST_F(AccessFolderWindow, exportThroughTheDialogWritesTheProjectAsPdf) {
    const std::string book = writeWorkbook("Ledger.xls");
    openApp();
    // Opened after the Access folder, so that two hosts are there and the export has to keep to
    // the right one.
    window().openPaths({QString::fromStdString(book)});
    choose("Current Project");
    QTest::mouseClick(floating()->button("cmdExport"), Qt::LeftButton);
    QWidget* dialog = shownWindow("frmExport");
    ASSERT_NE(dialog, nullptr);
    // A preview of the workbook from the command bar meanwhile leaves the dialog Access's.
    QTest::mouseClick(button("Preview"), Qt::LeftButton);
    // The command bar's preview has switched the shared host kind to VBE. The open dialog must
    // hold on to the host it was opened for, or the export would write the workbook.
    EXPECT_EQ(host::runState().HostKind, host::HostKind::VBE);
    // A radio button reacts to clicks on its mark and label only. The default click goes to the
    // middle of the widget, which can lie beyond the label, so a point near the corner is used.
    QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("optExportFormat(99)")),
                      Qt::LeftButton, {}, QPoint(8, 8));
    const std::string pdf = (folder.path() / "big_rivers_app.pdf").string();
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("txtExportFile"));
    file->setFocus();
    // Selects the text already in the field, so that typing replaces it instead of adding to it.
    file->selectAll();
    QTest::keyClicks(file, QString::fromStdString(pdf));
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton, {},
                      QPoint(8, 8));

    // Nothing is waited for: the export has to be finished when the click on OK returns.
    ASSERT_TRUE(std::filesystem::exists(pdf));
    QProcess pdftotext;
    // The "-" sends the text to standard output. The pdftotext program must be installed, as the
    // test fails and is not skipped when it cannot be started.
    pdftotext.start("pdftotext", {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Three modules from two groups of the tree must be in the PDF, which shows that the whole
    // project was exported and not just one component.
    for (const char* module : {"App_Settings", "mod_App_Enum", "Form_AppReleases"})
        EXPECT_TRUE(text.contains(QLatin1String(module))) << module;
    EXPECT_FALSE(text.contains(QLatin1String("Module1")));
    EXPECT_TRUE(text.contains(QLatin1String("Procedure Index")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(AccessFolderWindow, theToolbarOpensTheOptionsAndTheAccessSelectionWindow) {
    openApp();
    QTest::mouseClick(floating()->button("cmdOptions"), Qt::LeftButton);
    // The click returns while the dialog is open, so the test can go on with the toolbar.
    EXPECT_NE(shownWindow("frmOptions"), nullptr);

    // Choosing the entry opens the selection window by itself, with no button pressed.
    choose("Custom Selection");
    QWidget* selection = shownWindow("frmAccessCustomSelection");
    ASSERT_NE(selection, nullptr);
    auto* tree = selection->findChild<QTreeView*>(QStringLiteral("trwCustomSelection"));
    ASSERT_NE(tree, nullptr);
    // The tree has one root, and the folders are its children. They are compared without regard to
    // order.
    const QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(root.data().toString(), "Components");
    std::vector<std::string> folders;
    for (int row = 0; row < tree->model()->rowCount(root); ++row)
        folders.push_back(tree->model()->index(row, 0, root).data().toString().toStdString());
    EXPECT_THAT(folders, ::testing::UnorderedElementsAre("Class Modules", "Modules"));

    // Its own Preview runs the Access job, which wants a node ticked first.
    QTest::mouseClick(selection->findChild<QToolButton*>(QStringLiteral("cmdPreview")),
                      Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr("There are no nodes selected to process."));
}

TEST_F(AccessFolderWindow, whileAJobRunsTheToolbarRefusesWithAWarning) {
    openApp();
    // No job is started: setting the operation is enough for the commands to refuse.
    host::runState().CurrentOperation = host::Operation::Previewing;
    for (const char* command : {"cmdPreview", "cmdPrint", "cmdExport", "cmdOptions"})
        QTest::mouseClick(floating()->button(command), Qt::LeftButton);
    // One warning for each of the four buttons, all with the same text.
    EXPECT_EQ(messages(), std::vector<std::string>(4, "Previewing  is in progress progress"));
    EXPECT_EQ(shownWindow("frmExport"), nullptr);
    EXPECT_EQ(host::runState().CurrentOperation, host::Operation::Previewing);
    // The run state is shared, so the pretended job is ended before the windows are closed.
    host::runState().CurrentOperation = host::Operation::Idle;
}

TEST_F(AccessFolderWindow, theKeyboardReachesEveryControlOfTheToolbar) {
    openApp();
    chooseModule({app, "Modules", "App_Settings"});
    ui::FloatingToolbar* toolbar = floating();
    toolbar->activateWindow();
    // Keyboard focus exists only in the active window, and activation comes from the window system
    // with a delay, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar));

    // Tab goes from the left to the right.
    toolbar->button("cmdOptions")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> order;
    // The name is noted before Tab is pressed, so seven rounds cover the seven controls. Where the
    // last Tab leads is not checked.
    for (int i = 0; i < 7; ++i) {
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cmdOptions", "cboPrintWhat", "cmdPreview",
                                               "cmdPrint", "cmdExport", "cmdHelp", "cmdAbout"}));

    // Space presses the button with the focus; Alt+A is About.
    choose("Current Component");
    // Choosing from the list has moved the focus there, so Preview gets it back before Space is
    // pressed.
    toolbar->button("cmdPreview")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toolbar->button("cmdPreview"), Qt::Key_Space);
    EXPECT_EQ(jobs::AccessCodePreview().LastJobOutcome(), jobs::JobOutcome::Completed);
    ASSERT_GT(previewed().pageCount(), 0);
    EXPECT_THAT(previewed().page(1).bodyText(), HasSubstr("MODULE:       App_Settings"));

    // The preview has opened a window of its own, which may now be the active one, and a shortcut
    // works only in the active window.
    toolbar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar));
    QTest::keyClick(toolbar, Qt::Key_A, Qt::AltModifier);
    // A mnemonic clicks its button after showing it pressed for a moment.
    EXPECT_TRUE(QTest::qWaitFor([] { return toolbars::aboutWindow().isShown(); }, 2000));
}

} // namespace
