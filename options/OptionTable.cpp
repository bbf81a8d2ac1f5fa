#include "options/OptionTable.h"

#include "options/basRegistry.h"
#include "options/clsOptions.h"

#include <algorithm>

namespace quillon::options {

namespace {

using G = OptionGroup;
using O = clsOptions;

OptionValue previewCoordinates() {
    return defaultPreviewWindowCoordinates();
}

OptionValue paperSize() {
    return OptionValue(static_cast<std::int32_t>(systemPaperSize()));
}

// Whole numbers are 32-bit unless the member says otherwise.
constexpr std::int32_t n(std::int32_t number) {
    return number;
}

} // namespace

const std::vector<OptionSpec>& optionTable() {
    // clang-format off
    static const std::vector<OptionSpec> table = {
        // Property                     Group             Load name                       Save name                       Rank Member                          Default
        {"AlwaysShowCustomWindow",      G::ProgramKey,    "Always Show Custom Window",    "Always Show Custom Window",     2, &O::AlwaysShowCustomWindow,     n(0)},
        {"ColorMode",                   G::ProgramKey,    "Color Mode",                   "Color Mode",                    3, &O::ColorMode,                  n(2)},
        {"Columns",                     G::ProgramKey,    "Columns",                      "Columns",                       4, &O::Columns,                    n(1)},
        {"CommentsIndentStyle",         G::ProgramKey,    "Align Comments",               "Align Comments",                1, &O::CommentsIndentStyle,        n(1)},
        {"ComponentProcessingOrder",    G::ProgramKey,    "Component processing Order",   "Component Processing Order",    5, &O::ComponentProcessingOrder,
            std::string("Documents;Forms;Modules;Class Modules;Designers;Property Page;User Controls;User Documents;Related Documents")},
        {"CommentsAlignEOL",            G::ProgramKey,    "Align End of Line Comments",   "Align End of Line Comments",    8, &O::CommentsAlignEOL,           false},
        {"CommentsAlignEOLColumn",      G::ProgramKey,    "End of Line Comments Column",  "End of Line Comments Column",   9, &O::CommentsAlignEOLColumn,     n(55)},
        {"ComponentSortOrder",          G::ProgramKey,    "Component Sort Order",         "Component Sort Order",          6, &O::ComponentSortOrder,         n(SORT_COMPONENTS_BY_NAME)},
        {"Device",                      G::ProgramKey,    "Device",                       "Device",                       10, &O::Device,                     std::string(" ")},
        {"Duplex",                      G::ProgramKey,    "Duplex",                       "Duplex",                       11, &O::Duplex,                     n(1)},
        {"ExportFormat",                G::ProgramKey,    "ExportFormat",                 "ExportFormat",                 12, &O::ExportFormat,               n(0)},
        {"ExportPath",                  G::ProgramKey,    "ExportPath",                   "ExportPath",                   13, &O::ExportPath,                 std::string()},
        {"IndentSourceCode",            G::ProgramKey,    "Indent Source Code",           "Indent Source Code",           14, &O::IndentSourceCode,           true},
        {"KeepProcLinesTogether",       G::ProgramKey,    "Keep Proc Lines Together",     "Keep Proc Lines Together",     15, &O::KeepProcLinesTogether,      false},
        {"LineSpacing",                 G::ProgramKey,    "Line Spacing",                 "Line Spacing",                 17, &O::LineSpacing,                n(1)},
        {"ManualRefresh",               G::ProgramKey,    "Manual Refresh",               "Manual Refresh",               18, &O::ManualRefresh,              true},
        {"PageBorder",                  G::ProgramKey,    "Page Border",                  "Page Border",                  19, &O::PageBorder,                 n(3)},
        {"PageOrientation",             G::ProgramKey,    "Page Orientation",             "Page Orientation",             20, &O::PageOrientation,            n(0)},
        {"PaperBin",                    G::ProgramKey,    "Paper Bin",                    "Paper Bin",                    21, &O::PaperBin,                   n(7)},
        {"PaperSize",                   G::ProgramKey,    "Paper Size",                   "Paper Size",                   22, &O::PaperSize,                  n(1), paperSize},
        {"PreviewWindowCoordinates",    G::ProgramKey,    "Preview Windows Coordinates",  "Preview Windows Coordinates",  23, &O::PreviewWindowCoordinates,   std::string(), previewCoordinates},
        {"PrintConnections",            G::ProgramKey,    "Print Connections",            "Print Connections",            24, &O::PrintConnections,           true},
        {"PrintLineNumbers",            G::ProgramKey,    "Print Line Numbers",           "Print Line Numbers",           25, &O::PrintLineNumbers,           true},
        {"PrintProcedureXref",          G::ProgramKey,    "Print Procedure Xref",         "Print Procedure Xref",         26, &O::PrintProcedureXref,         n(pxa_AFTER_PROJECT)},
        {"PrintQuality",                G::ProgramKey,    "Print Quality",                "Print Quality",                27, &O::PrintQuality,               n(-4)},
        {"PrintToc",                    G::ProgramKey,    "PrintToc",                     "PrintTOC",                     29, &O::PrintToc,                   true},
        {"PrintWhat",                   G::ProgramKey,    "Print What",                   "Print What",                   28, &O::PrintWhat,                  n(3)},
        {"ProcedureSeparator",          G::ProgramKey,    "Procedure Separator",          "Procedure Separator",          30, &O::ProcedureSeparator,         n(2)},
        {"ScaleOutput",                 G::ProgramKey,    "Scale Output",                 "Scale Output",                 32, &O::ScaleOutput,                n(100)},
        {"SortProceduresByName",        G::ProgramKey,    "Sort Procedures By Name",      "Sort Procedures By Name",      33, &O::SortProceduresByName,       false},
        {"TabSize",                     G::ProgramKey,    "Tab Size",                     "Tab Size",                     34, &O::TabSize,                    n(3)},
        {"ToolbarVisible",              G::ProgramKey,    "Toolbar Visible",              "Toolbar Visible",              35, &O::ToolbarVisible,             false},
        {"ViewExportedFile",            G::ProgramKey,    "View Exported File",           "View Exported File",           36, &O::ViewExportedFile,           true},
        {"Zoom",                        G::ProgramKey,    "Zoom",                         "Zoom",                         38, &O::Zoom,                       100.0},
        {"ZoomMode",                    G::ProgramKey,    "ZoomMode",                     "ZoomMode",                     39, &O::ZoomMode,                   n(3)},

        {"ResetLineNumbersOn",          G::ProgramKeyLate, "Reset Line Numbers On",       "Reset Line Numbers On",        31, &O::ResetLineNumbersOn,         n(1)},
        {"LineNumberStep",              G::ProgramKeyLate, "Line Number Step",            "Line Number Step",             16, &O::LineNumberStep,             std::int16_t(1)},
        {"WatermarkBitmapFile",         G::ProgramKeyLate, "Watermark Bitmap File",       "Watermark Bitmap File",        37, &O::WatermarkBitmapFile,        std::string()},
        {"CoverSheetFileName",          G::ProgramKeyLate, "CoverSheet File Name",        "CoverSheet File Name",          7, &O::CoverSheetFileName,         std::string()},

        {"MarginTop",                   G::Margins,       "Top",                          "Top",                           0, &O::MarginTop,                  0.5},
        {"MarginBottom",                G::Margins,       "Bottom",                       "Bottom",                        0, &O::MarginBottom,               0.5},
        {"MarginLeft",                  G::Margins,       "Left",                         "Left",                          0, &O::MarginLeft,                 0.5},
        {"MarginRight",                 G::Margins,       "Right",                        "Right",                         0, &O::MarginRight,                0.5},
        {"MeasuringSystem",             G::Margins,       "Measuring System",             "Measuring System",              0, &O::MeasuringSystem,            std::string("in")},

        {"bmIncludeFormBitmaps",        G::FormBitmaps,   "Include Bitmaps",              "Include Bitmaps",               0, &O::bmIncludeFormBitmaps,       false},
        {"bmDirectory",                 G::FormBitmaps,   "Directory",                    "Directory",                     0, &O::bmDirectory,                std::string()},
        {"bmFileExtension",             G::FormBitmaps,   "File Extension",               "File Extension",                0, &O::bmFileExtension,            std::string("GIF")},
        {"bmNewPageAfter",              G::FormBitmaps,   "New Page After",               "New Page After",                0, &O::bmNewPageAfter,             false},
        {"bmAlignment",                 G::FormBitmaps,   "Alignment",                    "Alignment",                     0, &O::bmAlignment,                n(1)},

        {"ToolbarPosition",             G::Toolbar,       "Position",                     "Position",                      0, &O::ToolbarPosition,            n(1)},
        {"ToolbarIndex",                G::Toolbar,       "Index",                        "Index",                         0, &O::ToolbarIndex,               n(2)},
        {"ToolbarLeft",                 G::Toolbar,       "Left",                         "Left",                          0, &O::ToolbarLeft,                n(0)},
        {"ToolbarTop",                  G::Toolbar,       "Top",                          "Top",                           0, &O::ToolbarTop,                 n(25)},

        {"MainWindowTop",               G::MainWindow,    "Top",                          "Top",                           0, &O::MainWindowTop,              n(50)},
        {"MainWindowLeft",              G::MainWindow,    "Left",                         "Left",                          0, &O::MainWindowLeft,             n(50)},

        // Chosen in the dialog but never stored, so it is 0 after every start.
        {"bmPrintLocation",             G::NotStored,     "",                             "",                              0, &O::bmPrintLocation,            n(0)},
    };
    // clang-format on
    return table;
}

const char* groupSubKey(OptionGroup group) {
    switch (group) {
    case OptionGroup::ProgramKey:
    case OptionGroup::ProgramKeyLate:
    case OptionGroup::NotStored:
        return "";
    case OptionGroup::Margins:
        return "Margins";
    case OptionGroup::FormBitmaps:
        return "Form Bitmaps";
    case OptionGroup::Toolbar:
        return "Toolbar";
    case OptionGroup::MainWindow:
        return "Main Window";
    }
    return "";
}

std::string groupKey(OptionGroup group) {
    return std::string(ProgramKey) + groupSubKey(group);
}

OptionValue defaultValue(const OptionSpec& row) {
    return row.ComputedDefault ? row.ComputedDefault() : row.Default;
}

OptionValue optionValue(const clsOptions& options, const OptionSpec& row) {
    return std::visit([&](auto member) -> OptionValue { return options.*member; }, row.Member);
}

void setOptionValue(clsOptions& options, const OptionSpec& row, const OptionValue& value) {
    struct Setter {
        clsOptions& Options;
        const OptionValue& Value;
        void operator()(bool clsOptions::*member) const { Options.*member = toBoolean(Value); }
        void operator()(std::int16_t clsOptions::*member) const {
            Options.*member = toInt16(Value);
        }
        void operator()(std::int32_t clsOptions::*member) const {
            Options.*member = toInt32(Value);
        }
        void operator()(double clsOptions::*member) const { Options.*member = toDouble(Value); }
        void operator()(std::string clsOptions::*member) const { Options.*member = toText(Value); }
    };
    std::visit(Setter{options, value}, row.Member);
}

std::vector<const OptionSpec*> programKeySaveOrder() {
    std::vector<const OptionSpec*> order;
    for (const OptionSpec& row : optionTable()) {
        if (row.Group == OptionGroup::ProgramKey || row.Group == OptionGroup::ProgramKeyLate)
            order.push_back(&row);
    }
    std::stable_sort(order.begin(), order.end(), [](const OptionSpec* a, const OptionSpec* b) {
        return a->SaveRank < b->SaveRank;
    });
    return order;
}

} // namespace quillon::options
