/*
 * Runs the command bar against a recording view that logs the calls made to it and answers with
 * values the test can set. The fixture installs that view through a factory, so creating a toolbar
 * fills the log, and destroying the toolbar stores the bar's placement in the options. Other tests
 * replace the dialog hooks or set the current operation, to see whether a command runs or is
 * refused with a message. The about window and the help lookup are tested without a bar.
 */
#include "toolbars/clsToolbar.h"

#include "host/RunState.h"
#include "options/clsOptions.h"
#include "selection/CustomSelection.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/toolbars/ToolbarTestSupport.h"
#include "toolbars/SelectionHooks.h"
#include "toolbars/basHelp.h"
#include "toolbars/frmAbout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;
using namespace quillon::toolbars;
using ::testing::ElementsAre;

namespace {

// A command bar that writes down what the host was asked, and answers with what it was told.
class RecordingBar final : public CommandBarView {
public:
    explicit RecordingBar(std::vector<std::string>& calls)
        : m_calls(calls) {}

    // The three texts are joined with bars, so an empty one still shows its place: About has no
    // tooltip and reads "control About||&About".
    void addControl(const CommandBarControl& control) override {
        m_calls.push_back("control " + control.DescriptionText + "|" + control.TooltipText + "|" +
                          control.Caption);
    }
    void addComboItem(const std::string& text) override { m_calls.push_back("item " + text); }
    // Logged and also remembered, since the toolbar reads the index back to learn what was chosen.
    void setListIndex(int index) override {
        m_calls.push_back("list " + std::to_string(index));
        ListIndex = index;
    }
    int listIndex() const override { return ListIndex; }
    void setPosition(BarPosition position) override {
        m_calls.push_back("position " + std::to_string(static_cast<int>(position)));
        Position = position;
    }
    BarPosition position() const override { return Position; }
    // Row, left and top are only logged here. Reading them back gives the fields below, which a
    // test changes directly as if the user had moved the bar.
    void setRowIndex(int row) override { m_calls.push_back("row " + std::to_string(row)); }
    int rowIndex() const override { return Row; }
    void setLeft(int left) override { m_calls.push_back("left " + std::to_string(left)); }
    int left() const override { return Left; }
    void setTop(int top) override { m_calls.push_back("top " + std::to_string(top)); }
    int top() const override { return Top; }
    void setVisible(bool visible) override {
        m_calls.push_back(std::string("visible ") + (visible ? "1" : "0"));
    }
    bool visible() const override { return Visible; }
    void deleteBar() override { m_calls.push_back("delete"); }

    int ListIndex = 0;
    BarPosition Position = BarPosition::Top;
    int Row = 3;
    int Left = 40;
    int Top = 70;
    bool Visible = false;

private:
    std::vector<std::string>& m_calls;
};

class ToolbarCommandTest : public quillon::testing::ToolbarTest {
protected:
    void SetUp() override {
        ToolbarTest::SetUp();
        // The toolbar owns the view, and the fixture keeps a plain pointer to it. That pointer is
        // good only while the toolbar lives, and it names the latest view if several are made.
        clsToolbar::setViewFactory([this](clsToolbar&) {
            auto bar = std::make_unique<RecordingBar>(calls);
            this->bar = bar.get();
            return bar;
        });
    }
    void TearDown() override {
        // The factory refers to this fixture and the hooks to locals of the test, so both are
        // cleared before the base class takes the rest down.
        clsToolbar::setViewFactory({});
        commandHooks() = {};
        ToolbarTest::TearDown();
    }

