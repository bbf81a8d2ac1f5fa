#include "platform/QtUserInterface.h"

#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillon::platform;

namespace {

// Closes the print dialog as soon as it is up, accepting or cancelling it.
void closePrintDialog(bool accept) {
    QTimer::singleShot(0, [accept] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no print dialog is shown";
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(QtUserInterface, progressWindowShowsTheTextUntilHidden) {
    QtUserInterface ui;
    EXPECT_EQ(ui.progressWindow(), nullptr);
    ui.showProgress("Now Printing Page 1", 1);
    ui.showProgress("Now Printing Page 2", 2);
    ASSERT_NE(ui.progressWindow(), nullptr);
    EXPECT_TRUE(ui.progressWindow()->isVisible());
    const auto* label = ui.progressWindow()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Now Printing Page 2");
    ui.hideProgress();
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
}

} // namespace

TEST(QtUserInterface, fileDialogFiltersTakeTheirOwnPatternsAndStarDotStarShowsEveryFile) {
    const std::vector<FileFilter> filters = {{"All Files (*.*)", {"*.*"}},
                                             {"RTF File(*.rtf)", {"*.rtf"}},
                                             {"Pictures", {"*.bmp", "*.gif"}},
                                             {"Nothing listed", {}}};
    EXPECT_EQ(qtNameFilters(filters),
              (QStringList{"All Files (*)", "RTF File (*.rtf)", "Pictures (*.bmp *.gif)",
                           "Nothing listed (*)"}));
}
