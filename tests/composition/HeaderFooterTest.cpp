#include "composition/basHeaderFooter.h"

#include "CompositionTestSupport.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;

namespace {

constexpr double Tolerance = 0.5;

options::clsHeaderCode& headerCodes() {
    return options::sharedOptions().HeaderCodes(options::HeaderCodesKey);
}

} // namespace

TEST_F(CompositionTest, theDefaultHeaderAndFooterOnThePageThree) {
    startJob();
    for (int page = 1; page <= 3; ++page) {
        printLines({"x = " + std::to_string(page)});
        if (page < 3)
            NewPage();
    }
    ASSERT_TRUE(surface.EndDoc());
    ASSERT_EQ(surface.PageCount(), 3);

    const auto header = runs(3, surface::RunRole::Header);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(textOf(3, *header[0]), "modLedger");
    EXPECT_EQ(header[0]->X, surface.MarginLeft());
    const surface::FontDescription font = fontOf(*header[0]);
    EXPECT_EQ(font.Name, "Times New Roman");
    EXPECT_EQ(font.Size, 8);
    EXPECT_TRUE(font.Bold);
    EXPECT_EQ(header[0]->Color, surface::toRgb(surface::windowsRgb(128, 0, 0)));

    const auto footer = runs(3, surface::RunRole::Footer);
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_EQ(textOf(3, *footer[0]), "Page 3");
    const double right = surface.PageWidth() - surface.MarginRight();
    EXPECT_NEAR(footer[0]->X + footer[0]->Width / 2, (surface.MarginLeft() + right) / 2, Tolerance);
    const std::string date =
        QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
    EXPECT_EQ(textOf(3, *footer[1]).rfind(date + "  ", 0), 0u) << textOf(3, *footer[1]);
    EXPECT_NEAR(footer[1]->X + footer[1]->Width, right, Tolerance);
}

TEST_F(CompositionTest, aSectionIsAMacroOnlyWhenItIsTheMacrosExactName) {
    startJob();
    const struct {
        const char* Text;
        std::string Value;
    } cases[] = {
        {"{Component Name}", "modLedger"},
        {"{Project Name}", "LedgerProject"},
        {"{Page Number}", "Page 1"},
        {"{Blank}", " "},
        {"{page number}", "{page number}"},
        {"Page {Page Number}", "Page {Page Number}"},
        {"Page %d", "Page %d"},
        {"{Date}",
         QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat).toStdString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMacroValue(c.Text), c.Value) << c.Text;
    EXPECT_FALSE(GetMacroValue("{Time}").empty());
}

TEST_F(CompositionTest, theComponentMacroFollowsTheKindOfPage) {
    startJob();
    host::RunState& run = host::runState();
    const struct {
        host::HeaderFooterSection Section;
        const char* Value;
    } cases[] = {{host::HeaderFooterSection::SourceCode, "modLedger"},
                 {host::HeaderFooterSection::ProcedureXref, "Procedure Index"},
                 {host::HeaderFooterSection::ProjectInformation, "Project Information"},
                 {host::HeaderFooterSection::TableOfContents, ""},
                 {host::HeaderFooterSection::CoverSheet, ""}};
    for (const auto& c : cases) {
        run.HeaderFooterSection = c.Section;
        EXPECT_EQ(GetMacroValue("{Component Name}"), c.Value) << static_cast<int>(c.Section);
    }
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    run.CurrentComponent.reset();
    run.CurrentProject.reset();
    EXPECT_EQ(GetMacroValue("{Component Name}"), "Not known");
    EXPECT_EQ(GetMacroValue("{Project Name}"), "Not known");
}

TEST_F(CompositionTest, coverAndContentsPagesHaveNoHeaderOrFooter) {
    startJob();
    for (host::HeaderFooterSection section :
         {host::HeaderFooterSection::CoverSheet, host::HeaderFooterSection::TableOfContents}) {
        surface.setHeader("old");
        surface.setFooter("old");
        host::runState().HeaderFooterSection = section;
        ASSERT_TRUE(PrintPageHeaderFooter());
        EXPECT_EQ(surface.Header(), "");
        EXPECT_EQ(surface.Footer(), "");
    }
}

TEST_F(CompositionTest, blankSectionsAndMonochromeHeaders) {
    startJob();
    headerCodes() = {"{Blank}", "{Blank}", "{Blank}"};
    options::sharedOptions().ColorMode = 1;
    ASSERT_TRUE(PrintPageHeaderFooter());
    EXPECT_EQ(GetHeaderText(), " | | ");
    EXPECT_EQ(surface.Header(), " | | ");
    EXPECT_EQ(surface.HeaderFont().Color, 0u);
    EXPECT_TRUE(surface.HeaderFont().Bold);
    EXPECT_EQ(surface.HeaderFont().Name, "Times New Roman");
}

TEST_F(CompositionTest, aHeaderThatCannotBeExpandedKeepsThePagesHeader) {
    startJob();
    surface.setHeader("kept");
    options::sharedOptions().HeaderCodes.Remove(options::HeaderCodesKey);
    EXPECT_EQ(GetHeaderText(), "");
    EXPECT_TRUE(PrintPageHeaderFooter());
    EXPECT_EQ(surface.Header(), "kept");
    EXPECT_FALSE(reports.empty());
}
