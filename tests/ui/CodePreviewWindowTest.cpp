// The preview and progress windows on screen (offscreen), driven with the mouse and the keyboard
// while jobs run in them.
#include "ui/CodePreviewWindow.h"

#include "host/RunState.h"
#include "host/providers/MemoryHost.h"
#include "jobs/JobRequest.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmMessage.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/EventPump.h"
#include "platform/QtPrintDialog.h"
#include "platform/QtUserInterface.h"
#include "surface/CupsPrinterOutput.h"
#include "surface/PrinterDeviceCatalog.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/WindowedJob.h"
#include "ui/FormWidgets.h"
#include "ui/ProgressWindow.h"
#include "ui/SurfacePreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>

namespace quillon::testing {
namespace {

using jobs::JobOutcome;
using jobs::PrintWhatCode;
using surface::ZoomFit;

// A module of procedures, each a few lines long.
std::string stepsModule(int component, int procedures) {
    // Gives 1 line plus 10 for each procedure: a blank one, a comment, the Sub line, six If lines
    // and End Sub. With 30 procedures that is 301 lines, enough for several pages. The names are
    // unique across modules, as in Step7_29 for procedure 29 of module 7.
    std::string text = "Option Explicit\r\n";
    for (int p = 0; p < procedures; ++p) {
        text += "\r\n' Step " + std::to_string(p) + " of module " + std::to_string(component) +
                ".\r\nPublic Sub Step" + std::to_string(component) + "_" + std::to_string(p) +
                "(ByVal count As Long)\r\n";
        for (int line = 0; line < 6; ++line)
            text +=
                "    If count > " + std::to_string(line) + " Then Debug.Print \"step\", count\r\n";
        text += "End Sub\r\n";
    }
    return text;
}

// Runs action once, at the first time the job lets window events through, and then again at
// each later time while it returns false.
void whileJobRuns(std::function<bool()> action) {
    auto* timer = new QTimer(qApp);
    // With an interval of 0 the timer fires whenever events are processed. A preview call returns
    // only when its job has ended, so the action must be registered before that call.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (action()) {
            timer->stop();
            // The timer is still emitting its signal here, so it is deleted later, from the event
            // loop, and not at once.
            timer->deleteLater();
        }
    });
    timer->start();
}

// Once a modal window is up, works on it.
template <class Dialog> void onceShown(std::function<void(Dialog&)> work) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        // The cast gives null both when no modal window is up and when the one that is up has
        // another type; the timer then tries again 10 ms later.
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the work, because the work may let events run, and another timeout would
        // then start it a second time on the same dialog.
        timer->stop();
        timer->deleteLater();
        work(*dialog);
    });
    timer->start();
}

// A grab of a window with something on it: many colours, none covering nearly all of it.
void expectDrawn(const QImage& shot, const std::string& name) {
    ASSERT_FALSE(shot.isNull()) << name;
    // The picture is kept under the build folder for a look by eye. QImage does not create
    // folders, so tests/ui must exist there.
    const QString path = QStringLiteral(QUILLON_BINARY_DIR "/tests/ui/%1.png").arg(name.c_str());
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    std::map<QRgb, int> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ++colours[shot.pixel(x, y)];
    int most = 0;
    int total = 0;
    for (const auto& [colour, count] : colours) {
        most = std::max(most, count);
        total += count;
    }
    EXPECT_GT(colours.size(), 8u) << name << " is nearly one colour";
    // A shot of 200 by 100 pixels gives 100 times 50, or 5000 samples. The limit is then 4750, so
    // the commonest colour may cover at most 4749 of them.
    EXPECT_LT(most, total * 95 / 100) << name << " is nearly blank";
}

