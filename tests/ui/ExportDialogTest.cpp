// The export dialog through its Qt widgets, as a user works it.
#include "tests/ui/DialogTestSupport.h"

#include "export/DesktopOpener.h"
#include "host/RunState.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace quillon::testing {
namespace {

options::clsOptions& opts() {
    return options::sharedOptions();
}

// Stands in for the desktop: open() notes the path and reports success, so no program is started.
// openWith() answers false and leaves no record.
class RecordingOpener : public exporting::DesktopOpener {
public:
    exporting::OpenResult open(const std::string& path) override {
        Opened.push_back(path);
        return exporting::OpenResult::Succeeded;
    }
    bool openWith(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> Opened;
};

class ExportDialogTest : public DialogTest {
protected:
    void TearDown() override {
        // The driver captures this fixture, so it is removed before the base class takes the rest
        // down.
        jobs::setPrintJobDriver(host::HostKind::VBE, nullptr);
        DialogTest::TearDown();
    }

    // Opens the dialog; jobs started from it are recorded instead of run.
    jobs::frmExport& open() {
        // The file name is copied from the run state at the moment the job starts, because the
        // dialog and the job may clear it later.
        jobs::setPrintJobDriver(host::HostKind::VBE, [this](bool preview) {
            jobs.push_back({host::runState().ExportFileName, preview});
        });
        return openExport();
    }

