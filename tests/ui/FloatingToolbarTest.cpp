// The floating toolbar on the desktop, driven with the mouse and the keyboard: dragged by its
// grip, an entry chosen in its list, and its Preview button previewing a real Access folder.
#include "ui/FloatingToolbar.h"

#include "host/RunState.h"
#include "host/providers/ExportFolder.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "surface/Document.h"
#include "tests/support/HeadlessHost.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon::testing {
namespace {

using toolbars::frmToolbar;

// Drives the toolbar through its real Qt window and checks both what the window shows and what
// reaches the shared options or the preview form. SetUp stores a known place and print choice and
// installs the Qt view, so it has to run before a test calls Show. Each test then finds the live
// window with view() and sends mouse or key events to its parts. TearDown hides the toolbar and
// unloads the windows that jobs keep between runs, before the host fixture below it goes away.
class FloatingToolbarWindow : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be looked for here before building on it.
        if (HasFatalFailure())
            return;
        // The place is in twips, 1440 to the inch: at 96 dots per inch 1500 becomes pixel 100 and
        // 750 becomes pixel 50.
        options::sharedOptions().MainWindowLeft = 1500;
        options::sharedOptions().MainWindowTop = 750;
        // Entry 4 is the last of the five, "Current Project"; the keyboard test moves up from it
        // to 3.
        options::sharedOptions().PrintWhat = 4;
        options::sharedOptions().ViewExportedFile = false;
        frmToolbar::useView<ui::FloatingToolbar>();
        toolbar.setCommands({});
    }
    void TearDown() override {
        // The options stay in memory: the test's registry is not written.
        toolbar.Hide();
        // The factory is set on the class, not on this toolbar, so it would outlast the test if it
        // were not cleared.
        frmToolbar::setViewFactory({});
        jobs::releaseAccessCodePreview();
        jobs::progressWindow().unload();
        jobs::indexProgressWindow().unload();
        HeadlessHostTest::TearDown();
    }

    // Searches the application's top-level windows by object name and takes only a visible one, so
    // it must be called after Show. It throws when there is none, because a reference cannot say
    // "not found".
    ui::FloatingToolbar& view() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "frmToolbar" && top->isVisible())
                return *dynamic_cast<ui::FloatingToolbar*>(top);
        throw std::runtime_error("the toolbar is not shown");
    }

    frmToolbar toolbar;
};

TEST_F(FloatingToolbarWindow, isABorderlessTopmostToolWindowWithItsTipsAndList) {
    toolbar.Show(nullptr);
    ui::FloatingToolbar& window = view();
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    // Repeats the conversion from twips with the window's own resolution, in whole numbers, so the
    // check holds on screens of other densities.
    EXPECT_EQ(window.pos(),
              QPoint(1500 * window.logicalDpiX() / 1440, 750 * window.logicalDpiX() / 1440));
    for (const auto& [name, tip] : {std::pair{"cmdOptions", "Options"},
                                    {"cmdPreview", "Preview"},
                                    {"cmdPrint", "Print"},
                                    {"cmdExport", "Export"},
                                    {"cmdHelp", "Help"}}) {
        // Stops here when a button is missing, since the next line uses the pointer.
        ASSERT_NE(window.button(name), nullptr) << name;
        EXPECT_EQ(window.button(name)->toolTip().toStdString(), tip);
    }
    EXPECT_EQ(window.button("cmdAbout")->text(), "&About");
    EXPECT_EQ(window.printWhat()->toolTip(), "What to print");
    ASSERT_EQ(window.printWhat()->count(), 5);
    EXPECT_EQ(window.printWhat()->currentText(), "Current Project");
}

TEST_F(FloatingToolbarWindow, theGripDragsTheWindowAndTheKeyboardChoosesAnEntry) {
    toolbar.Show(nullptr);
    ui::FloatingToolbar& window = view();
    const QPoint before = window.pos();
    QWidget* grip = window.grip();
    // The press at (3, 5) and the move to (43, 25) in the grip's own coordinates are 40 and 20
    // pixels apart, the distance the window must travel.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(3, 5));
    // Built by hand to state both button fields: no button caused the move, but the left one is
    // held, which is how Qt reports a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(43, 25), grip->mapToGlobal(QPointF(43, 25)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(43, 25));
    EXPECT_EQ(window.pos(), before + QPoint(40, 20));
    // The logic keeps the place in twips, for the options.
    EXPECT_NEAR(toolbar.Left(), window.pos().x() * 1440 / window.logicalDpiX(), 15);
    // The tolerance of 15 twips is one pixel at 96 dots per inch, which covers the rounding of
    // whole-number division.
    EXPECT_NEAR(toolbar.Top(), window.pos().y() * 1440 / window.logicalDpiX(), 15);

    QComboBox* list = window.printWhat();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentText(), "Current Component");
    EXPECT_EQ(options::sharedOptions().PrintWhat, 3);
}

TEST_F(FloatingToolbarWindow, previewButtonPreviewsAnAccessFolder) {
    const std::filesystem::path folder =
        std::filesystem::path(QUILLON_CORPUS_DIR) / "access" / "big_rivers_app" / "source";
    // Without the sample folder there is nothing to preview, so the test is skipped and does not
    // fail.
    if (std::string(QUILLON_CORPUS_DIR).empty() || !std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no corpus";
    host::providers::ExportFolder read = host::providers::readAccessExportFolder(folder);
    host::RunState& run = host::runState();
    run.HostKind = host::HostKind::Access;
    run.HostVBE.reset();
    run.AccessApplication = read.Application;
    ASSERT_NE(run.AccessApplication, nullptr);

    toolbar.Show(nullptr);
    // The outcome is read straight after the click, so the whole preview job has to run before
    // mouseClick returns.
    QTest::mouseClick(view().button("cmdPreview"), Qt::LeftButton);
    const jobs::frmAccessCodePreview& preview = jobs::AccessCodePreview();
    EXPECT_EQ(preview.LastJobOutcome(), jobs::JobOutcome::Completed);
    const surface::Document& document = preview.VSPrinter().document();
    // Fatal, so that page 1 is not asked for in a document that came out too short.
    ASSERT_GT(document.pageCount(), 100);
    EXPECT_NE(document.page(1).bodyText().find("App_Settings"), std::string::npos);
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace quillon::testing