// Base of the preview tests: a WindowedJob with one project in a host held in memory. A test adds
// modules, runs job.preview, which returns when the job is over, and then reads the window and the
// surface. What must be seen during the job is registered beforehand with whileJobRuns.
class CodePreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = job.vbe()->addProject({"Ledger", "Ledger project", "/work/Ledger.xls"});
        // Jobs for the current project work on the active one, so it is set before any test starts
        // a job.
        job.vbe()->setActiveVBProject(project);
    }

    // Components of procedures; the first becomes the selected one.
    void addModules(int components, int procedures) {
        for (int c = 0; c < components; ++c) {
            auto component =
                project->addComponent("mod" + std::to_string(c), 1, stepsModule(c, procedures));
            if (c == 0)
                job.vbe()->setSelectedVBComponent(component);
        }
    }

    ui::CodePreviewWindow& window() {
        ui::CodePreviewWindow* widget = job.window();
        // An ASSERT cannot be used in a function that returns a value, so a missing window ends
        // the test by an exception. Tests that expect the window to be gone ask job.window()
        // instead.
        if (!widget)
            throw std::runtime_error("the preview window is not loaded");
        return *widget;
    }
    surface::PrintSurface& surface() { return job.form().VSPrinter(); }
    std::string label() { return window().pageLabel()->text().toStdString(); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Chooses a list's entry with the keyboard, as the user would.
    void choose(QComboBox* list, int index) {
        // Home gives a known start whatever was chosen before. The list passes through the entries
        // on the way: index 3 makes 1 and 2 current first.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    bool hasLine(int page, const std::string& text) {
        // Finds the text anywhere in the page, also as part of a longer name: Step0_2 would be
        // found in Step0_20.
        return surface().document().page(page).bodyText().find(text) != std::string::npos;
    }
    // The first page of the table of contents; 0 for none.
    int contentsPage() {
        for (int page = 1; page <= surface().PageCount(); ++page)
            if (surface().document().page(page).bodyText().rfind("Table of Contents", 0) == 0)
                return page;
        return 0;
    }

    WindowedJob job;
    std::shared_ptr<host::providers::MemoryProject> project;
};

TEST_F(CodePreviewWindowTest, showsThePagesWhileTheJobMakesThem) {
    // Six modules of 301 lines make a job that is still far from its end when its third page
    // appears.
    addModules(6, 30);
    // What the window showed in the middle of the job, copied so that it can be checked
    // afterwards. The flags start with the opposite of the expected values, so one that was never
    // filled in fails the test.
    struct Seen {
        bool Shown = false;
        std::string Close;
        bool PrintEnabled = true;
        bool ProgressInside = false;
        QPoint ProgressCentre;
        QPoint SurfaceCentre;
        std::vector<int> Visible;
        int Pages = 0;
        std::string Label;
        QImage Shot;
    };
    std::vector<Seen> seen;
    whileJobRuns([&] {
        ui::CodePreviewWindow* widget = job.window();
        ui::ProgressWindow* progress = job.progress();
        // Too early: the windows may not be there yet. Returning false asks for another try the
        // next time events run.
        if (!widget || !progress || surface().PageCount() < 3)
            return false;
        Seen s;
        s.Shown = widget->isVisible();
        s.Close = widget->closeButton()->text().toStdString();
        s.PrintEnabled = widget->printButton()->isEnabled();
        s.ProgressInside = progress->isVisible() && progress->parentWidget() == widget;
        s.ProgressCentre = progress->geometry().center();
        s.SurfaceCentre = widget->surfacePreview()->geometry().center();
        s.Visible = widget->surfacePreview()->visiblePages();
        s.Pages = surface().PageCount();
        s.Label = label();
        s.Shot = widget->grab().toImage();
        seen.push_back(s);
        return true;
    });
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentProject), JobOutcome::Completed);
    // Must hold before front() is used; the vector is empty if the action never got as far as its
    // copy.
    ASSERT_EQ(seen.size(), 1u) << "the job let no window event through";
    const Seen& s = seen.front();
    EXPECT_TRUE(s.Shown);
    EXPECT_EQ(s.Close, "Cancel");
    EXPECT_FALSE(s.PrintEnabled);
    EXPECT_TRUE(s.ProgressInside) << "the progress window is a panel of the preview window";
    // The distances across and down are added, so the centres may differ by two pixels in all,
    // which leaves room for rounding.
    EXPECT_LE((s.ProgressCentre - s.SurfaceCentre).manhattanLength(), 2);
    // The view stays on page 1 while further pages are added behind it; only the total in the
    // label grows.
    EXPECT_EQ(s.Visible, std::vector<int>{1});
    EXPECT_EQ(s.Label, "1 of " + std::to_string(s.Pages));
    EXPECT_LT(s.Pages, surface().PageCount()) << "seen before the end";
    expectDrawn(s.Shot, "preview-window-during-job");

    EXPECT_EQ(window().closeButton()->text(), "Close");
    EXPECT_TRUE(window().printButton()->isEnabled());
    EXPECT_FALSE(job.progress()->isVisible());
    EXPECT_EQ(label(), "1 of " + std::to_string(surface().PageCount()));
    expectDrawn(window().grab().toImage(), "preview-window");
}

