#include "options/OptionTable.h"

#include "RegistryTestSupport.h"
#include "options/basRegistry.h"
#include "options/clsOptions.h"
#include "options/frmValidation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quillon;
using namespace quillon::options;

namespace {

// The options as the program's documentation lists them: property, sub-key, registry name,
// default.
struct Listed {
    const char* Property;
    const char* SubKey;
    const char* RegistryName;
    const char* Default;
};

// clang-format off
const std::vector<Listed> listedOptions = {
    {"ExportFormat", "", "ExportFormat", "0"},
    {"ExportPath", "", "ExportPath", ""},
    {"ColorMode", "", "Color Mode", "2"},
    {"ToolbarVisible", "", "Toolbar Visible", "False"},
    {"IndentSourceCode", "", "Indent Source Code", "True"},
    {"ComponentSortOrder", "", "Component Sort Order", "1"},
    {"CommentsIndentStyle", "", "Align Comments", "1"},
    {"CommentsAlignEOL", "", "Align End of Line Comments", "False"},
    {"CommentsAlignEOLColumn", "", "End of Line Comments Column", "55"},
    {"Device", "", "Device", " "},
    {"PageBorder", "", "Page Border", "3"},
    {"Columns", "", "Columns", "1"},
    {"PaperSize", "", "Paper Size", "1"},
    {"PageOrientation", "", "Page Orientation", "0"},
    {"PrintQuality", "", "Print Quality", "-4"},
    {"LineSpacing", "", "Line Spacing", "1"},
    {"Duplex", "", "Duplex", "1"},
    {"KeepProcLinesTogether", "", "Keep Proc Lines Together", "False"},
    {"SortProceduresByName", "", "Sort Procedures By Name", "False"},
    {"ScaleOutput", "", "Scale Output", "100"},
    {"PaperBin", "", "Paper Bin", "7"},
    {"AlwaysShowCustomWindow", "", "Always Show Custom Window", "0"},
    {"PrintProcedureXref", "", "Print Procedure Xref", "2"},
    {"PrintToc", "", "PrintToc", "True"},
    {"TabSize", "", "Tab Size", "3"},
    {"PrintWhat", "", "Print What", "3"},
    {"MeasuringSystem", "Margins", "Measuring System", "in"},
    {"MarginTop", "Margins", "Top", "0.5"},
    {"MarginBottom", "Margins", "Bottom", "0.5"},
    {"MarginLeft", "Margins", "Left", "0.5"},
    {"MarginRight", "Margins", "Right", "0.5"},
    {"ProcedureSeparator", "", "Procedure Separator", "2"},
    {"ZoomMode", "", "ZoomMode", "3"},
    {"Zoom", "", "Zoom", "100"},
    {"PrintLineNumbers", "", "Print Line Numbers", "True"},
    {"LineNumberStep", "", "Line Number Step", "1"},
    {"ResetLineNumbersOn", "", "Reset Line Numbers On", "1"},
    {"WatermarkBitmapFile", "", "Watermark Bitmap File", ""},
    {"CoverSheetFileName", "", "CoverSheet File Name", ""},
    {"PrintConnections", "", "Print Connections", "True"},
    {"ViewExportedFile", "", "View Exported File", "True"},
    {"ManualRefresh", "", "Manual Refresh", "True"},
    {"ToolbarPosition", "Toolbar", "Position", "1"},
    {"ToolbarIndex", "Toolbar", "Index", "2"},
    {"ToolbarLeft", "Toolbar", "Left", "0"},
    {"ToolbarTop", "Toolbar", "Top", "25"},
    {"bmIncludeFormBitmaps", "Form Bitmaps", "Include Bitmaps", "False"},
    {"bmDirectory", "Form Bitmaps", "Directory", ""},
    {"bmFileExtension", "Form Bitmaps", "File Extension", "GIF"},
    {"bmPrintLocation", "", "", "0"},
    {"bmNewPageAfter", "Form Bitmaps", "New Page After", "False"},
    {"bmAlignment", "Form Bitmaps", "Alignment", "1"},
    {"MainWindowTop", "Main Window", "Top", "50"},
    {"MainWindowLeft", "Main Window", "Left", "50"},
    {"ComponentProcessingOrder", "", "Component Processing Order",
     "Documents;Forms;Modules;Class Modules;Designers;Property Page;User Controls;User Documents;Related Documents"},
    {"PreviewWindowCoordinates", "", "Preview Windows Coordinates", "0,0,10368,13824"},
};
// clang-format on

TEST(OptionTable, holdsEveryListedOptionWithItsRegistryNameAndDefault) {
    setScreenSizeInTwips(1024 * 15, 768 * 15);
    ASSERT_EQ(optionTable().size(), listedOptions.size());
    for (const Listed& listed : listedOptions) {
        const auto found =
            std::find_if(optionTable().begin(), optionTable().end(), [&](const OptionSpec& s) {
                return std::string_view(s.Property) == listed.Property;
            });
        ASSERT_NE(found, optionTable().end()) << listed.Property;
        EXPECT_STREQ(groupSubKey(found->Group), listed.SubKey) << listed.Property;
        EXPECT_TRUE(platform::equalsIgnoreCase(found->LoadName, listed.RegistryName))
            << listed.Property;
        EXPECT_TRUE(platform::equalsIgnoreCase(found->SaveName, listed.RegistryName))
            << listed.Property;
        EXPECT_EQ(toText(defaultValue(*found)), listed.Default) << listed.Property;
    }
}

TEST(OptionTable, savesThirtyNineValuesInTheProgramKeyEachInItsOwnPlace) {
    const std::vector<const OptionSpec*> order = programKeySaveOrder();
    ASSERT_EQ(order.size(), 39u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]->SaveRank, static_cast<int>(i) + 1) << order[i]->Property;
}

