/*
 * Drives the code browser's window as a user would: a document is dropped or opened, a component
 * clicked in the tree, and its code read, selected and printed from the code pane. The tests share
 * the fixture's browser and command bar and begin with start, since the window does not exist
 * before it. Results are read back from the widgets, the shared options, the recorded messages and
 * the pages of the preview. Where the window reacts later than the call that caused it, the check
 * waits with the event loop running.
 */
#include "ui/CodeBrowserWindow.h"

#include "host/RunState.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"
#include "tests/ui/BrowserTestSupport.h"
#include "ui/CodePane.h"

#include <QComboBox>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillon;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class CodeBrowserWindowTest : public quillon::testing::BrowserWindowTest {
protected:
    // Clicks the component's node in the tree, as the user opens its code.
    void clickComponent(const std::string& document, const char* folderName, const char* name) {
        QTreeWidget& tree = *window().projectTree();
        QTreeWidgetItem* item = window().itemOf({document, folderName, name});
        ASSERT_NE(item, nullptr);
        // visualItemRect gives a place in the viewport, so the item has to be scrolled into view
        // first or the click would miss it.
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }
    std::string documentText() {
        // Pages are numbered from 1. Their texts are joined, so a search finds a line whichever
        // page it was printed on.
        const surface::Document& document = jobs::VBEcodePreview().VSPrinter().document();
        std::string text;
        for (int page = 1; page <= document.pageCount(); ++page)
            text += document.page(page).bodyText();
        return text;
    }
};

TEST_F(CodeBrowserWindowTest, aDroppedDocumentOpensAndAClickShowsItsCodeColoured) {
    start();
    const std::string book = writeWorkbook("Ledger.xls");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(book))});
    // Both events are sent straight to the window and only point to data, which must outlive them.
    // Acceptance of the drag is checked by itself, because the drop is sent whatever the answer
    // was.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&window(), &drop);
    QTRY_COMPARE(window().projectTree()->topLevelItemCount(), 1);

    clickComponent(book, "Modules", "Module1");
    ui::CodePane& pane = *window().codePane();
    EXPECT_EQ(pane.document()->blockCount(), 8);
    EXPECT_EQ(pane.document()->firstBlock().text(), "Debug.Print \"line 1\"");
    EXPECT_TRUE(pane.isReadOnly());
    EXPECT_GT(pane.lineNumberWidth(), 0);
    EXPECT_THAT(window().windowTitle().toStdString(), HasSubstr("[Module1 (Code)]"));

    // "Debug" is an identifier, the string a string: each in its font element's colour.
    const QList<QTextLayout::FormatRange> formats =
        pane.document()->firstBlock().layout()->formats();
    const auto colourAt = [&](int column) {
        for (const QTextLayout::FormatRange& range : formats)
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color().rgb() & 0xFFFFFF;
        // No range covers the column. The value cannot equal a real colour, since those are masked
        // to 24 bits.
        return QRgb(0xFFFFFFFF);
    };
    const auto colourOf = [](const char* element) {
        return surface::toRgb(
                   static_cast<std::uint32_t>(options::sharedOptions().Fonts(element).Color)) &
               0xFFFFFF;
    };
    EXPECT_EQ(colourAt(0), colourOf("Identifier Text"));
    EXPECT_EQ(colourAt(13), colourOf("String Text"));
    EXPECT_NE(colourOf("Identifier Text"), colourOf("String Text"));
}

TEST_F(CodeBrowserWindowTest, linesSelectedInTheCodePanePrintAndNothingElse) {
    start();
    const std::string book = writeWorkbook("Ledger.xls");
    window().openPaths({QString::fromStdString(book)});
    clickComponent(book, "Modules", "Module1");
    ui::CodePane& pane = *window().codePane();
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&pane, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(browser->VBE()->ActiveCodePane()->CodeModule()->Parent()->Name(), "Module1");

    auto& printWhat = *commandBar().findChild<QComboBox*>(QStringLiteral("PrintWhat"));
    printWhat.setFocus();
    // Home makes the first entry current whatever was chosen before, and one step down gives entry
    // 1.
    QTest::keyClick(&printWhat, Qt::Key_Home);
    QTest::keyClick(&printWhat, Qt::Key_Down);
    ASSERT_EQ(options::sharedOptions().PrintWhat, 1);
    QTest::mouseClick(button("Preview"), Qt::LeftButton);

    ASSERT_EQ(jobs::VBEcodePreview().LastJobOutcome(), jobs::JobOutcome::Completed);
    const std::string printed = documentText();
    for (const char* line : {"line 3", "line 4", "line 5"})
        EXPECT_THAT(printed, HasSubstr(line));
    for (const char* line : {"line 2", "line 6"})
        EXPECT_THAT(printed, Not(HasSubstr(line)));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CodeBrowserWindowTest, theWindowStaysWhileAJobRuns) {
    start();
    host::runState().CurrentOperation = host::Operation::Printing;
    // QWidget::close returns false when the window ignores the close event, which is how the
    // refusal is seen here.
    EXPECT_FALSE(window().QMainWindow::close());
    EXPECT_TRUE(window().isVisible());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr("Cancel the job before closing the window"));
    host::runState().CurrentOperation = host::Operation::Idle;
    EXPECT_TRUE(window().QMainWindow::close());
}

TEST_F(CodeBrowserWindowTest, aDocumentChangedOnDiskIsShownAgain) {
    start();
    const std::string book = writeWorkbook("Ledger.xls", 4);
    window().openPaths({QString::fromStdString(book)});
    clickComponent(book, "Modules", "Module1");
    ui::CodePane& pane = *window().codePane();
    // The selection lies within the four lines written now and the twelve written later, so it can
    // be the same after the reload.
    pane.setSelection({2, 3, 2, 5});

    // The same name overwrites the open file. The change is noticed while events run, so the next
    // line waits for up to five seconds.
    writeWorkbook("Ledger.xls", 12);
    QTRY_COMPARE_WITH_TIMEOUT(pane.document()->blockCount(), 12, 5000);
    EXPECT_EQ(pane.selection(), (toolbars::CodeSelection{2, 3, 2, 5}));
    EXPECT_NE(window().itemOf({book, "Modules", "Module1"}), nullptr);
    // The item is looked up again, since a pointer taken before the reload might name a node that
    // is gone.
    EXPECT_EQ(window().projectTree()->currentItem(), window().itemOf({book, "Modules", "Module1"}));
}

} // namespace