    std::vector<std::string> calls;
    RecordingBar* bar = nullptr;
};

std::vector<std::string> starting(const std::vector<std::string>& calls, const std::string& with) {
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the start of the text, so a word
    // further inside a call does not count. The calls keep their order.
    for (const std::string& call : calls)
        if (call.rfind(with, 0) == 0)
            found.push_back(call);
    return found;
}

TEST_F(ToolbarCommandTest, addsTheSevenControlsInOrderWithTheirTextsAndTheEightItems) {
    options::sharedOptions().PrintWhat = 6;
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();
    EXPECT_THAT(starting(calls, "control"),
                ElementsAre("control Setup options|Options|",
                            "control Select an item|Print What?|Print?", "control Preview|Preview|",
                            "control Print|Print|", "control Export| Export|",
                            "control Show Help|Help|", "control About||&About"));
    EXPECT_THAT(starting(calls, "item"),
                ElementsAre("item Declarations", "item Selection", "item Current Procedure",
                            "item Current Component", "item Current Project", "item All Projects",
                            "item Custom Selection", "item Project Details"));
    // The stored print-what code is the item at that position less one.
    EXPECT_THAT(starting(calls, "list"), ElementsAre("list 7"));
    // The controls are counted from 0: 1 is the combo box and 6 is About, which shows its caption.
    const auto& controls = commandBarControls();
    EXPECT_EQ(controls[1].Width, 120);
    EXPECT_EQ(controls[1].DropDownWidth, 120);
    EXPECT_EQ(controls[6].Style, ButtonStyleCaption);
}

// Name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct PlacementCase {
    const char* Name;
    int Position;
    std::vector<std::string> Calls;
};

class RestoredPlacement : public ToolbarCommandTest,
                          public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RestoredPlacement, appliesTheStoredPlacementThatThePositionUses) {
    options::clsOptions& options = options::sharedOptions();
    // All four values are stored in every case, so a value that the position does not use would
    // show up as an extra call.
    options.ToolbarPosition = GetParam().Position;
    options.ToolbarIndex = 3;
    options.ToolbarLeft = 11;
    options.ToolbarTop = 22;
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();
    // Takes the calls from the start up to and including "visible 1". The controls and items added
    // after it do not matter here.
    std::vector<std::string> placing(calls.begin(),
                                     std::find(calls.begin(), calls.end(), "visible 1") + 1);
    EXPECT_EQ(placing, GetParam().Calls);
}