TEST(OptionTable, everyPrinterRuleNamesAnOption) {
    std::set<std::string> properties;
    for (const OptionSpec& s : optionTable())
        properties.insert(s.Property);
    for (const PrinterRule& rule : printerRules())
        EXPECT_TRUE(properties.count(rule.Option)) << rule.Option;
}

TEST(OptionTable, fontElementsAreElevenAndTenOfThemAreSaved) {
    ASSERT_EQ(fontElements().size(), 11u);
    std::set<std::string> saved(savedFontElements().begin(), savedFontElements().end());
    EXPECT_EQ(saved.size(), 10u);
    for (const FontElement& element : fontElements())
        EXPECT_EQ(saved.count(element.Element),
                  std::string_view(element.Element) == "Project Information" ? 0u : 1u)
            << element.Element;
}

// The value names of the trace lines that start with prefix, as "sub-key:name".
std::vector<std::string> accessedNames(const std::vector<std::string>& lines,
                                       const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        const std::size_t keyStart = line.find(ProgramKey) + std::string(ProgramKey).size();
        const std::size_t keyEnd = line.find("', '", keyStart);
        const std::size_t nameEnd = line.find("', '", keyEnd + 4);
        names.push_back(line.substr(keyStart, keyEnd - keyStart) + ":" +
                        line.substr(keyEnd + 4, nameEnd - keyEnd - 4));
    }
    return names;
}

std::vector<std::string> withKey(const std::string& key, std::vector<std::string> names) {
    for (std::string& name : names)
        name = key + ":" + name;
    return names;
}

