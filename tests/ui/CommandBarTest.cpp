/*
 * Works the browser window's command bar with simulated clicks and keys, then checks the widgets,
 * the shared options and the options as stored. A test sets the shared options before start() when
 * the bar has to come up in a given state, since placement and choice are read at that point.
 * stop() has to come before a look at stored(), because the bar's placement is saved as the window
 * closes. In between, the combo and the shared PrintWhat option are expected to follow each other.
 */
#include "ui/CommandBar.h"

#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "surface/Document.h"
#include "tests/ui/BrowserTestSupport.h"
#include "ui/CodePreviewWindow.h"
#include "ui/JobWindows.h"
#include "ui/SurfacePreview.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillon;
using ::testing::ElementsAre;

namespace {

class CommandBarTest : public quillon::testing::BrowserWindowTest {
protected:
    // Looked up again on every call, so a test that starts the window twice gets the bar of the
    // current start. The window has to be started first, as the result is dereferenced at once.
    QToolBar& standardBar() { return *window().findChild<QToolBar*>(QStringLiteral("Standard")); }
    QComboBox& printWhat() {
        return *commandBar().findChild<QComboBox*>(QStringLiteral("PrintWhat"));
    }
    // The options as the next start reads them.
    static options::clsOptions stored() {
        // A fresh object is loaded instead of using sharedOptions(), so a value that was changed
        // in memory but not saved shows up as a difference.
        options::clsOptions options;
        options.LoadOptions();
        return options;
    }
};

TEST_F(CommandBarTest, showsTheSevenControlsWithTheirTextsTipsAndItems) {
    options::sharedOptions().PrintWhat = 0;
    start();
    QToolBar& bar = commandBar();
    EXPECT_EQ(bar.windowTitle(), "Quillon");
    std::vector<std::string> texts;
    std::vector<std::string> tips;
    for (QAction* action : bar.actions()) {
        texts.push_back(action->text().toStdString());
        // The text belongs to the action, but the tip is read from the widget that the bar shows
        // for it.
        QWidget* control = bar.widgetForAction(action);
        tips.push_back(control->toolTip().toStdString());
    }
    EXPECT_THAT(texts, ElementsAre("Setup options", "Print?", "Preview", "Print", "Export",
                                   "Show Help", "&About"));
    // The texts are compared exactly, so the leading space of " Export" counts. The tip of the
    // last control may be anything.
    EXPECT_THAT(tips, ElementsAre("Options", "Print What?", "Preview", "Print", " Export", "Help",
                                  ::testing::_));
    std::vector<std::string> items;
    for (int i = 0; i < printWhat().count(); ++i)
        items.push_back(printWhat().itemText(i).toStdString());
    EXPECT_THAT(items, ElementsAre("Declarations", "Selection", "Current Procedure",
                                   "Current Component", "Current Project", "All Projects",
                                   "Custom Selection", "Project Details"));
    EXPECT_EQ(printWhat().currentText(), "Declarations");
    EXPECT_GE(printWhat().width(), 120);
    // The action's text carries the mnemonic mark, "&About", while the button shows "About"
    // without it.
    EXPECT_EQ(button("About")->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(button("About")->text(), "About");
    for (const char* command : {"Setup options", "Preview", "Print", "Export", "Show Help"}) {
        ASSERT_NE(button(command), nullptr) << command;
        EXPECT_FALSE(button(command)->icon().isNull()) << command;
    }
}

TEST_F(CommandBarTest, theComboSetsThePrintWhatOptionAndFollowsIt) {
    start();
    printWhat().setFocus();
    // Home goes to item 0 whatever was chosen before, so one Down always lands on item 1.
    QTest::keyClick(&printWhat(), Qt::Key_Home);
    QTest::keyClick(&printWhat(), Qt::Key_Down);
    EXPECT_EQ(options::sharedOptions().PrintWhat, 1);

    // Changed elsewhere: the combo follows when the window is activated again.
    options::sharedOptions().PrintWhat = 7;
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack and the combo can be checked on the next line.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window(), &activate);
    EXPECT_EQ(printWhat().currentText(), "Project Details");
}

// Position is the stored code of the bar's place: 0 left, 1 top, 3 bottom, 4 floating. Name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct PlacementCase {
    const char* Name;
    int Position;
    int Index;
};

