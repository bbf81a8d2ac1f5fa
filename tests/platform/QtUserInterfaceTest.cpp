/*
 * Works the Qt progress window and print dialog as a user would, and checks how file filters are
 * turned into Qt's form. printDialog() does not return until its dialog is closed, so a test first
 * queues closePrintDialog(), whose timer fires once the dialog's event loop runs. The queued work
 * sets or reads the widgets and closes the dialog, after which the test examines the answer. The
 * widgets need a QApplication to exist before a test starts.
 */
#include "platform/QtUserInterface.h"

#include "platform/QtPrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace quillon::platform;

namespace {

// Once the print dialog is up, lets the user work on it, then accepts or cancels it.
void closePrintDialog(bool accept, std::function<void(QtPrintDialog&)> work = {}) {
    // The call returns before the timer fires, so accept and work are captured by copy; references
    // would dangle by then. It must be called before printDialog(), which blocks.
    QTimer::singleShot(0, [accept, work] {
        auto* dialog = dynamic_cast<QtPrintDialog*>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves the lambda, not the test that queued it.
        ASSERT_NE(dialog, nullptr) << "no print dialog is shown";
        // Calling an empty std::function would throw.
        if (work)
            work(*dialog);
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(QtUserInterface, progressWindowShowsTheTextUntilHidden) {
    QtUserInterface ui;
    // The window is made by the first showProgress(), not with the interface.
    EXPECT_EQ(ui.progressWindow(), nullptr);
    ui.showProgress("Now Printing Page 1", 1);
    ui.showProgress("Now Printing Page 2", 2);
    ASSERT_NE(ui.progressWindow(), nullptr);
    EXPECT_TRUE(ui.progressWindow()->isVisible());
    const auto* label = ui.progressWindow()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Now Printing Page 2");
    ui.hideProgress();
    // Hiding keeps the window object, so the pointer can still be followed.
    EXPECT_FALSE(ui.progressWindow()->isVisible());
}

TEST(QtUserInterface, printDialogCancelledAnswersNothing) {
    QtUserInterface ui;
    PrintDialogRequest request;
    request.PageCount = 4;
    closePrintDialog(false);
    EXPECT_FALSE(ui.printDialog(request));
}

TEST(QtUserInterface, printDialogAcceptedAnswersTheRangeAndCopiesOffered) {
    QtUserInterface ui;
    PrintDialogRequest request;
    request.Mode = PrintDialogMode::PageRange;
    request.PageCount = 9;
    request.FirstPage = 2;
    request.LastPage = 5;
    request.Copies = 3;
    closePrintDialog(true);
    const auto answer = ui.printDialog(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->FirstPage, 2);
    EXPECT_EQ(answer->LastPage, 5);
    EXPECT_EQ(answer->Copies, 3);
    EXPECT_EQ(answer->PaperSize, 0) << "no paper offered";
}

TEST(QtUserInterface, printDialogChoosesPrinterPaperCopiesAndRange) {
    QtUserInterface ui;
    PrintDialogRequest request;
    request.Printers = {"office", "photo"};
    request.PaperSize = 9;
    // Paper 9 is on both lists, which lets the choice survive a change of printer, while 11 is
    // offered by "photo" alone and so proves that its list was used.
    request.PapersOf = [](const std::string& printer) {
        if (printer == "photo")
            return std::vector<PaperChoice>{{11, "A5"}, {9, "A4"}};
        return std::vector<PaperChoice>{{1, "Letter"}, {9, "A4"}, {5, "Legal"}};
    };
    closePrintDialog(true, [](QtPrintDialog& dialog) {
        EXPECT_EQ(dialog.printerList()->currentText(), "Default printer");
        EXPECT_EQ(dialog.paperList()->currentText(), "A4");
        EXPECT_TRUE(dialog.allPages()->isChecked());
        // With the keyboard: the printer list first, then the paper.
        dialog.printerList()->setFocus();
        // End picks the last of "Default printer", "office" and "photo". The paper list must then
        // be refilled, going from three entries to two.
        QTest::keyClick(dialog.printerList(), Qt::Key_End);
        EXPECT_EQ(dialog.printerList()->currentText(), "photo");
        EXPECT_EQ(dialog.paperList()->count(), 2);
        EXPECT_EQ(dialog.paperList()->currentText(), "A4") << "kept: the printer takes it";
        // Home picks the first paper of "photo", A5, which comes back as PaperSize 11.
        QTest::keyClick(dialog.paperList(), Qt::Key_Home);
        dialog.copies()->setValue(2);
        dialog.lastPage()->setValue(4);
        dialog.firstPage()->setValue(3);
        EXPECT_TRUE(dialog.pageRange()->isChecked()) << "typing a page chooses the range";
    });
    const auto answer = ui.printDialog(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Printer, "photo");
    EXPECT_EQ(answer->PaperSize, 11);
    EXPECT_EQ(answer->Copies, 2);
    EXPECT_EQ(answer->FirstPage, 3);
    EXPECT_EQ(answer->LastPage, 4);
}

TEST(QtUserInterface, printDialogRangeNeverRunsBackwards) {
    QtUserInterface ui;
    PrintDialogRequest request;
    request.Mode = PrintDialogMode::PageRange;
    request.PageCount = 8;
    request.LastPage = 8;
    closePrintDialog(true, [](QtPrintDialog& dialog) {
        // The request asks for a range, but with 8 as the last of 8 pages it covers the whole
        // document, so the dialog starts on all pages.
        EXPECT_TRUE(dialog.allPages()->isChecked()) << "every page is offered at first";
        // The request offers no papers, so the list is hidden. isVisibleTo asks about the widget's
        // own state relative to the dialog.
        EXPECT_FALSE(dialog.paperList()->isVisibleTo(&dialog));
        dialog.firstPage()->setValue(6);
        EXPECT_EQ(dialog.lastPage()->value(), 8);
        // The last page drops below the first, 6, and pulls it down to 2 as well.
        dialog.lastPage()->setValue(2);
        EXPECT_EQ(dialog.firstPage()->value(), 2);
        // 99 is cut to the page count of 8 and the first page stays at 2, so the answer is 2 to 8.
        dialog.lastPage()->setValue(99);
        EXPECT_EQ(dialog.lastPage()->value(), 8) << "not past the last page";
    });
    const auto answer = ui.printDialog(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->FirstPage, 2);
    EXPECT_EQ(answer->LastPage, 8);
}

} // namespace

// In Qt "*.*" matches only names with a full stop, so it has to become "*". Patterns already in
// the description are replaced, not doubled: "RTF File(*.rtf)" becomes "RTF File (*.rtf)". A
// filter without patterns shows every file.
TEST(QtUserInterface, fileDialogFiltersTakeTheirOwnPatternsAndStarDotStarShowsEveryFile) {
    const std::vector<FileFilter> filters = {{"All Files (*.*)", {"*.*"}},
                                             {"RTF File(*.rtf)", {"*.rtf"}},
                                             {"Pictures", {"*.bmp", "*.gif"}},
                                             {"Nothing listed", {}}};
    EXPECT_EQ(qtNameFilters(filters),
              (QStringList{"All Files (*)", "RTF File (*.rtf)", "Pictures (*.bmp *.gif)",
                           "Nothing listed (*)"}));
}