    // Clicks 8 pixels from the left edge, where a check box or radio button has its indicator. The
    // widget can be wider than its text, and a click in the middle of the empty part would not
    // count. The button must be visible, so hidden formats cannot be picked this way.
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Replaces the whole content of the box. With an empty text only the deletion takes place,
    // which leaves the box empty.
    void type(const QString& text) {
        auto* edit = find<QLineEdit>("txtExportFile");
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    std::string fileBox() { return find<QLineEdit>("txtExportFile")->text().toStdString(); }
    // The object names of the checked format buttons.
    std::vector<std::string> checkedFormats() {
        std::vector<std::string> names;
        // findChildren() also returns hidden buttons, so a stored format without a visible button
        // is still reported as checked.
        for (QRadioButton* button : exportView->window()->findChildren<QRadioButton*>())
            if (button->isChecked())
                names.push_back(button->objectName().toStdString());
        return names;
    }

    // The defaulted comparison lets a test compare the whole list of jobs at once, their number
    // and order included.
    struct StartedJob {
        std::string ExportFileName;
        bool Preview;
        bool operator==(const StartedJob&) const = default;
    };
    // Shares its name with the jobs namespace. Before :: the namespace is still found, so
    // jobs::exportDialog() works inside the fixture.
    std::vector<StartedJob> jobs;
};

// ---- Formats ----------------------------------------------------------------------------------

TEST_F(ExportDialogTest, loadingSelectsTheStoredFormatAndNamesTheFileForIt) {
    struct Case {
        int Stored;
        bool ButtonShown;
        std::string Name;
    };
    // Format 4 gives rtf, 99 gives pdf and the other four give html. Formats 0 and 2 have buttons
    // that exist and get checked but stay hidden.
    const Case cases[] = {
        {4, true, "Office97Export.rtf"},   {99, true, "Office97Export.pdf"},
        {1, true, "Office97Export.html"},  {3, true, "Office97Export.html"},
        {0, false, "Office97Export.html"}, {2, false, "Office97Export.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        opts().ExportFormat = c.Stored;
        open();
        const QString button = QStringLiteral("optExportFormat(%1)").arg(c.Stored);
        // Comparing with a list of one also proves that no second button is checked.
        EXPECT_EQ(checkedFormats(), std::vector<std::string>{button.toStdString()});
        EXPECT_EQ(find<QRadioButton>(button)->isVisible(), c.ButtonShown);
        EXPECT_EQ(fileBox(), c.Name);
        EXPECT_EQ(jobs::exportDialog().ExportFile(), c.Name);
        click("cmdCancel");
        EXPECT_FALSE(exportView->window()->isVisible());
        // Neither loading a format nor cancelling may change the stored one, the hidden formats 0
        // and 2 included.
        EXPECT_EQ(opts().ExportFormat, c.Stored);
    }
}

TEST_F(ExportDialogTest, theFourVisibleFormatsInTheirOrder) {
    open();
    std::vector<std::string> shown;
    // The order compared is that of the child objects, not their positions on the screen.
    for (QRadioButton* button : exportView->window()->findChildren<QRadioButton*>())
        if (button->isVisible())
            shown.push_back(button->text().toStdString());
    EXPECT_EQ(shown,
              (std::vector<std::string>{"RTF - Rich Text Format", "PDF - Portable Document Format",
                                        "HTML Plain", "HTML Paged"}));
}

TEST_F(ExportDialogTest, pickingAFormatStoresItAndReplacesAChosenPath) {
    open();
    ui->presetFileDialog(platform::FileDialogAnswer{"/srv/out/ledger.rtf", 2});
    click("cmdSelectExportFile");
    EXPECT_EQ(fileBox(), "/srv/out/ledger.rtf");
    EXPECT_EQ(host::runState().ExportFileName, "/srv/out/ledger.rtf");

    // Picking a format puts its default name in the box and drops the chosen path, folder and all.
    click("optExportFormat(99)");
    EXPECT_EQ(opts().ExportFormat, 99);
    EXPECT_EQ(fileBox(), "Office97Export.pdf");
    EXPECT_EQ(checkedFormats(), std::vector<std::string>{"optExportFormat(99)"});
    click("optExportFormat(3)");
    EXPECT_EQ(opts().ExportFormat, 3);
    EXPECT_EQ(fileBox(), "Office97Export.html");
}

// The "..." dialog starts at the format's filter, and a name chosen without an extension gets
// the format's.
TEST_F(ExportDialogTest, theFileDialogFollowsTheFormat) {
    struct Case {
        int Format;
        int FilterIndex;
        std::string Extension;
    };
    // Filter numbers start at 1: 2 is rtf, 3 is html and 4 is pdf. Three formats share the html
    // filter.
    const Case cases[] = {
        {4, 2, "rtf"}, {99, 4, "pdf"}, {1, 3, "html"}, {3, 3, "html"}, {0, 3, "html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        opts().ExportFormat = c.Format;
        open();
        // The answer has no extension, so the one seen in the box afterwards must have been added
        // from the format.
        ui->presetFileDialog(platform::FileDialogAnswer{"/srv/out/code", c.FilterIndex});
        click("cmdSelectExportFile");
        // The list of requests grows with every pass, so the last entry belongs to this one.
        const platform::FileDialogRequest& request = ui->shownFileDialogs().back();
        EXPECT_EQ(request.Mode, platform::FileDialogMode::Open);
        // The dialog is of the open kind, yet it has to accept the name of a file that does not
        // exist so far.
        EXPECT_FALSE(request.FileMustExist);
        EXPECT_EQ(request.FileName, "Office97Export." + c.Extension);
        EXPECT_EQ(request.FilterIndex, c.FilterIndex);
        // Stops before the index below could run past the end: filter 4 is element 3 of the four.
        ASSERT_EQ(request.Filters.size(), 4u);
        // The PDF filter is written "*.PDF"; which case a pattern has does not matter here.
        const auto& patterns =
            request.Filters[static_cast<std::size_t>(c.FilterIndex - 1)].Patterns;
        ASSERT_EQ(patterns.size(), 1u);
        EXPECT_EQ(QString::fromStdString(patterns[0]).toLower().toStdString(), "*." + c.Extension);
        EXPECT_EQ(fileBox(), "/srv/out/code." + c.Extension);
        EXPECT_EQ(host::runState().ExportFileName, "/srv/out/code." + c.Extension);
        click("cmdCancel");
    }
}

TEST_F(ExportDialogTest, theFileDialogOpensWithTheNameOfTheBoxInTheCurrentFolder) {
    open();
    type("draft.rtf");
    // No answer was preset, and the dialog then counts as cancelled. The request is recorded all
    // the same.
    click("cmdSelectExportFile"); // cancelled
    ASSERT_EQ(ui->shownFileDialogs().size(), 1u);
    EXPECT_EQ(ui->shownFileDialogs()[0].FileName, "draft.rtf");
    EXPECT_EQ(ui->shownFileDialogs()[0].Folder, std::filesystem::current_path().string());
}

// ---- Export and Cancel --------------------------------------------------------------------------

TEST_F(ExportDialogTest, exportRunsAPrintJobIntoTheNameOfTheBox) {
    open();
    // The format comes before the name, because picking a format overwrites the box.
    click("optExportFormat(4)");
    type("/srv/out/code.rtf");
    click("cmdOk");
    EXPECT_FALSE(exportView->window()->isVisible());
    // An export is a print job with a file name, so the preview flag is false.
    EXPECT_EQ(jobs, (std::vector<StartedJob>{{"/srv/out/code.rtf", false}}));
    EXPECT_EQ(opts().ExportFormat, 4);
}

TEST_F(ExportDialogTest, anEmptyNameClosesWithoutExporting) {
    open();
    type("");
    click("cmdOk");
    EXPECT_FALSE(exportView->window()->isVisible());
    EXPECT_TRUE(jobs.empty());
}

TEST_F(ExportDialogTest, cancelAndEscapeForgetTheFileAndRunNothing) {
    // One pass cancels with the button and the other with the Escape key; both must end in the
    // same state.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        open();
        ui->presetFileDialog(platform::FileDialogAnswer{"/srv/out/code.rtf", 2});
        click("cmdSelectExportFile");
        // Shows that the name really was set, so that the empty name after closing means it was
        // cleared.
        EXPECT_EQ(host::runState().ExportFileName, "/srv/out/code.rtf");
        if (escape)
            QTest::keyClick(exportView->window(), Qt::Key_Escape);
        else
            click("cmdCancel");
        EXPECT_FALSE(exportView->window()->isVisible());
        EXPECT_TRUE(host::runState().ExportFileName.empty());
        EXPECT_TRUE(jobs.empty());
    }
}

TEST_F(ExportDialogTest, aCancelledFileDialogClearsTheExportFileButExportStillTakesTheBox) {
    open();
    // Put there directly, as if left over from an earlier choice, so that the cancelled dialog has
    // something to clear.
    host::runState().ExportFileName = "/srv/out/earlier.rtf";
    type("/srv/out/typed.html");
    click("cmdSelectExportFile"); // cancelled
    EXPECT_TRUE(host::runState().ExportFileName.empty());
    EXPECT_EQ(fileBox(), "/srv/out/typed.html");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ui->shownMessages().empty());
    click("cmdOk");
    // The run state was empty after the cancelled dialog, so this name can only have been read
    // from the box when Export was clicked.
    EXPECT_EQ(jobs, (std::vector<StartedJob>{{"/srv/out/typed.html", false}}));
}

TEST_F(ExportDialogTest, openExportedFileIsStoredWhenClickedButNotWhenLoaded) {
    // Loading sets the check box from the option. The option is checked again before the first
    // click to show that this did not count as a click.
    opts().ViewExportedFile = false;
    open();
    auto* box = find<QCheckBox>("chkOpenExportedFile");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(opts().ViewExportedFile);
    click("chkOpenExportedFile");
    EXPECT_TRUE(opts().ViewExportedFile);
    click("chkOpenExportedFile");
    EXPECT_FALSE(opts().ViewExportedFile);
    click("cmdCancel");

    // Opened again with the option on, which shows that the box is set anew at each opening.
    opts().ViewExportedFile = true;
    open();
    EXPECT_TRUE(find<QCheckBox>("chkOpenExportedFile")->isChecked());
}

TEST_F(ExportDialogTest, openingIsRefusedWhileAJobRuns) {
    host::runState().CurrentOperation = host::Operation::Previewing;
    // Called directly, since openExport() expects the dialog to open and would report a failure
    // here.
    EXPECT_FALSE(jobs::ShowExportDialog());
    EXPECT_FALSE(jobs::exportDialog().isLoaded());
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    EXPECT_EQ(ui->shownMessages()[0].Text, "Previewing  is in progress progress");
    EXPECT_EQ(ui->shownMessages()[0].Icon, platform::MessageIcon::Warning);
}

// ---- A real export ------------------------------------------------------------------------------

// The dialog's Export runs the editor's job of the print-what choice; the file is opened
// afterwards when "Open exported file" is checked, for paged HTML the first page's file.
class ExportFromTheDialog : public ExportDialogTest {
protected:
    void SetUp() override {
        ExportDialogTest::SetUp();
        // The project is built only if the base class succeeded, as vbe comes from there.
        if (HasFatalFailure())
            return;
        auto project = vbe->addProject({"Ledger", "Ledger project", "/work/Book.xls"});
        vbe->setActiveVBProject(project);
        auto module = project->addComponent(
            "modLedger", 1,
            "Option Explicit\r\nPublic Sub Post()\r\n    Debug.Print 1\r\nEnd Sub\r\n");
        // Both the selected component and the active code pane point to the module, so Current
        // Component can only mean this one.
        vbe->setSelectedVBComponent(module);
        vbe->setActiveCodePane(module->module()->CodePane());
        opts().PrintWhat = static_cast<int>(jobs::PrintWhatCode::CurrentComponent);
        jobs::VBEcodePreview().setSavesOptionsOnUnload(false);
        // The opener is a member handed over by address, so TearDown() takes it back before the
        // fixture is destroyed.
        exporting::setDesktopOpener(&opener);
    }
    void TearDown() override {
        exporting::setDesktopOpener(nullptr);
        jobs::releaseVBEcodePreview();
        ExportDialogTest::TearDown();
    }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }

