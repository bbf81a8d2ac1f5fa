#include "options/clsOptions.h"

#include "RegistryTestSupport.h"
#include "options/OptionTable.h"
#include "options/basRegistry.h"
#include "options/registry/Regtools.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::options;
using quillon::testing::storedText;
using quillon::testing::TemporaryRegistry;

namespace {

constexpr const char* Machine = "HKEY_LOCAL_MACHINE";

const OptionSpec& optionRow(std::string_view property) {
    for (const OptionSpec& s : optionTable()) {
        if (property == s.Property)
            return s;
    }
    throw std::invalid_argument("no option " + std::string(property));
}

std::string valueText(const clsOptions& options, std::string_view property) {
    return toText(optionValue(options, optionRow(property)));
}

// The registry is writable here, so the options live in the machine-wide hive.
class clsOptionsTest : public ::testing::Test {
protected:
    void store(const std::string& subKey, const std::string& name, const std::string& text) {
        ASSERT_TRUE(registry::regtools().UpdateKey(Machine, ProgramKey + subKey, name, text));
    }
    std::string stored(const std::string& subKey, const std::string& name) {
        return storedText(Machine, ProgramKey + subKey, name);
    }

    TemporaryRegistry temporary;
    clsOptions options;
};

TEST_F(clsOptionsTest, aFreshRegistryGivesTheDefaults) {
    setScreenSizeInTwips(12000, 9000);
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_TRUE(temporary.errorReports().empty());
    for (const OptionSpec& s : optionTable())
        EXPECT_EQ(toText(optionValue(options, s)), toText(defaultValue(s))) << s.Property;
    EXPECT_EQ(options.PreviewWindowCoordinates, "0,0,8100,10800");
    EXPECT_EQ(options.ZoomMode, 3);
    EXPECT_EQ(options.Device, " ");

    ASSERT_EQ(options.Fonts.Count(), 11);
    EXPECT_EQ(options.Fonts.keys().front(), "Identifier Text");
    for (const FontElement& element : fontElements()) {
        const clsFont& font = options.Fonts(element.Element);
        EXPECT_EQ(font.Name, element.Name) << element.Element;
        EXPECT_EQ(font.Size, 8) << element.Element;
        EXPECT_EQ(font.Color, element.Color) << element.Element;
        EXPECT_EQ(font.Bold, element.Bold) << element.Element;
        EXPECT_EQ(font.Italic, element.Italic) << element.Element;
        EXPECT_EQ(font.Underline, element.Underline) << element.Element;
    }
    EXPECT_EQ(options.Fonts("Keyword Text").Color, 255);
    EXPECT_EQ(options.Fonts("comment text").Color, 0x008000);

    const clsHeaderCode& header = options.HeaderCodes(HeaderCodesKey);
    const clsHeaderCode& footer = options.HeaderCodes(FooterCodesKey);
    EXPECT_EQ(header.Left + "|" + header.Centre + "|" + header.Right,
              "{Component Name}|{Blank}|{Blank}");
    EXPECT_EQ(footer.Left + "|" + footer.Centre + "|" + footer.Right,
              "{Blank}|{Page Number}|{Datetime}");
}

struct StoredBoolean {
    const char* Name;
    const char* Text;
    bool Loaded;
};

class StoredBooleanTest : public clsOptionsTest,
                          public ::testing::WithParamInterface<StoredBoolean> {};

TEST_P(StoredBooleanTest, loadsAsTrueOnlyForItsThreeSpellings) {
    store("", "Toolbar Visible", GetParam().Text);
    store("", "View Exported File", GetParam().Text);
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_EQ(options.ToolbarVisible, GetParam().Loaded);
    EXPECT_EQ(options.ViewExportedFile, GetParam().Loaded);
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredBooleanTest,
                         ::testing::Values(StoredBoolean{"TrueWord", "True", true},
                                           StoredBoolean{"MinusOne", "-1", true},
                                           StoredBoolean{"One", "1", true},
                                           StoredBoolean{"LowerCaseTrue", "true", false},
                                           StoredBoolean{"Yes", "yes", false},
                                           StoredBoolean{"Two", "2", false},
                                           StoredBoolean{"Zero", "0", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Repair {
    const char* Name;
    const char* SubKey;
    const char* RegistryName;
    const char* Stored;
    const char* Property;
    const char* Loaded;
};

class RepairOnLoadTest : public clsOptionsTest, public ::testing::WithParamInterface<Repair> {};

TEST_P(RepairOnLoadTest, keepsValuesInRangeAndReplacesOthers) {
    const Repair& r = GetParam();
    store(r.SubKey, r.RegistryName, r.Stored);
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_EQ(valueText(options, r.Property), r.Loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RepairOnLoadTest,
    ::testing::Values(
        Repair{"columnsSeven", "", "Columns", "7", "Columns", "1"},
        Repair{"columnsFive", "", "Columns", "5", "Columns", "5"},
        Repair{"lineSpacingFour", "", "Line Spacing", "4", "LineSpacing", "4"},
        Repair{"lineSpacingFive", "", "Line Spacing", "5", "LineSpacing", "1"},
        Repair{"paperBinTwelve", "", "Paper Bin", "12", "PaperBin", "7"},
        Repair{"paperBinFifteen", "", "Paper Bin", "15", "PaperBin", "15"},
        Repair{"paperBinCustom", "", "Paper Bin", "256", "PaperBin", "256"},
        Repair{"printQualityThree", "", "Print Quality", "3", "PrintQuality", "3"},
        Repair{"printQualityFive", "", "Print Quality", "-5", "PrintQuality", "-4"},
        Repair{"pageBorderNone", "", "Page Border", "0", "PageBorder", "0"},
        Repair{"pageBorderAll", "", "Page Border", "7", "PageBorder", "7"},
        Repair{"pageBorderEight", "", "Page Border", "8", "PageBorder", "3"},
        Repair{"orientationTwo", "", "Page Orientation", "2", "PageOrientation", "0"},
        Repair{"duplexFour", "", "Duplex", "4", "Duplex", "1"},
        Repair{"scaleNegative", "", "Scale Output", "-1", "ScaleOutput", "100"},
        Repair{"scaleZero", "", "Scale Output", "0", "ScaleOutput", "0"},
        Repair{"zoomModeFive", "", "ZoomMode", "5", "ZoomMode", "5"},
        Repair{"measuringInCapitals", "Margins", "Measuring System", "IN", "MeasuringSystem", "in"},
        Repair{"measuringCm", "Margins", "Measuring System", "cm", "MeasuringSystem", "cm"},
        Repair{"negativeMargin", "Margins", "Left", "-0.25", "MarginLeft", "0.5"},
        Repair{"lineNumberStepNegative", "", "Line Number Step", "-2", "LineNumberStep", "1"},
        Repair{"lineNumberStepZero", "", "Line Number Step", "0", "LineNumberStep", "0"},
        Repair{"numberWithBlanks", "", "Tab Size", " 4 ", "TabSize", "4"},
        Repair{"halfRoundsToEven", "", "Tab Size", "2.5", "TabSize", "2"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(clsOptionsTest, anUnknownZoomModeBecomesPercentageAtOneHundred) {
    store("", "ZoomMode", "6");
    store("", "Zoom", "150");
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_EQ(options.ZoomMode, 0);
    EXPECT_EQ(options.Zoom, 100);
}

// One value that cannot be read must not spoil the others: it keeps its default, is noted, and
// the load goes on.
TEST_F(clsOptionsTest, aTextThatIsNoNumberKeepsItsDefaultAndTheLoadGoesOn) {
    store("", "Always Show Custom Window", "1");
    store("", "Color Mode", "1");
    store("", "Columns", "abc");
    store("", "Align Comments", "2");
    store("Margins", "Top", "2");

    EXPECT_TRUE(options.LoadOptions());
    EXPECT_EQ(options.AlwaysShowCustomWindow, 1);
    EXPECT_EQ(options.ColorMode, 1);
    EXPECT_EQ(options.Columns, 1);
    EXPECT_EQ(options.CommentsIndentStyle, 2);
    EXPECT_EQ(options.MarginTop, 2);
    EXPECT_EQ(options.HeaderCodes.Count(), 2);
    EXPECT_EQ(options.UnreadableValues, std::vector<std::string>{"Columns = 'abc'"});
    EXPECT_TRUE(temporary.errorReports().empty());
}

TEST_F(clsOptionsTest, fontSizesOutsideOneToSeventyOneBecomeEight) {
    store("Fonts\\Keyword Text", "Size", "72");
    store("Fonts\\String Text", "Size", "71");
    store("Fonts\\Comment Text", "Size", "0");
    store("Fonts\\Constant Text", "Size", "abc");
    store("Fonts\\TOC", "Name", "Liberation Mono");
    store("Fonts\\TOC", "Color", "-5");
    store("Fonts\\TOC", "Italic", "True");
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_EQ(options.Fonts("Keyword Text").Size, 8);
    EXPECT_EQ(options.Fonts("String Text").Size, 71);
    EXPECT_EQ(options.Fonts("Comment Text").Size, 8);
    EXPECT_EQ(options.Fonts("Constant Text").Size, 8);
    EXPECT_EQ(options.Fonts("Identifier Text").Size, 8);
    const clsFont& toc = options.Fonts("TOC");
    EXPECT_EQ(toc.Name, "Liberation Mono");
    EXPECT_EQ(toc.Color, -5);
    EXPECT_TRUE(toc.Italic);
    EXPECT_FALSE(toc.Bold);
}

TEST_F(clsOptionsTest, connectionsForceIndentingAndATabSizeWhenSaved) {
    ASSERT_TRUE(options.LoadOptions());
    options.PrintConnections = true;
    options.IndentSourceCode = false;
    options.TabSize = 0;
    ASSERT_TRUE(options.SaveOptions());
    EXPECT_EQ(stored("", "Tab Size"), "3");
    EXPECT_EQ(stored("", "Indent Source Code"), "1");
    EXPECT_EQ(stored("", "Print Connections"), "1");
}

TEST_F(clsOptionsTest, anEmptyTextIsSavedAndLoadedAsOneBlank) {
    ASSERT_TRUE(options.LoadOptions());
    options.ExportPath.clear();
    ASSERT_TRUE(options.SaveOptions());
    EXPECT_EQ(stored("", "ExportPath"), " ");
    clsOptions reloaded;
    ASSERT_TRUE(reloaded.LoadOptions());
    EXPECT_EQ(reloaded.ExportPath, " ");
}

TEST_F(clsOptionsTest, loadAndSaveNamesThatDifferInCaseAddressOneValue) {
    store("", "PrintTOC", "0");
    store("", "Component Processing Order", "Modules;Forms");
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_FALSE(options.PrintToc);
    EXPECT_EQ(options.ComponentProcessingOrder, "Modules;Forms");

    options.PrintToc = true;
    ASSERT_TRUE(options.SaveOptions());
    std::vector<std::array<std::string, 2>> values;
    ASSERT_TRUE(registry::regtools().ApplicationKeys(Machine, ProgramKey, values));
    int tocValues = 0;
    for (const auto& value : values)
        tocValues += platform::equalsIgnoreCase(value[0], "PrintToc") ? 1 : 0;
    EXPECT_EQ(tocValues, 1);
    EXPECT_EQ(stored("", "printtoc"), "1");
}

// A valid value different from the default, for every kind of option.
OptionValue changed(const OptionSpec& s) {
    const OptionValue value = defaultValue(s);
    if (std::string_view(s.Property) == "MeasuringSystem")
        return std::string("cm");
    if (std::string_view(s.Property) == "PrintQuality")
        return std::int32_t{-2};
    if (const bool* flag = std::get_if<bool>(&value))
        return !*flag;
    if (const auto* number = std::get_if<std::int16_t>(&value))
        return static_cast<std::int16_t>(*number + 1);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number + 1;
    if (const auto* number = std::get_if<double>(&value))
        return *number + 0.25;
    return toText(value) + "x";
}

TEST_F(clsOptionsTest, everyValueSavedIsLoadedBack) {
    ASSERT_TRUE(options.LoadOptions());
    for (const OptionSpec& s : optionTable()) {
        if (s.Group != OptionGroup::NotStored)
            setOptionValue(options, s, changed(s));
    }
    for (const FontElement& element : fontElements()) {
        clsFont& font = options.Fonts(element.Element);
        font = {"Face of " + std::string(element.Element), 11, 0x123456, true, true, true};
    }
    options.HeaderCodes(FooterCodesKey).Right = "Page {Page Number}";
    ASSERT_TRUE(options.SaveOptions());

    clsOptions reloaded;
    ASSERT_TRUE(reloaded.LoadOptions());
    for (const OptionSpec& s : optionTable()) {
        if (s.Group != OptionGroup::NotStored) {
            EXPECT_EQ(toText(optionValue(reloaded, s)), toText(changed(s))) << s.Property;
        }
    }
    for (const char* element : savedFontElements()) {
        const clsFont& font = reloaded.Fonts(element);
        EXPECT_EQ(font.Name, "Face of " + std::string(element));
        EXPECT_EQ(font.Size, 11);
        EXPECT_EQ(font.Color, 0x123456);
        EXPECT_TRUE(font.Bold && font.Italic && font.Underline) << element;
    }
    // Never saved, so loaded with its default every time.
    EXPECT_EQ(reloaded.Fonts("Project Information").Name, "Courier New");
    EXPECT_EQ(reloaded.HeaderCodes(FooterCodesKey).Right, "Page {Page Number}");
}

TEST_F(clsOptionsTest, doublesAreWrittenAndReadInTheUsersLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(options.LoadOptions());
    options.MarginTop = 0.25;
    options.Zoom = 1234.5;
    ASSERT_TRUE(options.SaveOptions());
    const std::string top = stored("Margins", "Top");
    const std::string zoom = stored("", "Zoom");
    clsOptions reloaded;
    const bool loaded = reloaded.LoadOptions();
    QLocale::setDefault(previous);

    EXPECT_EQ(top, "0,25");
    EXPECT_EQ(zoom, "1234,5");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reloaded.MarginTop, 0.25);
    EXPECT_EQ(reloaded.Zoom, 1234.5);
}

TEST_F(clsOptionsTest, resettingFontsDeletesTheStoredOnesAndRefillsTheSameObjects) {
    ASSERT_TRUE(options.LoadOptions());
    clsFont* keyword = &options.Fonts("Keyword Text");
    keyword->Size = 12;
    keyword->Bold = true;
    ASSERT_TRUE(options.SaveOptions());
    ASSERT_EQ(stored("Fonts\\Keyword Text", "Size"), "12");

    options.ResetFontDefaults();
    EXPECT_EQ(&options.Fonts("Keyword Text"), keyword);
    EXPECT_EQ(keyword->Size, 8);
    EXPECT_FALSE(keyword->Bold);
    EXPECT_FALSE(registry::regtools().CheckRegistryKey(registry::HKEY_LOCAL_MACHINE,
                                                       std::string(ProgramKey) + "Fonts"));
    EXPECT_EQ(options.Fonts.Count(), 11);
}

TEST_F(clsOptionsTest, loadingAgainRecreatesHeadersAndRefillsFonts) {
    ASSERT_TRUE(options.LoadOptions());
    clsFont* identifier = &options.Fonts("Identifier Text");
    identifier->Size = 20;
    options.HeaderCodes(HeaderCodesKey).Left = "changed, not saved";
    ASSERT_TRUE(options.LoadOptions());
    EXPECT_EQ(&options.Fonts("Identifier Text"), identifier);
    EXPECT_EQ(identifier->Size, 8);
    EXPECT_EQ(options.HeaderCodes.Count(), 2);
    EXPECT_EQ(options.HeaderCodes(HeaderCodesKey).Left, "{Component Name}");
}

TEST_F(clsOptionsTest, aFreshObjectSavesNoFontsAndNoHeaders) {
    ASSERT_TRUE(options.SaveOptions());
    EXPECT_EQ(stored("", "Columns"), "1"); // repaired from 0 by validation
    EXPECT_FALSE(registry::regtools().CheckRegistryKey(registry::HKEY_LOCAL_MACHINE,
                                                       std::string(ProgramKey) + "Fonts"));
    EXPECT_FALSE(registry::regtools().CheckRegistryKey(registry::HKEY_LOCAL_MACHINE,
                                                       std::string(ProgramKey) + "Header Codes"));
}

TEST(sharedOptions, isOneObjectPerProcess) {
    EXPECT_EQ(&sharedOptions(), &sharedOptions());
}

} // namespace
