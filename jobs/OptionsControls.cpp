/*
 * Describes the options dialog in constant tables: a row for each control, the limits of the
 * numeric fields and the tab order of each page. The functions at the end hand out spans,
 * references and pointers into these tables, which last as long as the program and are never
 * copied or changed. Control rows are found by using the enumerator as an index, so their order is
 * part of the contract and is checked at compile time. Numeric limits are searched by control, and
 * tab orders are picked by tab number.
 */
#include "jobs/OptionsControls.h"

#include <algorithm>
#include <climits>

namespace quillon::jobs {
namespace {

using C = OptionsControl;
using K = ControlKind;

// Index is the button's own number, not its place in the array: Orientations starts at 0, but
// PrintQualities[0] has Index 1. Compare a group's set button with Index, never with a position.
// These arrays need static lifetime because the rows in Controls keep spans that point to them.
constexpr OptionButton Orientations[] = {{0, "P&ortrait"}, {1, "&Landscape"}};
constexpr OptionButton PrintQualities[] = {{1, "Draft"}, {2, "Low"}, {3, "Meduim"}, {4, "High"}};
// The numbers do not follow the spacing's size: half spacing is 4, after double at 3.
constexpr OptionButton LineSpacings[] = {{1, "Single line spacing"},
                                         {2, "1.5 line spacing"},
                                         {3, "Double line spacing"},
                                         {4, ".5 line spacing"}};
constexpr OptionButton Duplexes[] = {{1, "Simplex"}, {2, "Horizontal"}, {3, "Vertical"}};
constexpr OptionButton ProcedureIndexes[] = {
    {0, "Never"}, {1, "At the end of each component"}, {2, "At the end of each project"}};
// "Never" is 1 here but 0 in ProcedureIndexes, so the two groups cannot share a test for it.
constexpr OptionButton LineNumberResets[] = {
    {1, "Never"}, {2, "Beginning of each page"}, {3, "Beginning of each procedure"}};
constexpr OptionButton CommentStyles[] = {
    {0, "Align all comments to the first line of code in the procedure"},
    {1, "Align comment with the  line of code that follows the comment"},
    {2, "Do not indent lines that start with a comment"}};
constexpr OptionButton ComponentOrders[] = {{1, "Component name "}, {2, "Filename"}};
constexpr OptionButton Alignments[] = {{0, "Left"}, {1, "Centre"}, {2, "Right"}};
constexpr OptionButton PrintLocations[] = {{0, "Before Form source code"},
                                           {1, "After Form source code"}};

// Rows must stand in the order of the OptionsControl enumerators, because controlInfo indexes this
// array directly. Each row gives the enumerator, name, kind, tab, caption and buttons; tab -1
// marks a control outside the tabs, and {} is an empty button list. Names with a number in
// brackets are elements of one control array, each with an enumerator of its own: the margins
// count from 0, the orientation pictures from 1.
constexpr ControlInfo Controls[] = {
    {C::cmbDevice, "cmbDevice", K::List, -1, "&Printer", {}},
    {C::Vp, "Vp", K::Surface, -1, "", {}},
    {C::chkManualRefresh, "chkManualRefresh", K::CheckBox, -1, "Manual refresh", {}},
    {C::cmdRefresh, "cmdRefresh", K::Button, -1, "Refresh", {}},
    {C::cmdOK, "cmdOK", K::Button, -1, "OK", {}},
    {C::cmdCancel, "cmdCancel", K::Button, -1, "Cancel", {}},
    {C::tbMain, "tbMain", K::Tabs, -1, "", {}},

    {C::cmbBorders, "cmbBorders", K::List, 0, "&Borders", {}},
    {C::txtcolumns, "txtcolumns", K::NumericField, 0, "&Columns", {}},
    {C::cboMeasuringSystem, "cboMeasuringSystem", K::List, 0, "Measure In", {}},
    {C::txtMarginsTop, "txtMargins(0)", K::NumericField, 0, "&Top", {}},
    {C::txtMarginsBottom, "txtMargins(1)", K::NumericField, 0, "Botto&m", {}},
    {C::txtMarginsLeft, "txtMargins(2)", K::NumericField, 0, "Le&ft", {}},
    {C::txtMarginsRight, "txtMargins(3)", K::NumericField, 0, "Ri&ght", {}},
    {C::cmbPaperSizes, "cmbPaperSizes", K::List, 0, "", {}},
    {C::optOrientation, "optOrientation", K::OptionGroup, 0, "Orientation", Orientations},
    {C::imgOrientationPortrait, "imgOrientation(1)", K::Picture, 0, "", {}},
    {C::imgOrientationLandscape, "imgOrientation(2)", K::Picture, 0, "", {}},

    {C::lstFontFor, "lstFontFor", K::ListBox, 1, "Fonts For", {}},
    {C::cboFontName, "cboFontName", K::List, 1, "Name", {}},
    {C::cboFontSize, "cboFontSize", K::List, 1, "Size", {}},
    {C::chkFontBold, "chkFontBold", K::CheckBox, 1, "Bold", {}},
    {C::chkFontItalic, "chkFontItalic", K::CheckBox, 1, "Italic", {}},
    {C::chkFontUnderline, "chkFontUnderline", K::CheckBox, 1, "Underline", {}},
    {C::clrFonts, "clrFonts", K::ColorPicker, 1, "Color", {}},
    {C::lblFontColor, "lblFontColor", K::Label, 1, "Color", {}},
    {C::cmdResetDefaultFonts, "cmdResetDefaultFonts", K::Button, 1, "Defaults", {}},
    {C::chkMonochromePrinting, "chkMonochromePrinting", K::CheckBox, 1, "Monochrome Printing", {}},

    {C::cmbHeaderLeft, "cmbHeaderLeft", K::EditableList, 2, "Left", {}},
    {C::cmbHeaderCentre, "cmbHeaderCentre", K::EditableList, 2, "Centre", {}},
    {C::cmbHeaderRight, "cmbHeaderRight", K::EditableList, 2, "Right", {}},
    {C::cmbFooterLeft, "cmbFooterLeft", K::EditableList, 2, "Left", {}},
    {C::cmbFooterCentre, "cmbFooterCentre", K::EditableList, 2, "Centre", {}},
    {C::cmbFooterRight, "cmbFooterRight", K::EditableList, 2, "Right", {}},

    {C::optPrintQuality, "optPrintQuality", K::OptionGroup, 3, "Print Quality", PrintQualities},
    {C::optLineSpacing, "optLineSpacing", K::OptionGroup, 3, "Line Spacing", LineSpacings},
    {C::txtScaleOutput, "txtScaleOutput", K::NumericField, 3, "Scale output", {}},
    {C::cmbPaperBins, "cmbPaperBins", K::EditableList, 3, "Paper bin", {}},
    {C::optDuplex, "optDuplex", K::OptionGroup, 3, "Duplex", Duplexes},

    {C::optPrintProcedureXref, "optPrintProcedureXref", K::OptionGroup, 4, "Print procedure index",
     ProcedureIndexes},
    {C::chkPrintLineNumbers, "chkPrintLineNumbers", K::CheckBox, 4, "Print line numbers", {}},
    {C::fraResetLineNumbers, "fraResetLineNumbers", K::Frame, 4, "Reset line numbers", {}},
    {C::OptResetLineNumbersOn, "OptResetLineNumbersOn", K::OptionGroup, 4, "Reset line numbers",
     LineNumberResets},
    {C::txtLineNumberStep, "txtLineNumberStep", K::NumericField, 4, "Show line number every ", {}},
    {C::cboProcedureSeparator, "cboProcedureSeparator", K::List, 4, "Procedure separator", {}},
    {C::txtWatermarkBitmapFile,
     "txtWatermarkBitmapFile",
     K::TextBox,
     4,
     "Name of watermark bitmap",
     {}},
    {C::cmdWatermarkBitmapFile, "cmdWatermarkBitmapFile", K::Button, 4, "...", {}},
    {C::txtCoversheetFileName, "txtCoversheetFileName", K::TextBox, 4, "Coversheet file name", {}},
    {C::cmdCoversheetFileName, "cmdCoversheetFileName", K::Button, 4, "...", {}},
    {C::chkKeepProcLinesTogether,
     "chkKeepProcLinesTogether",
     K::CheckBox,
     4,
     "Keep procedure lines together",
     {}},
    {C::chkPrintConnections,
     "chkPrintConnections",
     K::CheckBox,
     4,
     "Print statement block connections",
     {}},
    {C::chkPrintTOC, "chkPrintTOC", K::CheckBox, 4, "Print Table of Contents (TOC)", {}},

    {C::chkIndentSourceCode, "chkIndentSourceCode", K::CheckBox, 5, "Indent source code", {}},
    {C::txtTab, "txtTab", K::NumericField, 5, "by", {}},
    {C::fraComments, "fraComments", K::Frame, 5, "Comments", {}},
    {C::optCommentIndentStyle, "optCommentIndentStyle", K::OptionGroup, 5, "Comments",
     CommentStyles},
    {C::chkCommentsAlignEOL,
     "chkCommentsAlignEOL",
     K::CheckBox,
     5,
     "Align EOL comments in column ",
     {}},
    {C::txtCommentsEOLColumn, "txtCommentsEOLColumn", K::NumericField, 5, "", {}},

    {C::lstComponentSortOrder,
     "lstComponentSortOrder",
     K::ListBox,
     6,
     "Processing order for all projects:",
     {}},
    {C::cmdUp, "cmdUp", K::Button, 6, "Up", {}},
    {C::cmdDown, "cmdDown", K::Button, 6, "Down", {}},
    {C::optComponentSortOrder, "optComponentSortOrder", K::OptionGroup, 6,
     "Components will be output in the above order then sorted in each group by:", ComponentOrders},
    {C::chkSortProceduresByName,
     "chkSortProceduresByName",
     K::CheckBox,
     6,
     "Sort members by name",
     {}},

    {C::chkbmIncludeFormBitmaps,
     "chkbmIncludeFormBitmaps",
     K::CheckBox,
     7,
     "Include Form bitmap files",
     {}},
    {C::txtbmformbitmapsdirectory,
     "txtbmformbitmapsdirectory",
     K::TextBox,
     7,
     "Bitmaps Directory:",
     {}},
    {C::cmdbmFormBitmapDirectory, "cmdbmFormBitmapDirectory", K::Button, 7, "...", {}},
    {C::cboBmFileExtensions,
     "cboBmFileExtensions",
     K::EditableList,
     7,
     "Bitmap File Extension:",
     {}},
    {C::optBmAlignment, "optBmAlignment", K::OptionGroup, 7, "Alignment:", Alignments},
    {C::fraPrintBitmap, "fraPrintBitmap", K::Frame, 7, "Print Bitmap:", {}},
    {C::optBmPrintLocation, "optBmPrintLocation", K::OptionGroup, 7,
     "Print Bitmap:", PrintLocations},
};
// Stops the build when a control has no row, or a row no control. The count comes from the last
// enumerator, so one added after optBmPrintLocation must also be put into OptionsControlCount.
static_assert(std::size(Controls) == OptionsControlCount);

// controlInfo looks a control up by its number.
constexpr bool inControlOrder() {
    // The size check alone would miss swapped rows. If cmdOK (4) and cmdCancel (5) changed places,
    // the row at i = 4 would hold 5 and the assertion below would fail.
    for (int i = 0; i < OptionsControlCount; ++i) {
        if (static_cast<int>(Controls[i].Control) != i)
            return false;
    }
    return true;
}
static_assert(inControlOrder());

// The limits are doubles, which hold every 32-bit int exactly, so converting these two loses
// nothing.
constexpr double IntMin = INT_MIN;
constexpr double IntMax = INT_MAX;

// Each row is control, minimum, maximum, spin increment and decimals. Margins run from 0 to 5 in
// steps of 0.01 with two decimals, so one spin moves the last digit shown. Those maxima are in
// inches; the centimetre limit, 5 x 2.54 = 12.7, is not in this table, so code that works in
// centimetres has to apply it itself. No assertion ties this table to Controls: a new NumericField
// row without an entry here still compiles, and numericField then returns null for it.
constexpr NumericFieldInfo NumericFields[] = {
    {C::txtcolumns, 1, 5, 1, 0},
    {C::txtLineNumberStep, 1, 100, 1, 0},
    {C::txtTab, IntMin, IntMax, 1, 0},
    {C::txtCommentsEOLColumn, IntMin, IntMax, 1, 0},
    {C::txtScaleOutput, 25, 150, 1, 0},
    {C::txtMarginsTop, 0, MarginMaximumInches, 0.01, 2},
    {C::txtMarginsBottom, 0, MarginMaximumInches, 0.01, 2},
    {C::txtMarginsLeft, 0, MarginMaximumInches, 0.01, 2},
    {C::txtMarginsRight, 0, MarginMaximumInches, 0.01, 2},
};

// The tab lists hold stops for the keyboard, so pictures, labels and frames are left out: the two
// orientation pictures here, lblFontColor in Tab1, fraComments in Tab5. Nothing checks them
// against the Tab column of Controls, so moving a control to another tab means changing both.
constexpr OptionsControl Tab0[] = {C::cmbBorders,      C::txtcolumns,       C::cboMeasuringSystem,
                                   C::txtMarginsTop,   C::txtMarginsBottom, C::txtMarginsLeft,
                                   C::txtMarginsRight, C::cmbPaperSizes,    C::optOrientation};
constexpr OptionsControl Tab1[] = {C::lstFontFor,  C::cboFontName,          C::cboFontSize,
                                   C::chkFontBold, C::chkFontItalic,        C::chkFontUnderline,
                                   C::clrFonts,    C::chkMonochromePrinting};
constexpr OptionsControl Tab2[] = {C::cmbHeaderLeft, C::cmbHeaderCentre, C::cmbHeaderRight,
                                   C::cmbFooterLeft, C::cmbFooterCentre, C::cmbFooterRight};
// Tab order may differ from row order: optDuplex comes third here, although its row is the last of
// this tab in Controls.
constexpr OptionsControl Tab3[] = {C::optPrintQuality, C::optLineSpacing, C::optDuplex,
                                   C::txtScaleOutput, C::cmbPaperBins};
// Each "..." button directly follows the text box it belongs to.
constexpr OptionsControl Tab4[] = {
    C::optPrintProcedureXref,    C::chkPrintLineNumbers,   C::OptResetLineNumbersOn,
    C::txtLineNumberStep,        C::cboProcedureSeparator, C::txtWatermarkBitmapFile,
    C::cmdWatermarkBitmapFile,   C::txtCoversheetFileName, C::cmdCoversheetFileName,
    C::chkKeepProcLinesTogether, C::chkPrintConnections,   C::chkPrintTOC};
// The EOL alignment pair follows the comment styles it sits beneath.
constexpr OptionsControl Tab5[] = {C::chkIndentSourceCode, C::txtTab, C::optCommentIndentStyle,
                                   C::chkCommentsAlignEOL, C::txtCommentsEOLColumn};
// The Up and Down buttons come right after the list box, ahead of the sort options.
constexpr OptionsControl Tab6[] = {C::lstComponentSortOrder, C::cmdUp, C::cmdDown,
                                   C::optComponentSortOrder, C::chkSortProceduresByName};
constexpr OptionsControl Tab7[] = {C::chkbmIncludeFormBitmaps,  C::txtbmformbitmapsdirectory,
                                   C::cmdbmFormBitmapDirectory, C::cboBmFileExtensions,
                                   C::optBmAlignment,           C::optBmPrintLocation};

} // namespace

std::span<const ControlInfo> optionsControls() {
    return Controls;
}

// Does no range check, so the argument must be a real enumerator. cmbBorders, for example, has the
// value 7 and yields Controls[7].
const ControlInfo& controlInfo(OptionsControl control) {
    return Controls[static_cast<int>(control)];
}

std::span<const NumericFieldInfo> numericFields() {
    return NumericFields;
}

// Returns null for a control without numeric limits, such as cmdOK, so callers must test the
// result before using it.
const NumericFieldInfo* numericField(OptionsControl control) {
    const auto it = std::find_if(std::begin(NumericFields), std::end(NumericFields),
                                 [control](const auto& field) { return field.Control == control; });
    // The iterator over a plain array is itself a pointer, so it can be returned as it is and
    // stays valid for the whole run.
    return it == std::end(NumericFields) ? nullptr : it;
}

// Each case turns an array of a different length into a span. A new tab needs a case here besides
// its caption and TabCount; without one it falls to the default.
std::span<const OptionsControl> tabOrder(int tab) {
    switch (tab) {
    case 0:
        return Tab0;
    case 1:
        return Tab1;
    case 2:
        return Tab2;
    case 3:
        return Tab3;
    case 4:
        return Tab4;
    case 5:
        return Tab5;
    case 6:
        return Tab6;
    case 7:
        return Tab7;
    // Any other number gives an empty span, so a loop over it does nothing. That includes -1, the
    // tab of the controls beside the tabs, for which no order is kept here.
    default:
        return {};
    }
}

} // namespace quillon::jobs