    RecordingOpener opener;
    TemporaryFolder folder;
};

TEST_F(ExportFromTheDialog, theExportedFileIsWrittenAndOpenedWhenAsked) {
    struct Case {
        int Format;
        std::string Name;
        bool Open;
        std::string Written; // the file that must exist afterwards
        std::vector<std::string> Opened;
    };
    // For the paged format the name typed is not the name written: "paged.html" becomes
    // "paged1.html", and that file is the one opened. The last case expects a file but no opening.
    const Case cases[] = {
        {4, "code.rtf", true, "code.rtf", {"code.rtf"}},
        {1, "plain.html", true, "plain.html", {"plain.html"}},
        {3, "paged.html", true, "paged1.html", {"paged1.html"}},
        {4, "quiet.rtf", false, "quiet.rtf", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        opener.Opened.clear();
        // Starts from the opposite of what is wanted, and the click below turns it round. For a
        // case with Open true the option starts false, the box loads unchecked, and the click sets
        // both.
        opts().ViewExportedFile = !c.Open;
        // openExport() is used and not the fixture's open(), which would install the recording
        // driver and keep the job from running.
        openExport();
        click("chkOpenExportedFile");
        click(QStringLiteral("optExportFormat(%1)").arg(c.Format));
        type(QString::fromStdString(path(c.Name)));
        click("cmdOk");
        EXPECT_TRUE(std::filesystem::exists(path(c.Written)));
        std::vector<std::string> expected;
        for (const std::string& name : c.Opened)
            expected.push_back(path(name));
        // Compared as a whole list, so a file opened twice or without being asked for fails too.
        EXPECT_EQ(opener.Opened, expected);
        // The job is over when the click returns. The state has to be idle again, or the next pass
        // could not open the dialog.
        EXPECT_EQ(host::runState().CurrentOperation, host::Operation::Idle);
        EXPECT_TRUE(host::runState().ExportFileName.empty());
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ui->shownMessages().empty());
}

} // namespace
} // namespace quillon::testing
