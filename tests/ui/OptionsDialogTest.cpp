// The options dialog through its Qt widgets, as a user works it.
#include "tests/ui/DialogTestSupport.h"

#include "host/RunState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"
#include "surface/PageDump.h"
#include "ui/NumericField.h"
#include "ui/SurfacePreview.h"

#include <huepane/ColorPicker.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <functional>

namespace quillon::testing {
namespace {

using options::clsOptions;

// Works the options dialog by clicks, typing and list choices, then compares the shared options,
// the widgets, the sample page and the registry with what is expected. Options a test needs at
// loading are set first; open() then loads and shows the dialog, and the fixture's helpers bring
// the right tab forward and act on a control by name. The dialog writes to the one shared options
// object, so a check can follow the action directly. Only the processing order waits for OK, which
// is also what saves to the registry.
clsOptions& opts() {
    return options::sharedOptions();
}

// Gives numbers and flags one text form for the case table. The stream drops trailing zeros and a
// bool arrives as 0 or 1, so 1.25 gives "1.25", 2.0 gives "2" and true gives "1".
std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Adds the user's actions to the dialog fixture. The helpers that return nothing use fatal
// assertions, which end only the helper: the calling test goes on and its own checks run as well.
class OptionsDialogTest : public DialogTest {
protected:
    // Waits until the window is active, because Qt gives keyboard focus only inside the active
    // window and several tests depend on focus. The wait is checked with EXPECT, as a fatal
    // assertion cannot be used in a function that returns a value.
    jobs::frmOptions& open() {
        jobs::frmOptions& form = openOptions();
        QDialog* window = optionsView->window();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return form;
    }

    QWidget* widget(const QString& name) { return find<QWidget>(name); }

    // Brings the tab holding the control to the front, as a user must before using it.
    void showTabOf(const QString& name) {
        // Members of a control array may be listed under the array's name, so "txtMargins(0)" is
        // also looked up as "txtMargins".
        const std::string control = name.section('(', 0, 0).toStdString();
        for (const jobs::ControlInfo& info : jobs::optionsControls()) {
            if (info.Name == name.toStdString() || info.Name == control) {
                // A negative tab marks a control that lies outside the tabs; it can be used
                // whichever page is in front.
                if (info.Tab >= 0)
                    find<QTabWidget>("tbMain")->setCurrentIndex(info.Tab);
                // The page just shown lays its controls out.
                QApplication::processEvents();
                // The first match decides. A name that is not listed falls out of the loop and
                // leaves the current tab as it is.
                return;
            }
        }
    }