// Every list begins with "position 1", which the bar gets on creation, before the stored position.
// Then left and right (0 and 2) take row and top, top and bottom (1 and 3) take row and left, and
// floating (4) takes left and top but no row. An unknown 9 is treated as 1.
INSTANTIATE_TEST_SUITE_P(
    Positions, RestoredPlacement,
    ::testing::Values(PlacementCase{"dockedLeftKeepsRowAndTop",
                                    0,
                                    {"position 1", "position 0", "row 3", "top 22", "visible 1"}},
                      PlacementCase{"dockedTopKeepsRowAndLeft",
                                    1,
                                    {"position 1", "position 1", "row 3", "left 11", "visible 1"}},
                      PlacementCase{"dockedRightKeepsRowAndTop",
                                    2,
                                    {"position 1", "position 2", "row 3", "top 22", "visible 1"}},
                      PlacementCase{"dockedBottomKeepsRowAndLeft",
                                    3,
                                    {"position 1", "position 3", "row 3", "left 11", "visible 1"}},
                      PlacementCase{"floatingKeepsLeftAndTop",
                                    4,
                                    {"position 1", "position 4", "left 11", "top 22", "visible 1"}},
                      PlacementCase{"unknownPositionDocksAtTheTop",
                                    9,
                                    {"position 1", "position 1", "row 3", "left 11", "visible 1"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ToolbarCommandTest, removingTheBarSavesWhereItWas) {
    {
        // The inner block ends the toolbar's life before the checks, because its destructor is
        // what saves the placement. The view dies with it, so bar must not be used after the
        // block.
        clsToolbar toolbar;
        toolbar.CreateCustomToolbar();
        bar->Position = BarPosition::Floating;
        bar->Row = 2;
        bar->Left = 333;
        bar->Top = 444;
        bar->Visible = true;
    }
    EXPECT_EQ(calls.back(), "delete");
    // Loaded into a fresh object, which shows that the values reached the registry and not just
    // the shared options. Floating is stored as 4.
    options::clsOptions stored;
    ASSERT_TRUE(stored.LoadOptions());
    EXPECT_EQ(stored.ToolbarPosition, 4);
    EXPECT_EQ(stored.ToolbarIndex, 2);
    EXPECT_EQ(stored.ToolbarLeft, 333);
    EXPECT_EQ(stored.ToolbarTop, 444);
    EXPECT_TRUE(stored.ToolbarVisible);
}

TEST_F(ToolbarCommandTest, withoutAHostTheBarKeepsItsPlacementForTheNextStart) {
    // Without a factory there is no view to ask for a placement, so the toolbar has to remember
    // the one it was created with.
    clsToolbar::setViewFactory({});
    options::clsOptions& options = options::sharedOptions();
    options.ToolbarPosition = 2;
    options.ToolbarIndex = 4;
    options.ToolbarTop = 60;
    {
        clsToolbar toolbar;
        toolbar.CreateCustomToolbar();
        // Clears the shared options while the toolbar lives. If 2, 4 and 60 are there again
        // afterwards, the destructor wrote them back from the toolbar's own copy.
        options.ToolbarPosition = options.ToolbarIndex = options.ToolbarTop = 0;
    }
    EXPECT_EQ(options.ToolbarPosition, 2);
    EXPECT_EQ(options.ToolbarIndex, 4);
    EXPECT_EQ(options.ToolbarTop, 60);
    EXPECT_TRUE(options.ToolbarVisible);
}

TEST_F(ToolbarCommandTest, theComboSetsThePrintWhatOptionAndFollowsIt) {
    std::vector<int> told;
    // Told the stored code and not the list position, once per choice.
    commandHooks().PrintWhatChanged = [&](int code) { told.push_back(code); };
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();
    // List positions count from 1 and codes from 0, so position 1 stores 0 and position 7 stores
    // 6. Calling the handler and sending the command through click lead to the same result.
    bar->ListIndex = 1;
    toolbar.cbePrintWhat_Click();
    EXPECT_EQ(options::sharedOptions().PrintWhat, 0);
    bar->ListIndex = 7;
    toolbar.click(ToolbarCommand::PrintWhat);
    EXPECT_EQ(options::sharedOptions().PrintWhat, 6);
    EXPECT_THAT(told, ElementsAre(0, 6));

    // Drops the calls made during creation. Code 2 then moves the list to 3 once; the second call
    // finds it there already and asks nothing of the host.
    calls.clear();
    options::sharedOptions().PrintWhat = 2;
    toolbar.followPrintWhat();
    toolbar.followPrintWhat();
    EXPECT_THAT(calls, ElementsAre("list 3"));
}

TEST_F(ToolbarCommandTest, dialogCommandsAreRefusedWhileAJobRuns) {
    int optionsShown = 0;
    int exportShown = 0;
    // Both hooks are set, so a count that stays at 0 is due to the refusal and not to a dialog
    // that is missing.
    commandHooks().ShowOptionsDialog = [&] { ++optionsShown; };
    commandHooks().ShowExportDialog = [&] { ++exportShown; };
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();

    host::runState().CurrentOperation = host::Operation::Printing;
    toolbar.cbeOptions_Click();
    host::runState().CurrentOperation = host::Operation::Exporting;
    toolbar.cbeExport_Click();
    EXPECT_THAT(messages(),
                ElementsAre("Printing  is in progress", "Exporting  is in progress progress"));
    EXPECT_EQ(ui->shownMessages()[0].Icon, platform::MessageIcon::Warning);
    EXPECT_EQ(ui->shownMessages()[0].Title, "Quillon");
    // Neither count can be negative, so a sum of 0 means that neither dialog was opened.
    EXPECT_EQ(optionsShown + exportShown, 0);

    // Back to idle, the same two commands open their dialogs, once each.
    host::runState().CurrentOperation = host::Operation::Idle;
    toolbar.cbeOptions_Click();
    toolbar.cbeExport_Click();
    EXPECT_EQ(optionsShown, 1);
    EXPECT_EQ(exportShown, 1);
}

TEST_F(ToolbarCommandTest, aDialogThatDoesNotExistYetIsSaidToBeMissing) {
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();
    // No hook is set in this test, so the command has nothing to call and says so in a message.
    // Only the start of the text is compared.
    toolbar.cbeExport_Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("The export dialog is not available", 0), 0u);
}

TEST_F(ToolbarCommandTest, printAndPreviewGoToTheJobDriverWhichRefusesASecondJob) {
    clsToolbar toolbar;
    toolbar.CreateCustomToolbar();
    host::runState().CurrentOperation = host::Operation::Previewing;
    // Goes through click, so the path from the command to the job driver is covered as well.
    toolbar.click(ToolbarCommand::Print);
    EXPECT_THAT(messages(), ElementsAre("Previewing  is in progress progress"));
    // The refused print must leave the state of the running preview as it was.
    EXPECT_EQ(host::runState().CurrentOperation, host::Operation::Previewing);
}

TEST_F(ToolbarCommandTest, theCustomSelectionWindowsCommandsRunWhatTheBarRuns) {
    // Puts in place the commands that the custom selection window calls; they end up at the same
    // hooks as the bar's.
    connectSelectionWindow();
    selection::SelectionCommands& commands = selection::selectionCommands();
    commands.showOptionsDialog();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("The options dialog is not available", 0), 0u);

    int exportShown = 0;
    // Set after the connection was made and still used, so the hook is looked up when the command
    // runs.
    commandHooks().ShowExportDialog = [&] { ++exportShown; };
    commands.showExportDialog();
    EXPECT_EQ(exportShown, 1);

    // Both reach the job driver, which refuses a job while another runs, as the bar's do.
    host::runState().CurrentOperation = host::Operation::Previewing;
    commands.PrintSourceCode(host::HostKind::VBE, false);
    commands.showExportDialog();
    EXPECT_EQ(exportShown, 1);
    // Messages add up over the whole test: one for the missing options dialog, then one for each
    // of the two refused commands.
    EXPECT_THAT(messages(), ElementsAre(::testing::StartsWith("The options dialog"),
                                        "Previewing  is in progress progress",
                                        "Previewing  is in progress progress"));
    // The fixture's TearDown does not take these commands out, so the test does it itself.
    selection::setSelectionCommands(nullptr);
}

TEST_F(ToolbarCommandTest, aboutShowsTheVersionWithTheProgramsCaption) {
    // The text carries its own leading blank. The caption joins it directly to the name, while the
    // version line adds a blank before it and ".0" after it, which gives "Version  1.0.0".
    host::runState().VersionText = " 1.0";
    clsToolbar toolbar;
    toolbar.cbeAbout_Click();
    EXPECT_EQ(aboutWindow().ProductVersion(), "Version  1.0.0");
    EXPECT_EQ(aboutWindow().Caption(), "Quillon 1.0");
    EXPECT_TRUE(aboutWindow().isShown());
    // OK unloads the window instead of hiding it, so the next use loads a new one.
    aboutWindow().cmdOk_Click();
    EXPECT_FALSE(aboutWindow().isLoaded());
}

TEST_F(ToolbarCommandTest, helpOpensTheManualWhereTheProgramIsInstalledOrBuilt) {
    std::vector<std::string> opened;
    // Stands in for the browser: it notes the path and reports success, so nothing is opened on
    // screen.
    setHelpViewer([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    const std::filesystem::path prefix = folder.path() / "usr";
    folder.write("usr/share/doc/quillon/manual/index.html", "<html></html>");
    folder.write("build/docs/manual/index.html", "<html></html>");
    // ShowHelp gets the folder of the program. From usr/libexec/quillon the manual is two levels
    // up and then under share; from build/app it is one level up and then under docs.
    EXPECT_TRUE(ShowHelp((prefix / "libexec/quillon").string()));
    EXPECT_TRUE(ShowHelp((folder.path() / "build/app").string()));
    EXPECT_THAT(opened, ElementsAre((prefix / "share/doc/quillon/manual/index.html").string(),
                                    (folder.path() / "build/docs/manual/index.html").string()));
    EXPECT_TRUE(messages().empty());

    // Neither place has a manual here. The message names the installed one: two levels up from
    // elsewhere/bin is the test folder itself, written without any ".." parts.
    EXPECT_FALSE(ShowHelp((folder.path() / "elsewhere/bin").string()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], ::testing::HasSubstr("The manual of Quillon could not be found."));
    EXPECT_THAT(
        messages()[0],
        ::testing::HasSubstr(
            (folder.path() / "share/doc/quillon/manual/index.html").lexically_normal().string()));
    // Still 2, so the viewer is not called for a manual that does not exist.
    EXPECT_EQ(opened.size(), 2u);

    // The manual is found this time but the viewer reports failure, which has a message of its
    // own.
    setHelpViewer([](const std::string&) { return false; });
    EXPECT_FALSE(ShowHelp((prefix / "libexec/quillon").string()));
    EXPECT_THAT(messages().back(), ::testing::HasSubstr("could not be opened in a web browser"));
    // Takes the viewer out again, since TearDown does not do it.
    setHelpViewer({});
}

} // namespace