TEST_F(CodePreviewWindowTest, pageButtonsStopAtBothEnds) {
    addModules(1, 30);
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    const int last = surface().PageCount();
    // With three pages or more, page 2 is neither the first nor the last, so a button that stops
    // and one that moves can be told apart.
    ASSERT_GE(last, 3);
    const std::string of = " of " + std::to_string(last);
    // The buttons go by index: 0 is first, 1 previous, 2 next and 3 last. With five pages the
    // labels below read 1, 2, 5 and 1 of 5, and the surface stands at page 4 before the last
    // click.
    click(window().pageButton(1));
    EXPECT_EQ(label(), "1" + of) << "previous on the first page";
    click(window().pageButton(2));
    EXPECT_EQ(label(), "2" + of);
    EXPECT_EQ(window().surfacePreview()->visiblePages().front(), 2);
    click(window().pageButton(3));
    click(window().pageButton(2));
    EXPECT_EQ(label(), std::to_string(last) + of) << "next on the last page";
    click(window().pageButton(1));
    EXPECT_EQ(surface().PreviewPage(), last - 1);
    click(window().pageButton(0));
    EXPECT_EQ(label(), "1" + of);
}

TEST_F(CodePreviewWindowTest, wholePageDisablesThePercentagesAndPercentageReappliesThem) {
    addModules(1, 10);
    // Set before the job, because the window takes its starting zoom from the shared options; the
    // 100% in the list shows that it did.
    options::sharedOptions().ZoomMode = static_cast<int>(ZoomFit::Percentage);
    options::sharedOptions().Zoom = 100;
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    QComboBox* modes = window().zoomModeList();
    QComboBox* zooms = window().zoomList();
    EXPECT_EQ(modes->count(), 6);
    EXPECT_EQ(zooms->currentText(), "100%");
    // Entry 8 of the percentages is 60%. It differs from the 100 set in the options, so the end of
    // the test can tell the user's choice from the starting value.
    choose(zooms, 8);
    EXPECT_EQ(zooms->currentText(), "60%");
    EXPECT_EQ(surface().Zoom(), 60);
    choose(modes, 3);
    EXPECT_EQ(modes->currentText(), "Whole Page");
    EXPECT_FALSE(zooms->isEnabled());
    EXPECT_EQ(surface().ZoomMode(), ZoomFit::WholePage);
    EXPECT_EQ(window().surfacePreview()->visiblePages(), std::vector<int>{1});
    // Back to Percentage: the 60 chosen before Whole Page must return, both as the surface's value
    // and as the size really drawn.
    choose(modes, 0);
    EXPECT_TRUE(zooms->isEnabled());
    EXPECT_EQ(surface().ZoomMode(), ZoomFit::Percentage);
    EXPECT_EQ(surface().Zoom(), 60);
    EXPECT_NEAR(window().surfacePreview()->shownZoom(), 60, 0.5);
}

TEST_F(CodePreviewWindowTest, mouseZoomMovesThePercentageList) {
    addModules(1, 10);
    options::sharedOptions().ZoomMode = static_cast<int>(ZoomFit::Percentage);
    options::sharedOptions().Zoom = 100;
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    QWidget* pages = window().surfacePreview()->viewport();
    // A right click zooms out by one entry of the list, from 100 to 75.
    QTest::mouseClick(pages, Qt::RightButton, {}, pages->rect().center());
    EXPECT_EQ(surface().Zoom(), 75);
    EXPECT_EQ(window().zoomList()->currentText(), "75%");
    // From a fitting mode the mouse goes back to percentages, and both lists follow.
    choose(window().zoomModeList(), 3);
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->rect().center());
    EXPECT_EQ(window().zoomModeList()->currentText(), "Percentage");
    EXPECT_TRUE(window().zoomList()->isEnabled());
    // The percentage reached from a fitting mode depends on the size of the window, so the list is
    // compared with the surface and not with a fixed number.
    EXPECT_EQ(window().zoomList()->currentText(),
              QString::number(surface().Zoom()) + QStringLiteral("%"));
}