class BarPlacement : public CommandBarTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BarPlacement, isRestoredAtStartAndSavedWhenTheWindowCloses) {
    options::clsOptions& options = options::sharedOptions();
    options.ToolbarPosition = GetParam().Position;
    options.ToolbarIndex = GetParam().Index;
    // Left and top are set in every case but compared only for the floating bar. They differ from
    // each other so that swapped coordinates would be noticed.
    options.ToolbarLeft = 140;
    options.ToolbarTop = 160;
    start();
    QToolBar& bar = commandBar();
    const QToolBar& standard = standardBar();
    // Position 2, the right edge, is not among these cases;
    // whereTheUserPutsTheBarIsWhereItComesBack covers it.
    switch (GetParam().Position) {
    case 0:
        EXPECT_EQ(window().toolBarArea(&bar), Qt::LeftToolBarArea);
        break;
    case 1:
        EXPECT_EQ(window().toolBarArea(&bar), Qt::TopToolBarArea);
        // At the top, index 1 shares the row of the standard bar and stands to its right, while
        // index 2 goes to a row below it.
        if (GetParam().Index == 1) {
            EXPECT_EQ(bar.y(), standard.y());
            EXPECT_GT(bar.x(), standard.x());
        } else {
            EXPECT_GT(bar.y(), standard.y());
        }
        break;
    case 3:
        EXPECT_EQ(window().toolBarArea(&bar), Qt::BottomToolBarArea);
        break;
    case 4:
        EXPECT_TRUE(bar.isFloating());
        EXPECT_EQ(bar.pos(), QPoint(140, 160));
        break;
    }
    EXPECT_TRUE(bar.isVisible());
    stop();
    const options::clsOptions saved = stored();
    EXPECT_EQ(saved.ToolbarPosition, GetParam().Position);
    EXPECT_EQ(saved.ToolbarIndex, GetParam().Index);
    if (GetParam().Position == 4) {
        EXPECT_EQ(saved.ToolbarLeft, 140);
        EXPECT_EQ(saved.ToolbarTop, 160);
    }
    EXPECT_TRUE(saved.ToolbarVisible);
}

TEST_F(CommandBarTest, optionsAndExportOpenTheirDialogs) {
    start();
    // The dialogs must not block: mouseClick() has to return with the dialog still open for the
    // search through the top-level widgets to find it by object name.
    for (const auto& [command, dialog] :
         {std::pair{"Setup options", "frmOptions"}, std::pair{"Export", "frmExport"}}) {
        QTest::mouseClick(button(command), Qt::LeftButton);
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(dialog) && top->isVisible())
                shown = top;
        EXPECT_NE(shown, nullptr) << command;
    }
    EXPECT_THAT(messages(), ::testing::IsEmpty());
}

TEST_F(CommandBarTest, previewOpensThePreviewWindowWithThePagesOfTheChoice) {
    ui::installJobWindows();
    start();
    // With 150 lines the module is long enough to need a second page, which the page count below
    // relies on.
    const std::string book = writeWorkbook("Ledger.xls", 150);
    window().openPaths({QString::fromStdString(book)});
    window().projectTree()->setCurrentItem(window().itemOf({book, "Modules", "Module1"}));
    // Current Component, chosen on the bar with the keyboard.
    printWhat().setFocus();
    // Home and three Downs give item 3, Current Component.
    QTest::keyClick(&printWhat(), Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&printWhat(), Qt::Key_Down);
    ASSERT_EQ(options::sharedOptions().PrintWhat, 3);

    QTest::mouseClick(button("Preview"), Qt::LeftButton);
    ui::CodePreviewWindow* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = dynamic_cast<ui::CodePreviewWindow*>(top); shown && shown->isVisible())
            preview = shown;
    ASSERT_NE(preview, nullptr) << "no preview window open after the job";
    EXPECT_THAT(messages(), ::testing::IsEmpty());
    const surface::Document& pages = jobs::VBEcodePreview().VSPrinter().document();
    // The component's first and last lines are on the pages, over more than one page.
    std::string text;
    // Page numbers start at 1, so the loop includes pageCount() itself.
    for (int page = 1; page <= pages.pageCount(); ++page)
        text += pages.page(page).bodyText();
    EXPECT_GE(pages.pageCount(), 2);
    EXPECT_NE(text.find("line 1\""), std::string::npos);
    EXPECT_NE(text.find("line 150\""), std::string::npos);
    EXPECT_FALSE(preview->surfacePreview()->visiblePages().empty());
    EXPECT_EQ(preview->closeButton()->text(), "Close");
    EXPECT_TRUE(quillon::testing::showsSomething(preview->grab().toImage()));
}

INSTANTIATE_TEST_SUITE_P(Placements, BarPlacement,
                         ::testing::Values(PlacementCase{"belowTheStandardBar", 1, 2},
                                           PlacementCase{"besideTheStandardBar", 1, 1},
                                           PlacementCase{"dockedLeft", 0, 1},
                                           PlacementCase{"dockedBottom", 3, 1},
                                           PlacementCase{"floating", 4, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommandBarTest, whereTheUserPutsTheBarIsWhereItComesBack) {
    start();
    // Adding a bar that the window already has moves it to the new area.
    window().addToolBar(Qt::RightToolBarArea, &commandBar());
    // Gives the event loop time to carry out the move before the window closes and the position is
    // saved.
    QTest::qWait(20);
    stop();
    EXPECT_EQ(stored().ToolbarPosition, 2);
    EXPECT_EQ(stored().ToolbarIndex, 1);

    start();
    EXPECT_EQ(window().toolBarArea(&commandBar()), Qt::RightToolBarArea);
    commandBar().hide();
    stop();
    EXPECT_FALSE(stored().ToolbarVisible);
    // It shows again at the next start all the same.
    start();
    EXPECT_TRUE(commandBar().isVisible());
}

} // namespace