std::vector<std::string> fontNames(const std::vector<std::string>& elements) {
    std::vector<std::string> names;
    for (const std::string& element : elements) {
        for (const char* field : {"Name", "Size", "Color", "Bold", "Italic", "Underline"})
            names.push_back("Fonts\\" + element + ":" + field);
    }
    return names;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(OptionSequence, loadAndSaveReadAndWriteEveryValueInTheirOrder) {
    quillon::testing::TemporaryRegistry temporary;
    temporary.startTrace();
    clsOptions options;
    ASSERT_TRUE(options.LoadOptions());
    const std::vector<std::string> loaded = accessedNames(temporary.traceLines(), "ReadOption('");
    temporary.clearTrace();
    ASSERT_TRUE(options.SaveOptions());
    const std::vector<std::string> saved = accessedNames(temporary.traceLines(), "SaveOption('");

    const std::vector<std::string> expectedLoad = joined({
        withKey("", {"Always Show Custom Window",
                     "Color Mode",
                     "Columns",
                     "Align Comments",
                     "Component processing Order",
                     "Align End of Line Comments",
                     "End of Line Comments Column",
                     "Component Sort Order",
                     "Device",
                     "Duplex",
                     "ExportFormat",
                     "ExportPath",
                     "Indent Source Code",
                     "Keep Proc Lines Together",
                     "Line Spacing",
                     "Manual Refresh",
                     "Page Border",
                     "Page Orientation",
                     "Paper Bin",
                     "Paper Size",
                     "Preview Windows Coordinates",
                     "Print Connections",
                     "Print Line Numbers",
                     "Print Procedure Xref",
                     "Print Quality",
                     "PrintToc",
                     "Print What",
                     "Procedure Separator",
                     "Scale Output",
                     "Sort Procedures By Name",
                     "Tab Size",
                     "Toolbar Visible",
                     "View Exported File",
                     "Zoom",
                     "ZoomMode",
                     "Reset Line Numbers On",
                     "Line Number Step",
                     "Watermark Bitmap File",
                     "CoverSheet File Name"}),
        withKey("Margins", {"Top", "Bottom", "Left", "Right", "Measuring System"}),
        withKey("Header Codes", {"Left", "Center", "Right"}),
        withKey("Footer Codes", {"Left", "Center", "Right"}),
        fontNames({"Identifier Text", "Line Number", "Comment Text", "Page Header Text",
                   "Keyword Text", "String Text", "Constant Text", "Project Information",
                   "Procedure Header Text", "Default", "TOC"}),
        withKey("Form Bitmaps",
                {"Include Bitmaps", "Directory", "File Extension", "New Page After", "Alignment"}),
        withKey("Toolbar", {"Position", "Index", "Left", "Top"}),
        withKey("Main Window", {"Top", "Left"}),
    });
    EXPECT_EQ(loaded, expectedLoad);

    const std::vector<std::string> expectedSave = joined({
        withKey("", {"Align Comments",
                     "Always Show Custom Window",
                     "Color Mode",
                     "Columns",
                     "Component Processing Order",
                     "Component Sort Order",
                     "CoverSheet File Name",
                     "Align End of Line Comments",
                     "End of Line Comments Column",
                     "Device",
                     "Duplex",
                     "ExportFormat",
                     "ExportPath",
                     "Indent Source Code",
                     "Keep Proc Lines Together",
                     "Line Number Step",
                     "Line Spacing",
                     "Manual Refresh",
                     "Page Border",
                     "Page Orientation",
                     "Paper Bin",
                     "Paper Size",
                     "Preview Windows Coordinates",
                     "Print Connections",
                     "Print Line Numbers",
                     "Print Procedure Xref",
                     "Print Quality",
                     "Print What",
                     "PrintTOC",
                     "Procedure Separator",
                     "Reset Line Numbers On",
                     "Scale Output",
                     "Sort Procedures By Name",
                     "Tab Size",
                     "Toolbar Visible",
                     "View Exported File",
                     "Watermark Bitmap File",
                     "Zoom",
                     "ZoomMode"}),
        withKey("Margins", {"Top", "Bottom", "Left", "Right", "Measuring System"}),
        withKey("Header Codes", {"Left", "Center", "Right"}),
        withKey("Footer Codes", {"Left", "Center", "Right"}),
        fontNames({"Identifier Text", "Comment Text", "Line Number", "Page Header Text",
                   "Keyword Text", "Procedure Header Text", "String Text", "Constant Text",
                   "Default", "TOC"}),
        withKey("Form Bitmaps",
                {"Include Bitmaps", "Directory", "File Extension", "New Page After", "Alignment"}),
        withKey("Toolbar", {"Position", "Index", "Left", "Top"}),
        withKey("Main Window", {"Top", "Left"}),
    });
    EXPECT_EQ(saved, expectedSave);
}

} // namespace