TEST_F(CodePreviewWindowTest, closingDuringAJobIsRefusedWhileCloseCancelsIt) {
    addModules(8, 30);
    bool stillShown = false;
    whileJobRuns([&] {
        if (!job.window() || surface().PageCount() < 2)
            return false;
        job.window()->close();
        // The window is asked for again after close(), since job.window() is null once a close has
        // gone through, as the end of the test shows.
        stillShown = job.window() && job.window()->isVisible();
        // While a job runs this button reads Cancel and ends the job. It adds no message, so the
        // one counted below comes from close().
        click(job.window()->closeButton());
        return true;
    });
    // A cancelled preview still counts as Completed; that it was cut short shows only in its
    // pages.
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentProject), JobOutcome::Completed);
    EXPECT_TRUE(stillShown);
    ASSERT_EQ(job.messages().shownMessages().size(), 1u);
    EXPECT_EQ(job.messages().shownMessages()[0].Text,
              "Please cancel preview before closing this window");
    const int pages = surface().PageCount();
    EXPECT_EQ(contentsPage(), 0);
    // Modules run from 0 to 7 and procedures from 0 to 29, so this name belongs to the very last
    // procedure of the project.
    EXPECT_FALSE(hasLine(pages, "Step7_29")) << "the last module was never reached";
    EXPECT_EQ(window().closeButton()->text(), "Close");

    // Idle, Close closes the window.
    click(window().closeButton());
    EXPECT_EQ(job.window(), nullptr);
    EXPECT_FALSE(job.form().isLoaded());
}

TEST_F(CodePreviewWindowTest, theZoomModeChosenIsTheNextJobs) {
    addModules(1, 10);
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    // Entry 2 is Two Pages, which shows pages 1 and 2 side by side; ten procedures give enough
    // lines to fill more than one.
    choose(window().zoomModeList(), 2);
    EXPECT_EQ(surface().ZoomMode(), ZoomFit::TwoPages);
    EXPECT_EQ(window().surfacePreview()->visiblePages(), (std::vector<int>{1, 2}));
    // Qt shortcuts work only in the active window, so the test waits for activation before it
    // sends the key.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_EQ(job.window(), nullptr) << "Escape is Close";

    // The first window is gone, so this job gets a newly loaded one, and the mode in it can only
    // have come from what was kept outside the window.
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    EXPECT_EQ(window().zoomModeList()->currentText(), "Two Pages");
    EXPECT_EQ(surface().ZoomMode(), ZoomFit::TwoPages);
}

TEST_F(CodePreviewWindowTest, aCorpusPreviewCancelledHalfwayKeepsItsPagesWithoutContents) {
    const std::string document = corpusFile("VBA-JSON - Specs.xlsm");
    if (document.empty())
        GTEST_SKIP() << "no corpus of real documents";
    std::string error;
    ASSERT_TRUE(job.load({document}, &error)) << error;
    ASSERT_EQ(job.preview(PrintWhatCode::AllProjects), JobOutcome::Completed);
    // The first run goes to its end to learn the full number of pages; half of it is where the
    // second run is cancelled. More than ten pages leave room on both sides.
    const int whole = surface().PageCount();
    ASSERT_GT(whole, 10);
    ASSERT_GT(contentsPage(), 0) << "a whole job ends with its contents";

    int cancelledAt = 0;
    whileJobRuns([&] {
        if (surface().PageCount() < whole / 2 || !job.progress())
            return false;
        cancelledAt = surface().PageCount();
        click(job.progress()->cancelButton());
        return true;
    });
    ASSERT_EQ(job.preview(PrintWhatCode::AllProjects), JobOutcome::Completed);
    ASSERT_GT(cancelledAt, 0);
    const int pages = surface().PageCount();
    // Cancelled at page 12, the job may end with 12 or 13 pages, since the page being filled may
    // still be finished.
    EXPECT_GE(pages, cancelledAt) << "the pages made so far stay";
    EXPECT_LE(pages, cancelledAt + 1) << "the job ends at the next token";
    EXPECT_EQ(contentsPage(), 0) << "no contents after a cancel";
    EXPECT_EQ(window().closeButton()->text(), "Close");
    // The request has to be cleared when the job ends, or it would still stand when the next one
    // starts.
    EXPECT_FALSE(host::runState().CancelRequested);
    EXPECT_TRUE(job.reports().empty());
}

