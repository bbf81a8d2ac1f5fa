#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The controls of the options dialog and the state each one shows. The window's logic keeps
// the state; its view shows it and reports what the user does.
namespace quillon::jobs {

enum class OptionsControl : int {
    // Always visible.
    cmbDevice,
    Vp,
    chkManualRefresh,
    cmdRefresh,
    cmdOK,
    cmdCancel,
    tbMain,
    // Tab 0, "Page Layout".
    cmbBorders,
    txtcolumns,
    cboMeasuringSystem,
    txtMarginsTop,
    txtMarginsBottom,
    txtMarginsLeft,
    txtMarginsRight,
    cmbPaperSizes,
    optOrientation,
    imgOrientationPortrait,
    imgOrientationLandscape,
    // Tab 1, "Fonts".
    lstFontFor,
    cboFontName,
    cboFontSize,
    chkFontBold,
    chkFontItalic,
    chkFontUnderline,
    clrFonts,
    lblFontColor,
    cmdResetDefaultFonts,
    chkMonochromePrinting,
    // Tab 2, "Header / Footer".
    cmbHeaderLeft,
    cmbHeaderCentre,
    cmbHeaderRight,
    cmbFooterLeft,
    cmbFooterCentre,
    cmbFooterRight,
    // Tab 3, "Advanced".
    optPrintQuality,
    optLineSpacing,
    txtScaleOutput,
    cmbPaperBins,
    optDuplex,
    // Tab 4, "General".
    optPrintProcedureXref,
    chkPrintLineNumbers,
    fraResetLineNumbers,
    OptResetLineNumbersOn,
    txtLineNumberStep,
    cboProcedureSeparator,
    txtWatermarkBitmapFile,
    cmdWatermarkBitmapFile,
    txtCoversheetFileName,
    cmdCoversheetFileName,
    chkKeepProcLinesTogether,
    chkPrintConnections,
    chkPrintTOC,
    // Tab 5, "Indenting".
    chkIndentSourceCode,
    txtTab,
    fraComments,
    optCommentIndentStyle,
    chkCommentsAlignEOL,
    txtCommentsEOLColumn,
    // Tab 6, "Sort".
    lstComponentSortOrder,
    cmdUp,
    cmdDown,
    optComponentSortOrder,
    chkSortProceduresByName,
    // Tab 7, "Form Bitmaps".
    chkbmIncludeFormBitmaps,
    txtbmformbitmapsdirectory,
    cmdbmFormBitmapDirectory,
    cboBmFileExtensions,
    optBmAlignment,
    fraPrintBitmap,
    optBmPrintLocation,
};
inline constexpr int OptionsControlCount = static_cast<int>(OptionsControl::optBmPrintLocation) + 1;

enum class ControlKind {
    List,         // a drop-down list to choose from
    EditableList, // a drop-down list whose text may be typed
    ListBox,      // a list shown open (lstFontFor: several entries may be selected)
    CheckBox,
    OptionGroup,  // option buttons, one of which is set: Index is the set one's index
    NumericField, // numbers only, within Minimum and Maximum, spun by Increment
    TextBox,
    Button,
    ColorPicker,
    Frame, // a frame whose controls follow its enabled state
    Picture,
    Surface,
    Tabs,
    Label,
};

// The option buttons of a group: their indices and captions, in order.
struct OptionButton {
    int Index;
    std::string_view Caption;
};

// What the dialog knows of each control: its name as the window's controls are named
// ("txtMargins(0)"), its kind, the tab it is on (-1: beside the tabs) and its caption.
struct ControlInfo {
    OptionsControl Control;
    std::string_view Name;
    ControlKind Kind;
    int Tab;
    std::string_view Caption;
    std::span<const OptionButton> Buttons; // option groups only
};
std::span<const ControlInfo> optionsControls();
const ControlInfo& controlInfo(OptionsControl control);

// The numeric fields: the option each edits, its limits and its spin increment.
struct NumericFieldInfo {
    OptionsControl Control;
    double Minimum;
    double Maximum;
    double Increment;
    int Decimals;
};
std::span<const NumericFieldInfo> numericFields();
const NumericFieldInfo* numericField(OptionsControl control);
// The margin fields' maximum by unit.
inline constexpr double MarginMaximumInches = 5;
inline constexpr double MarginMaximumCentimetres = 12.7;

struct ListItem {
    std::string Text;
    int Data = 0;
};

// The state a control shows.
struct ControlState {
    // A text box's or numeric field's text; a list's text (an editable list's typed text, else
    // the selected entry's).
    std::string Text;
    // A list's selected entry (its cursor in a list box); an option group's set button (-1 for
    // none, which leaves every button of the group clear).
    int Index = -1;
    std::vector<ListItem> Items;
    bool Sorted = false;
    // A list box's selected entries.
    std::vector<bool> Selected;
    bool Checked = false;
    std::uint32_t Color = 0;
    double Minimum = 0;
    double Maximum = 0;
    bool Enabled = true;
    bool Visible = true;
    // A numeric field changed since it was last left.
    bool Changed = false;
};

// The tab titles, in order.
inline constexpr std::string_view TabCaptions[] = {"Page Layout", "Fonts",       "Header / Footer",
                                                   "Advanced",    "General",     "Indenting",
                                                   "Sort",        "Form Bitmaps"};
inline constexpr int TabCount = 8;

// The controls of each tab in tab order (option groups once, for their set button).
std::span<const OptionsControl> tabOrder(int tab);

} // namespace quillon::jobs