    // Picks the entry of a drop-down list as the list's pop-up does.
    void choose(const QString& name, const QString& text) {
        showTabOf(name);
        auto* box = find<QComboBox>(name);
        ASSERT_TRUE(box);
        const int index = box->findText(text);
        // findText gives -1 for an entry that is not in the list, and setting that index would
        // clear the selection.
        ASSERT_GE(index, 0) << text.toStdString() << " is not in " << name.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // raised by hand. It is also raised when the entry was already current, which the test of
        // units relies on.
        emit box->activated(index);
    }
    // Sends a real press and release, so a disabled button does not react. That makes the order of
    // actions matter wherever one option disables other controls.
    void click(const QString& name) {
        showTabOf(name);
        auto* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button);
        // On the box or the caption: a check box reaches across its row, and clicks beside
        // its caption miss it.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Replaces the text of a text box or editable list by typing.
    void type(const QString& name, const QString& text) {
        showTabOf(name);
        QWidget* target = widget(name);
        ASSERT_TRUE(target);
        QLineEdit* edit = qobject_cast<QLineEdit*>(target);
        // An editable list is typed into through its inner line edit. A list that is not editable
        // has none, and the assertion below catches the null pointer.
        if (auto* box = qobject_cast<QComboBox*>(target))
            edit = box->lineEdit();
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        // Deleting the selection first empties the field even when the text to type is empty.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Types a number into a numeric field and leaves it with Tab.
    void enter(const QString& name, const QString& text) {
        showTabOf(name);
        auto* field = find<ui::NumericField>(name);
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        // Leaving the field ends the edit. That is when a number outside the limits is replaced by
        // the option's own, as the scale test shows with 10.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // What a control shows: a list's or field's text, "checked" or "clear", or the name of the
    // set button of a frame's option group.
    std::string shown(const QString& name) {
        // "optDuplex" finds optDuplex(1), optDuplex(2) and so on. The name is escaped and the
        // pattern anchored, so "txtMargins(0)" would need a second pair of brackets to match here
        // and goes on to the lookup by exact name.
        const auto buttons = optionsView->window()->findChildren<QRadioButton*>(
            QRegularExpression("^" + QRegularExpression::escape(name) + "\\(\\d+\\)$"));
        if (!buttons.isEmpty()) {
            for (QRadioButton* button : buttons) {
                if (button->isChecked())
                    return button->objectName().toStdString();
            }
            // Told apart from "<missing>": the group exists but none of its buttons is set.
            return "<none>";
        }
        QWidget* target = widget(name);
        if (!target)
            return "<missing>";
        if (auto* box = qobject_cast<QComboBox*>(target))
            return box->currentText().toStdString();
        // cleanText leaves out any prefix or suffix and keeps the decimals of the field, so a
        // margin of 2.5 reads "2.50".
        if (auto* field = qobject_cast<QDoubleSpinBox*>(target))
            return field->cleanText().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            return edit->text().toStdString();
        if (auto* box = qobject_cast<QCheckBox*>(target))
            return box->isChecked() ? "checked" : "clear";
        return "<not a control>";
    }
    // The sample page as text.
    std::string sample(jobs::frmOptions& form) {
        // The dump gives each piece of text in quotes with its font, size and colour, such as
        // "Private" Courier New 8 #FF0000, so a plain search can check the look as well as the
        // words.
        return surface::dumpDocument(form.Vp().document());
    }

    // The element entries of lstFontFor to select, the cursor on the last.
    void selectElements(const QStringList& elements) {
        showTabOf("lstFontFor");
        auto* list = find<QListWidget>("lstFontFor");
        ASSERT_TRUE(list);
        list->clearSelection();
        for (const QString& element : elements) {
            const auto items = list->findItems(element, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << element.toStdString();
            // The first click is plain and selects that element alone; the others hold Ctrl and
            // add to the selection. The current item moves with each click and so ends on the last
            // name given.
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              element == elements.front() ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(items.front()).center());
        }
    }
    void chooseColor(std::uint32_t color) {
        auto* picker = find<huepane::ColorPicker>("clrFonts");
        ASSERT_TRUE(picker);
        picker->setColor(color);
        // Raised by hand after setting the colour, to stand for the user's pick in the control.
        emit picker->Click();
    }
};

// ---- Every control writes its option at once --------------------------------------------------

enum class Act { Click, Choose, Type, Enter };

// One row of the table: an action on a control and the option it must change. The option is a
// function, so that it is read after the action and not when the table is built.
struct ControlCase {
    const char* Name;
    Act Action;
    // Left empty for Click, which does not use it.
    const char* Input; // the entry to choose, the text to type
    std::function<std::string()> Option;
    // The option as text: in the form number() gives it, or the string itself.
    const char* Expected;
};

// The rows run in order in one open dialog, so each starts from what the earlier ones left.
// Centimeters is chosen before the margins are typed, for example, which makes 1.25 a number of
// centimetres. A click on a check box reverses it, so the expected value is the opposite of the
// one before: chkManualRefresh starts set and must give 0. The button number is not always the
// option's value either, as optPrintQuality(1) stores -1.
const ControlCase ControlCases[] = {
    {"chkManualRefresh", Act::Click, "", [] { return number(opts().ManualRefresh); }, "0"},
    {"cmbBorders", Act::Choose, "Box Around", [] { return number(opts().PageBorder); }, "4"},
    {"txtcolumns", Act::Enter, "3", [] { return number(opts().Columns); }, "3"},
    {"cboMeasuringSystem", Act::Choose, "Centimeters", [] { return opts().MeasuringSystem; }, "cm"},
    {"txtMargins(0)", Act::Enter, "1.25", [] { return number(opts().MarginTop); }, "1.25"},
    {"txtMargins(1)", Act::Enter, "0.75", [] { return number(opts().MarginBottom); }, "0.75"},
    {"txtMargins(2)", Act::Enter, "2", [] { return number(opts().MarginLeft); }, "2"},
    {"txtMargins(3)", Act::Enter, "0", [] { return number(opts().MarginRight); }, "0"},
    {"cmbPaperSizes", Act::Choose, "A4 210 x 297 mm", [] { return number(opts().PaperSize); }, "9"},
    {"optOrientation(1)", Act::Click, "", [] { return number(opts().PageOrientation); }, "1"},
    {"chkMonochromePrinting", Act::Click, "", [] { return number(opts().ColorMode); }, "1"},
    {"cmbHeaderLeft", Act::Type, "Listing of {Component Name}",
     [] { return opts().HeaderCodes(options::HeaderCodesKey).Left; },
     "Listing of {Component Name}"},
    {"cmbFooterRight", Act::Choose, "{Date}",
     [] { return opts().HeaderCodes(options::FooterCodesKey).Right; }, "{Date}"},
    {"cmbFooterCentre", Act::Type, "Page {Page Number}",
     [] { return opts().HeaderCodes(options::FooterCodesKey).Centre; }, "Page {Page Number}"},
    {"optPrintQuality(1)", Act::Click, "", [] { return number(opts().PrintQuality); }, "-1"},
    {"optLineSpacing(3)", Act::Click, "", [] { return number(opts().LineSpacing); }, "3"},
    {"txtScaleOutput", Act::Enter, "80", [] { return number(opts().ScaleOutput); }, "80"},
    {"optDuplex(2)", Act::Click, "", [] { return number(opts().Duplex); }, "2"},
    {"optPrintProcedureXref(0)", Act::Click, "", [] { return number(opts().PrintProcedureXref); },
     "0"},
    {"OptResetLineNumbersOn(3)", Act::Click, "", [] { return number(opts().ResetLineNumbersOn); },
     "3"},
    {"chkPrintLineNumbers", Act::Click, "", [] { return number(opts().PrintLineNumbers); }, "0"},
    {"txtLineNumberStep", Act::Enter, "5", [] { return number(opts().LineNumberStep); }, "5"},
    {"cboProcedureSeparator", Act::Choose, "Page", [] { return number(opts().ProcedureSeparator); },
     "3"},
    {"txtWatermarkBitmapFile", Act::Type, "/srv/marks/draft.png",
     [] { return opts().WatermarkBitmapFile; }, "/srv/marks/draft.png"},
    {"txtCoversheetFileName", Act::Type, "cover.rtf", [] { return opts().CoverSheetFileName; },
     "cover.rtf"},
    {"chkKeepProcLinesTogether", Act::Click, "",
     [] { return number(opts().KeepProcLinesTogether); }, "1"},
    {"chkPrintConnections", Act::Click, "", [] { return number(opts().PrintConnections); }, "0"},
    {"chkPrintTOC", Act::Click, "", [] { return number(opts().PrintToc); }, "0"},
    {"txtTab", Act::Enter, "4", [] { return number(opts().TabSize); }, "4"},
    {"optCommentIndentStyle(2)", Act::Click, "", [] { return number(opts().CommentsIndentStyle); },
     "2"},
    {"chkCommentsAlignEOL", Act::Click, "", [] { return number(opts().CommentsAlignEOL); }, "1"},
    {"txtCommentsEOLColumn", Act::Enter, "60", [] { return number(opts().CommentsAlignEOLColumn); },
     "60"},
    // Last on its tab: it disables the controls above.
    {"chkIndentSourceCode", Act::Click, "", [] { return number(opts().IndentSourceCode); }, "0"},
    {"optComponentSortOrder(2)", Act::Click, "", [] { return number(opts().ComponentSortOrder); },
     "2"},
    {"chkSortProceduresByName", Act::Click, "", [] { return number(opts().SortProceduresByName); },
     "1"},
    {"chkbmIncludeFormBitmaps", Act::Click, "", [] { return number(opts().bmIncludeFormBitmaps); },
     "1"},
    {"txtbmformbitmapsdirectory", Act::Type, "/srv/forms", [] { return opts().bmDirectory; },
     "/srv/forms"},
    {"cboBmFileExtensions", Act::Choose, "JPG", [] { return opts().bmFileExtension; }, "JPG"},
    {"optBmAlignment(2)", Act::Click, "", [] { return number(opts().bmAlignment); }, "2"},
};

TEST_F(OptionsDialogTest, everyControlWritesItsOptionTheMomentItChanges) {
    // Opened once for the whole table; the cases are not independent of each other.
    open();
    for (const ControlCase& c : ControlCases) {
        SCOPED_TRACE(c.Name);
        switch (c.Action) {
        case Act::Click:
            click(c.Name);
            break;
        case Act::Choose:
            choose(c.Name, c.Input);
            break;
        case Act::Type:
            type(c.Name, c.Input);
            break;
        case Act::Enter:
            enter(c.Name, c.Input);
            break;
        }
        // Read without OK or a refresh in between, which is what proves that the option is written
        // at once.
        EXPECT_EQ(c.Option(), c.Expected);
    }
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front().Description;
}

// ---- Loading shows the stored options ---------------------------------------------------------

TEST_F(OptionsDialogTest, loadingShowsTheOptionsInEveryControl) {
    // All values are set before open(), since loading is what carries them into the controls.
    clsOptions& o = opts();
    o.PageBorder = 6;
    o.Columns = 4;
    o.MeasuringSystem = "cm";
    o.MarginTop = 2.5;
    o.MarginBottom = 1.27;
    // In centimetres 12.7 is the largest margin the field takes, and the 0 below is the smallest,
    // so both ends of the range are loaded.
    o.MarginLeft = 12.7;
    o.MarginRight = 0;
    o.PaperSize = 9;
    o.PageOrientation = 1;
    // Stored as a negative number: -2 belongs to optPrintQuality(2).
    o.PrintQuality = -2;
    o.LineSpacing = 4;
    o.ScaleOutput = 75;
    o.Duplex = 2;
    o.PrintProcedureXref = 1;
    o.PrintLineNumbers = false;
    o.ResetLineNumbersOn = 2;
    o.LineNumberStep = 10;
    o.ProcedureSeparator = 3;
    o.WatermarkBitmapFile = "mark.png";
    o.CoverSheetFileName = "cover.txt";
    o.KeepProcLinesTogether = true;
    o.PrintConnections = false;
    o.PrintToc = false;
    o.IndentSourceCode = false;
    o.TabSize = 2;
    o.CommentsIndentStyle = 0;
    o.CommentsAlignEOL = true;
    o.CommentsAlignEOLColumn = 70;
    o.ComponentSortOrder = 2;
    o.SortProceduresByName = true;
    o.bmIncludeFormBitmaps = true;
    o.bmDirectory = "/pictures";
    o.bmFileExtension = "JPG";
    o.bmAlignment = 2;
    o.ColorMode = 1;
    o.ManualRefresh = false;
    o.HeaderCodes(options::HeaderCodesKey).Centre = "Audit copy";
    o.HeaderCodes(options::FooterCodesKey).Left = "{Date}";
    // Holds a blank kind between Forms and Class Modules. The list shows it as an entry of its
    // own, which the count of 4 at the end of the test checks.
    o.ComponentProcessingOrder = "Modules;Forms; ;Class Modules";
    open();

    // An option group is named without a number and answers with its set button. The left header,
    // the right footer and the device are not set above, so their rows check the values the
    // fixture starts with.
    const std::pair<const char*, const char*> expected[] = {
        {"cmbBorders", "Columns, Top & Bottom"},
        {"txtcolumns", "4"},
        {"cboMeasuringSystem", "Centimeters"},
        {"txtMargins(0)", "2.50"},
        {"txtMargins(1)", "1.27"},
        {"txtMargins(2)", "12.70"},
        {"txtMargins(3)", "0.00"},
        {"cmbPaperSizes", "A4 210 x 297 mm"},
        {"optOrientation", "optOrientation(1)"},
        {"optPrintQuality", "optPrintQuality(2)"},
        {"optLineSpacing", "optLineSpacing(4)"},
        {"txtScaleOutput", "75"},
        {"optDuplex", "optDuplex(2)"},
        {"optPrintProcedureXref", "optPrintProcedureXref(1)"},
        {"chkPrintLineNumbers", "clear"},
        {"OptResetLineNumbersOn", "OptResetLineNumbersOn(2)"},
        {"txtLineNumberStep", "10"},
        {"cboProcedureSeparator", "Page"},
        {"txtWatermarkBitmapFile", "mark.png"},
        {"txtCoversheetFileName", "cover.txt"},
        {"chkKeepProcLinesTogether", "checked"},
        {"chkPrintConnections", "clear"},
        {"chkPrintTOC", "clear"},
        {"chkIndentSourceCode", "clear"},
        {"txtTab", "2"},
        {"optCommentIndentStyle", "optCommentIndentStyle(0)"},
        {"chkCommentsAlignEOL", "checked"},
        {"txtCommentsEOLColumn", "70"},
        {"optComponentSortOrder", "optComponentSortOrder(2)"},
        {"chkSortProceduresByName", "checked"},
        {"chkbmIncludeFormBitmaps", "checked"},
        {"txtbmformbitmapsdirectory", "/pictures"},
        {"cboBmFileExtensions", "JPG"},
        {"optBmAlignment", "optBmAlignment(2)"},
        {"chkMonochromePrinting", "checked"},
        {"chkManualRefresh", "clear"},
        {"cmbHeaderLeft", "{Component Name}"},
        {"cmbHeaderCentre", "Audit copy"},
        {"cmbFooterLeft", "{Date}"},
        {"cmbFooterRight", "{Datetime}"},
        {"cmbDevice", "Display"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(shown(name), text) << name;

    // Numeric fields carry their limits, the margins in the unit shown.
    const struct {
        const char* Name;
        // The margin's maximum is given in centimetres because that unit was loaded: 5 inches
        // times 2.54 is 12.7.
        double Minimum, Maximum, Step;
        int Decimals;
    } limits[] = {{"txtcolumns", 1, 5, 1, 0},
                  {"txtLineNumberStep", 1, 100, 1, 0},
                  {"txtScaleOutput", 25, 150, 1, 0},
                  {"txtMargins(2)", 0, 12.7, 0.01, 2},
                  {"txtTab", -2147483648.0, 2147483647.0, 1, 0}};
    for (const auto& l : limits) {
        auto* field = find<QDoubleSpinBox>(l.Name);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->minimum(), l.Minimum) << l.Name;
        EXPECT_EQ(field->maximum(), l.Maximum) << l.Name;
        EXPECT_EQ(field->singleStep(), l.Step) << l.Name;
        EXPECT_EQ(field->decimals(), l.Decimals) << l.Name;
    }

    // What depends on other options: frames follow their check boxes; blank kinds are dropped
    // from the processing order only when it is taken.
    EXPECT_FALSE(widget("txtTab")->isEnabled());
    // Off because IndentSourceCode was loaded as false, like txtTab above; the frame on the next
    // line is off because PrintLineNumbers is false.
    EXPECT_FALSE(widget("fraComments")->isEnabled());
    EXPECT_FALSE(widget("fraResetLineNumbers")->isEnabled());
    // isVisibleTo asks whether the control would show if the window and the page around it did.
    // Plain isVisible would be false for any control on a tab that is not in front. Orientation 1
    // goes with picture 2, so the numbers of picture and option differ by one.
    EXPECT_TRUE(widget("imgOrientation(2)")->isVisibleTo(optionsView->window()));
    EXPECT_FALSE(widget("imgOrientation(1)")->isVisibleTo(optionsView->window()));
    EXPECT_FALSE(widget("fraPrintBitmap")->isVisibleTo(optionsView->window()));
    EXPECT_EQ(find<QListWidget>("lstComponentSortOrder")->count(), 4);
}

// Each group has a fallback of its own, not simply its first button: a duplex of 0 shows button 3,
// a line spacing of 7 shows button 1 and a cross-reference setting of 5 shows button 2.
TEST_F(OptionsDialogTest, optionsOutOfRangeShowTheirFallbackButton) {
    opts().PrintQuality = -9;
    opts().Duplex = 0;
    opts().LineSpacing = 7;
    opts().PrintProcedureXref = 5;
    opts().PageOrientation = 3;
    open();
    EXPECT_EQ(shown("optPrintQuality"), "optPrintQuality(4)");
    EXPECT_EQ(shown("optDuplex"), "optDuplex(3)");
    EXPECT_EQ(shown("optLineSpacing"), "optLineSpacing(1)");
    EXPECT_EQ(shown("optPrintProcedureXref"), "optPrintProcedureXref(2)");
    EXPECT_EQ(shown("optOrientation"), "optOrientation(0)");
}

// ---- Fonts -----------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, theFontControlsShowTheElementChosenAndSizesPickTheFirstMatch) {
    // A size of 1 is shown as 10 further down, the first match in the list of sizes.
    opts().Fonts("Keyword Text").Size = 1;
    open();
    // The first look needs no click: loading already makes Comment Text the current element.
    EXPECT_EQ(find<QListWidget>("lstFontFor")->currentItem()->text(), "Comment Text");
    EXPECT_EQ(shown("chkFontItalic"), "checked");
    selectElements({"Keyword Text"});
    EXPECT_EQ(shown("cboFontName"), "Courier New");
    EXPECT_EQ(shown("cboFontSize"), "10");
    EXPECT_EQ(shown("chkFontItalic"), "clear");
    EXPECT_EQ(find<huepane::ColorPicker>("clrFonts")->Color(), surface::windowsRgb(255, 0, 0));
    selectElements({"Procedure Header Text"});
    EXPECT_EQ(shown("cboFontName"), "Times New Roman");
    EXPECT_EQ(shown("chkFontBold"), "checked");
    // This element offers no colour, so the picker and its label are both hidden and not just
    // disabled.
    EXPECT_FALSE(widget("clrFonts")->isVisibleTo(optionsView->window()));
    EXPECT_FALSE(widget("lblFontColor")->isVisibleTo(optionsView->window()));
}

TEST_F(OptionsDialogTest, attributesGoToEverySelectedElementAndTheColourToTheOneAtTheCursor) {
    open();
    // The three clicks leave String Text as the current item, the one element that must take the
    // colour.
    selectElements({"Comment Text", "Keyword Text", "String Text"});
    click("chkFontBold");
    choose("cboFontSize", "12");
    chooseColor(surface::windowsRgb(0x12, 0x34, 0x56));
    for (const char* element : {"Comment Text", "Keyword Text", "String Text"}) {
        EXPECT_TRUE(opts().Fonts(element).Bold) << element;
        EXPECT_EQ(opts().Fonts(element).Size, 12) << element;
    }
    // An element outside the selection shows that the change is not given to all of them.
    EXPECT_FALSE(opts().Fonts("Identifier Text").Bold);
    EXPECT_EQ(opts().Fonts("String Text").Color,
              static_cast<std::int32_t>(surface::windowsRgb(0x12, 0x34, 0x56)));
    // Selected but not current: it became bold and larger, yet it keeps its green.
    EXPECT_EQ(opts().Fonts("Comment Text").Color,
              static_cast<std::int32_t>(surface::windowsRgb(0, 128, 0)));
}

TEST_F(OptionsDialogTest, defaultsAsksThenGivesEveryElementItsDefaultFont) {
    jobs::frmOptions& form = open();
    selectElements({"Keyword Text"});
    chooseColor(surface::windowsRgb(1, 2, 3));
    // Answers only the next question. The second click finds no preset answer and gets the
    // default, Yes.
    ui->presetAnswer(platform::MessageResult::No);
    click("cmdResetDefaultFonts");
    EXPECT_EQ(opts().Fonts("Keyword Text").Color,
              static_cast<std::int32_t>(surface::windowsRgb(1, 2, 3)));
    click("cmdResetDefaultFonts"); // Yes, the default answer
    EXPECT_EQ(opts().Fonts("Keyword Text").Color,
              static_cast<std::int32_t>(surface::windowsRgb(255, 0, 0)));
    // The option and the picker are checked apart, because a reset has to reach the control on
    // screen too.
    EXPECT_EQ(find<huepane::ColorPicker>("clrFonts")->Color(), surface::windowsRgb(255, 0, 0));
    // Both clicks asked. The size is checked fatally, so that the second message can be read by
    // its index.
    ASSERT_EQ(ui->shownMessages().size(), 2u);
    EXPECT_EQ(ui->shownMessages()[1].Text, jobs::frmOptions::ResetFontsQuestion);
    EXPECT_EQ(ui->shownMessages()[1].Icon, platform::MessageIcon::Question);
    (void)form;
}

// ---- The sample page ---------------------------------------------------------------------------

TEST_F(OptionsDialogTest, theSamplePageFollowsAFontOrColourChange) {
    // Set before loading, so that each change below redraws the sample without a click on Refresh.
    opts().ManualRefresh = false;
    jobs::frmOptions& form = open();
    EXPECT_NE(sample(form).find("\"Private\" Courier New 8 #FF0000"), std::string::npos);
    selectElements({"Keyword Text"});
    chooseColor(surface::windowsRgb(0x12, 0x34, 0x56));
    EXPECT_NE(sample(form).find("\"Private\" Courier New 8 #123456"), std::string::npos);
    click("chkFontBold");
    // Bold appears between the size and the colour in the dump, and the colour picked earlier has
    // to survive the redraw.
    EXPECT_NE(sample(form).find("\"Private\" Courier New 8 bold #123456"), std::string::npos);
    click("chkMonochromePrinting");
    // Monochrome turns the text black and leaves the bold in place.
    EXPECT_NE(sample(form).find("\"Private\" Courier New 8 bold #000000"), std::string::npos);
    // The sample's header and footer are its own.
    EXPECT_NE(sample(form).find("\"Page Header\""), std::string::npos);
    EXPECT_NE(sample(form).find("\"Page Footer\""), std::string::npos);
}

TEST_F(OptionsDialogTest, withManualRefreshTheSampleWaitsForRefresh) {
    jobs::frmOptions& form = open();
    // The test means nothing unless manual refresh is on at the start, so this is checked and not
    // assumed.
    ASSERT_TRUE(opts().ManualRefresh);
    const int draws = form.SampleDraws();
    EXPECT_EQ(draws, 1) << "loading draws the sample once";
    click("optLineSpacing(3)");
    enter("txtcolumns", "2");
    // Two options have changed by now, and the count of draws must stand still for both.
    EXPECT_EQ(form.SampleDraws(), draws);
    click("cmdRefresh");
    // One draw takes in both waiting changes.
    EXPECT_EQ(form.SampleDraws(), draws + 1);
    EXPECT_EQ(form.Vp().Columns(), 2);
    // Button 3 of the line spacing comes out as 200 on the page, so the option's number is
    // translated on its way there.
    EXPECT_EQ(form.Vp().LineSpacing(), 200);
    // Both columns hold the sample code: "Private" twice in each.
    const std::string page = sample(form);
    // The search resumes one character after each hit. The quotes are part of the text sought, so
    // only a piece that is exactly "Private" counts, not a longer one that contains the word.
    std::size_t count = 0;
    for (std::size_t at = page.find("\"Private\""); at != std::string::npos;
         at = page.find("\"Private\"", at + 1))
        ++count;
    EXPECT_EQ(count, 4u);
}

TEST_F(OptionsDialogTest, theSampleIsNotDrawnWhileAJobRuns) {
    opts().ManualRefresh = false;
    jobs::frmOptions& form = open();
    const int draws = form.SampleDraws();
    // The run state is shared by the whole program, and setting it is enough to make the dialog
    // believe that a job is printing.
    host::runState().CurrentOperation = host::Operation::Printing;
    click("optLineSpacing(2)");
    EXPECT_EQ(form.SampleDraws(), draws);
    EXPECT_EQ(opts().LineSpacing, 2) << "the option changes all the same";
    // The sample can be drawn again only once the state is back at Idle; the missed draw is not
    // made up for until Refresh is clicked.
    host::runState().CurrentOperation = host::Operation::Idle;
    click("cmdRefresh");
    EXPECT_EQ(form.SampleDraws(), draws + 1);
}

// ---- Numeric fields and units ----------------------------------------------------------------

TEST_F(OptionsDialogTest, switchingUnitsConvertsTheMarginsAndTheirMaximum) {
    open();
    choose("cboMeasuringSystem", "Centimeters");
    // The margin starts at 0.5 inches, and 0.5 times 2.54 is 1.27.
    EXPECT_EQ(shown("txtMargins(0)"), "1.27");
    EXPECT_EQ(opts().MarginTop, 1.27);
    EXPECT_EQ(opts().MeasuringSystem, "cm");
    EXPECT_EQ(find<QDoubleSpinBox>("txtMargins(3)")->maximum(), 12.7);
    choose("cboMeasuringSystem", "Inches");
    EXPECT_EQ(shown("txtMargins(0)"), "0.50");
    EXPECT_EQ(opts().MarginLeft, 0.5);
    // The maximum returns to 5 along with the margins. Left at 12.7, it would allow more than
    // twice the intended range in inches.
    EXPECT_EQ(find<QDoubleSpinBox>("txtMargins(3)")->maximum(), 5);
    // The handler does run, because choose() raises activated for an unchanged entry too. A second
    // conversion would turn 0.5 into about 0.2.
    choose("cboMeasuringSystem", "Inches");
    EXPECT_EQ(opts().MarginLeft, 0.5) << "the same unit again converts nothing";
}

TEST_F(OptionsDialogTest, spinningStopsAtTheLimitsAndLeavingRestoresAnInvalidField) {
    open();
    auto* columns = find<ui::NumericField>("txtcolumns");
    enter("txtcolumns", "5");
    // enter() has moved the focus on with Tab, but QTest sends the key straight to the widget it
    // is given, so the field still receives it.
    QTest::keyClick(columns, Qt::Key_Up);
    EXPECT_EQ(shown("txtcolumns"), "5");
    EXPECT_EQ(opts().Columns, 5);
    QTest::keyClick(columns, Qt::Key_Down);
    EXPECT_EQ(shown("txtcolumns"), "4");
    // A step by key writes the option at once, without leaving the field.
    EXPECT_EQ(opts().Columns, 4);

    auto* margin = find<ui::NumericField>("txtMargins(1)");
    QTest::keyClick(margin, Qt::Key_Up);
    EXPECT_EQ(shown("txtMargins(1)"), "0.51");
    // Compared with a small tolerance, since 0.5 plus a step of 0.01 need not give exactly the
    // double nearest to 0.51.
    EXPECT_DOUBLE_EQ(opts().MarginBottom, 0.51);

    // Below the minimum the option keeps its number and the field gets it back.
    enter("txtScaleOutput", "10");
    // The lower limit is 25, so 10 is refused and the option stays at 100.
    EXPECT_EQ(opts().ScaleOutput, 100);
    EXPECT_EQ(shown("txtScaleOutput"), "100");
}

// ---- Buttons ----------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, fileButtonsTakeTheChosenFileAndACancelKeepsTheName) {
    opts().CoverSheetFileName = "old.rtf";
    open();
    // The preset answer serves one dialog only; the next button pressed without a preset acts as
    // cancelled.
    ui->presetFileDialog(platform::FileDialogAnswer{"/srv/marks/draft.bmp", 2});
    click("cmdWatermarkBitmapFile");
    EXPECT_EQ(opts().WatermarkBitmapFile, "/srv/marks/draft.bmp");
    EXPECT_EQ(shown("txtWatermarkBitmapFile"), "/srv/marks/draft.bmp");
    ASSERT_EQ(ui->shownFileDialogs().size(), 1u);
    EXPECT_EQ(ui->shownFileDialogs()[0].FilterIndex, 2);
    // The filter index counts from one, so 2 belongs to the entry at position 1, the *.bmp files.
    EXPECT_EQ(ui->shownFileDialogs()[0].Filters[1].Patterns, std::vector<std::string>{"*.bmp"});

    click("cmdCoversheetFileName"); // cancelled
    EXPECT_EQ(opts().CoverSheetFileName, "old.rtf");
    EXPECT_EQ(shown("txtCoversheetFileName"), "old.rtf");
    ASSERT_EQ(ui->shownFileDialogs().size(), 2u);
    EXPECT_EQ(ui->shownFileDialogs()[1].Filters.size(), 3u);

    // The spaces around the path must be gone from the option, as the check after the click shows.
    ui->presetFolder(std::string("  /srv/forms  "));
    click("cmdbmFormBitmapDirectory");
    EXPECT_EQ(opts().bmDirectory, "/srv/forms");
    click("cmdbmFormBitmapDirectory"); // cancelled
    // The cancelled dialog leaves the folder chosen before it, in the same way as the file names.
    EXPECT_EQ(shown("txtbmformbitmapsdirectory"), "/srv/forms");
    EXPECT_EQ(ui->shownFolderDialogs().back().first, jobs::frmOptions::BitmapFolderTitle);
}

TEST_F(OptionsDialogTest, upAndDownMoveTheProcessingOrderWhichOnlyOkTakes) {
    open();
    auto* list = find<QListWidget>("lstComponentSortOrder");
    // The order starts as Documents, Forms, Modules, so row 2 has two steps to climb and the third
    // click has to do nothing.
    list->setCurrentRow(2); // Modules
    click("cmdUp");
    click("cmdUp");
    click("cmdUp"); // already first
    EXPECT_EQ(list->currentItem()->text(), "Modules");
    EXPECT_EQ(list->row(list->currentItem()), 0);
    // Nine kinds are listed, so row 8 is the last and cannot move down.
    list->setCurrentRow(8);
    click("cmdDown"); // already last
    EXPECT_EQ(list->item(8)->text(), "Related Documents");
    // The list on screen has already changed, while the option still holds the old order.
    EXPECT_EQ(opts().ComponentProcessingOrder,
              "Documents;Forms;Modules;Class Modules;Designers;Property Page;User Controls;User "
              "Documents;Related Documents");
    // The order is the one setting here that waits for OK, which joins the entries from top to
    // bottom with semicolons.
    click("cmdOK");
    EXPECT_EQ(opts().ComponentProcessingOrder,
              "Modules;Documents;Forms;Class Modules;Designers;Property Page;User Controls;User "
              "Documents;Related Documents");
}

TEST_F(OptionsDialogTest, okSavesToTheRegistryAndCancelOnlyHides) {
    jobs::frmOptions& form = open();
    enter("txtTab", "5");
    click("cmdCancel");
    EXPECT_FALSE(form.isShown());
    EXPECT_FALSE(optionsView->window()->isVisible());
    // Cancel does not undo: the option was written when the field changed and stays so in memory.
    EXPECT_EQ(opts().TabSize, 5) << "in effect for the next job";
    // A second options object, filled from the registry, shows what was really saved. The shared
    // one would only show what is in memory.
    clsOptions stored;
    stored.LoadOptions();
    // Still the earlier tab size of 3, as Cancel saved nothing.
    EXPECT_EQ(stored.TabSize, 3);

    // Shown again as it was left, without loading again.
    ASSERT_TRUE(jobs::ShowOptionsDialog());
    // Loading draws the sample once, so a count that is still 1 proves that the dialog was shown
    // without loading again.
    EXPECT_EQ(form.SampleDraws(), 1);
    EXPECT_EQ(shown("txtTab"), "5");
    choose("cboProcedureSeparator", "None");
    click("cmdOK");
    EXPECT_FALSE(optionsView->window()->isVisible());
    // Loaded once more into the same object, so the numbers now come from what OK has written,
    // including the tab size changed before Cancel.
    stored.LoadOptions();
    EXPECT_EQ(stored.TabSize, 5);
    EXPECT_EQ(stored.ProcedureSeparator, 1);
    EXPECT_EQ(stored.Device, "Display");
}

// The dialog lives on while the desktop program switches between an Office document and an
// Access folder; "{Project Name}" is offered only for the editor's projects.
TEST_F(OptionsDialogTest, theHeaderListsFollowTheHostTheDialogIsShownFor) {
    // Looks in the form's own list of entries and not in the Qt widget, so it also works while the
    // window is hidden.
    const auto offersProjectName = [](const jobs::frmOptions& form) {
        const auto& items = form.control(jobs::OptionsControl::cmbFooterRight).Items;
        return std::any_of(items.begin(), items.end(),
                           [](const auto& item) { return item.Text == "{Project Name}"; });
    };
    jobs::frmOptions& form = open();
    EXPECT_TRUE(offersProjectName(form));
    click("cmdCancel");

    // Only the kind of host changes; the form stays loaded, so showing it has to bring the lists
    // up to date.
    host::runState().HostKind = host::HostKind::Access;
    ASSERT_TRUE(jobs::ShowOptionsDialog());
    EXPECT_FALSE(offersProjectName(form));
    // The entries were replaced, but the text in the box is kept.
    EXPECT_EQ(shown("cmbFooterRight"), "{Datetime}") << "the chosen text stays";
    click("cmdCancel");

    host::runState().HostKind = host::HostKind::VBE;
    ASSERT_TRUE(jobs::ShowOptionsDialog());
    EXPECT_TRUE(offersProjectName(form));
    // The full count shows that switching back and forth has neither lost entries nor added them
    // twice.
    EXPECT_EQ(form.control(jobs::OptionsControl::cmbFooterRight).Items.size(), 7u);
}

TEST_F(OptionsDialogTest, closingTheWindowIsCancel) {
    jobs::frmOptions& form = open();
    // Closing hides the window and keeps the form loaded, just as Cancel does, so it can be shown
    // again with its state.
    optionsView->window()->close();
    EXPECT_FALSE(form.isShown());
    EXPECT_TRUE(form.isLoaded());
    // Escape arriving at a window that is already hidden must not bring it back.
    QTest::keyClick(optionsView->window(), Qt::Key_Escape);
    EXPECT_FALSE(optionsView->window()->isVisible());
}

TEST_F(OptionsDialogTest, openingIsRefusedWhileAJobRuns) {
    host::runState().CurrentOperation = host::Operation::Printing;
    EXPECT_FALSE(jobs::ShowOptionsDialog());
    // The refusal comes before loading, so the form has not been filled when the message appears.
    EXPECT_FALSE(jobs::optionsDialog().isLoaded());
    ASSERT_EQ(ui->shownMessages().size(), 1u);
    // Two spaces are expected: one joins the name of the operation to the text, and the text
    // itself begins with another.
    EXPECT_EQ(ui->shownMessages()[0].Text, "Printing  is in progress");
    EXPECT_EQ(ui->shownMessages()[0].Icon, platform::MessageIcon::Warning);
    host::runState().CurrentOperation = host::Operation::Exporting;
    // The caller can give its own text, which replaces the usual ending but still follows the
    // operation's name.
    EXPECT_FALSE(jobs::ShowOptionsDialog(nullptr, " is in progress progress"));
    EXPECT_EQ(ui->shownMessages()[1].Text, "Exporting  is in progress progress");
}

TEST_F(OptionsDialogTest, theKeyboardVisitsTheControlsOfTheTabInOrder) {
    open();
    auto* tabs = find<QTabWidget>("tbMain");
    tabs->setCurrentIndex(4);
    // Changing the tab moves the focus into the new page. In an option group the set button takes
    // it, not the first one.
    EXPECT_TRUE(find<QRadioButton>("optPrintProcedureXref(2)")->hasFocus())
        << "the set button of the group that comes first";
    QWidget* widget = find<QWidget>("chkPrintLineNumbers");
    // The focus chain is read directly, without pressing Tab, so the order is checked and the
    // focus stays where it is.
    EXPECT_EQ(find<QRadioButton>("optPrintProcedureXref(2)")->nextInFocusChain(), widget);
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(find<QComboBox>("cmbBorders")->hasFocus());
}

} // namespace
} // namespace quillon::testing