TEST_F(CodePreviewWindowTest, printFromThePreviewReachesACupsQueue) {
    surface::testing::CupsTestServer server;
    if (!server.unavailableReason().empty())
        GTEST_SKIP() << "no CUPS server for this test: " << server.unavailableReason();
    addModules(1, 30);
    // Replaces the fixture's devices and output, so that the dialog lists the server's queues and
    // the pages are sent to them.
    surface().setDeviceCatalog(std::make_shared<surface::PrinterDeviceCatalog>());
    surface().setPrinterOutput(std::make_shared<surface::CupsPrinterOutput>());
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentComponent), JobOutcome::Completed);
    ASSERT_GE(surface().PageCount(), 3);
    // Read before printing, to have the expected text of the one page that will be sent.
    const std::string thirdPage = surface().document().page(3).bodyText();

    // The Qt interface brings up the real print dialog. The one in use until now is kept, to be
    // put back.
    auto previous = platform::setUserInterface(std::make_unique<platform::QtUserInterface>());
    bool offered = false;
    // Registered before the click on Print, because that click does not return until the modal
    // dialog has been closed.
    onceShown<platform::QtPrintDialog>([&](platform::QtPrintDialog& dialog) {
        offered = dialog.printerList()->findText(surface::testing::CupsTestServer::PdfPrinter) >= 0;
        dialog.printerList()->setCurrentIndex(
            dialog.printerList()->findText(surface::testing::CupsTestServer::PdfPrinter));
        // First and last page are both 3, so a single page is printed out of at least three.
        dialog.firstPage()->setValue(3);
        dialog.lastPage()->setValue(3);
        expectDrawn(dialog.grab().toImage(), "print-dialog");
        dialog.accept();
    });
    click(window().printButton());
    // Put back before the checks, since a failed ASSERT leaves the test at once and the Qt
    // interface would stay for later tests.
    platform::setUserInterface(std::move(previous));
    EXPECT_TRUE(offered) << "the server's printers are offered";
    EXPECT_TRUE(window().printButton()->isEnabled());

    const std::vector<std::string> pdfs = server.waitForPdfs(1);
    ASSERT_EQ(pdfs.size(), 1u);
    QProcess pdftotext;
    // The dash as output name makes pdftotext write the text to standard output, where the test
    // reads it.
    pdftotext.start("pdftotext", {QString::fromStdString(pdfs[0]), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    EXPECT_EQ(text.count(QChar('\f')), 0) << "one page";
    // Without a line break, find returns npos and the whole page text is taken as the first line.
    const std::string firstLine = thirdPage.substr(0, thirdPage.find('\n'));
    EXPECT_TRUE(text.contains(QString::fromStdString(firstLine).simplified()))
        << "page 3 was printed: " << firstLine;
}

TEST_F(CodePreviewWindowTest, grabsOfTheProgressWindowsAndTheMessageWindow) {
    // The index is made in a few milliseconds: let events through at every point the job offers,
    // not once per interval, so its window is surely seen.
    platform::setEventPump([] { QCoreApplication::processEvents(); }, std::chrono::milliseconds(0));
    addModules(3, 30);
    options::sharedOptions().PrintProcedureXref = 1;
    bool progressGrabbed = false;
    bool indexGrabbed = false;
    // The two windows appear at different times of the job, so the action keeps returning false
    // until both are grabbed. The flags keep each from being grabbed twice.
    whileJobRuns([&] {
        if (!progressGrabbed && job.progress() && job.progress()->isVisible() &&
            !job.progress()->valueLabel(jobs::frmProgress::Label::Member)->text().isEmpty()) {
            expectDrawn(job.progress()->grab().toImage(), "progress-window");
            EXPECT_EQ(
                job.progress()->valueLabel(jobs::frmProgress::Label::Project)->text().toStdString(),
                "Ledger");
            progressGrabbed = true;
        }
        if (!indexGrabbed && job.indexProgress() && job.indexProgress()->isVisible() &&
            job.indexProgress()->bar()->isVisible()) {
            expectDrawn(job.indexProgress()->grab().toImage(), "index-progress-window");
            const std::string message = job.indexProgress()->messageLabel()->text().toStdString();
            // Both steps use the same progress window, and either may be the one in hand when
            // events are let through.
            EXPECT_TRUE(message == "Generating Procedure Index" ||
                        message == "Generating Table of Contents")
                << message;
            indexGrabbed = true;
        }
        return progressGrabbed && indexGrabbed;
    });
    ASSERT_EQ(job.preview(PrintWhatCode::CurrentProject), JobOutcome::Completed);
    EXPECT_TRUE(progressGrabbed);
    EXPECT_TRUE(indexGrabbed);

    // Registered before ShowMessage, which returns only after the dialog is closed. The Return key
    // sent at the end closes it.
    onceShown<QDialog>([&](QDialog& dialog) {
        expectDrawn(dialog.grab().toImage(), "message-window");
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkIgnoreError"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    jobs::frmMessage message;
    EXPECT_FALSE(message.ShowMessage("The form picture 'frmEntry.bmp' is missing."))
        << "ticked: not shown again";
}

// The Access host previews in the same window: its own name, the same page buttons, zoom lists
// and page label, driven the same way.
TEST_F(CodePreviewWindowTest, theAccessPreviewIsTheSameWindow) {
    auto access = std::make_shared<host::providers::MemoryAccessApplication>();
    access->setCurrentDbName("/work/app/");
    access->addModule("Steps", 0, stepsModule(0, 30));
    host::RunState& run = host::runState();
    // The run state tells the job which host it works for, so the kind and the application are set
    // before runJob.
    run.HostKind = host::HostKind::Access;
    run.AccessApplication = access;
    jobs::AccessCodePreview().setSavesOptionsOnUnload(false);
    struct Release {
        // A destructor, so that the window is released however the test ends, also when a failed
        // ASSERT returns early.
        ~Release() { jobs::releaseAccessCodePreview(); }
    } release;
    options::sharedOptions().ZoomMode = static_cast<int>(ZoomFit::Percentage);
    options::sharedOptions().Zoom = 100;
    // This job is started directly through runJob and not through job.preview, so the choice of
    // what to print is passed in the options.
    options::sharedOptions().PrintWhat = static_cast<int>(PrintWhatCode::CurrentProject);
    ASSERT_EQ(jobs::runJob(jobs::JobMode::Preview, {}, host::HostKind::Access),
              JobOutcome::Completed);

    // The fixture's window() gives the preview of the other host; here the widget is found through
    // the form it belongs to.
    auto* widget = dynamic_cast<ui::CodePreviewWindow*>(ui::formWidget(&jobs::AccessCodePreview()));
    ASSERT_NE(widget, nullptr) << "the Access window has no Qt view";
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->objectName(), "frmAccessCodePreview");
    // The job must have opened the Access form's window alone: the other preview form has no
    // widget.
    EXPECT_EQ(ui::formWidget(&jobs::VBEcodePreview()), nullptr);
    surface::PrintSurface& pages = jobs::AccessCodePreview().VSPrinter();
    const int last = pages.PageCount();
    ASSERT_GE(last, 3);
    const std::string of = " of " + std::to_string(last);
    const auto shown = [&] { return widget->pageLabel()->text().toStdString(); };
    EXPECT_EQ(shown(), "1" + of);
    click(widget->pageButton(2));
    EXPECT_EQ(shown(), "2" + of);
    click(widget->pageButton(3));
    EXPECT_EQ(shown(), std::to_string(last) + of);
    EXPECT_EQ(widget->surfacePreview()->visiblePages().front(), last);

    EXPECT_EQ(widget->zoomModeList()->count(), 6);
    EXPECT_EQ(widget->zoomList()->currentText(), "100%");
    // The same entries as in the other preview: 8 is 60% and, in the list of modes, 3 is Whole
    // Page, which again disables the percentages.
    choose(widget->zoomList(), 8);
    EXPECT_EQ(pages.Zoom(), 60);
    choose(widget->zoomModeList(), 3);
    EXPECT_FALSE(widget->zoomList()->isEnabled());
    EXPECT_EQ(pages.ZoomMode(), ZoomFit::WholePage);
    expectDrawn(widget->grab().toImage(), "access-preview-window");
}

} // namespace
} // namespace quillon::testing
