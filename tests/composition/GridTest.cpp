#include "composition/clsGrid.h"

#include "CompositionTestSupport.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;

namespace {

constexpr double Tolerance = 0.5;

class GridTest : public CompositionTest {
protected:
    void SetUp() override {
        CompositionTest::SetUp();
        startJob();
        // A printable width of 10000 twips.
        surface.setMarginLeft(1120);
        surface.setMarginRight(1120);
        grid.Initialise(surface);
    }

    clsGrid grid;
};

} // namespace

TEST_F(GridTest, sharesTheWidthLessRoomBesideTheTableInProportion) {
    EXPECT_EQ(surface.AreaRight() - surface.AreaLeft(), 10000);
    grid.SetColumns({"> 8", "37", "25", " 13 ", "17"});
    EXPECT_EQ(grid.formats(), ">771.2\t<3566.8\t<2410\t<1253.2\t<1638.8\r");
    EXPECT_EQ(surface.TableSeparators(), "\t\r");
    EXPECT_EQ(surface.FontName(), "Courier New");
    EXPECT_EQ(surface.FontSize(), 8);
}

TEST_F(GridTest, collectsCellsRowByRowAcrossCalls) {
    grid.SetColumns({"1", "1", "1", "1", "1"});
    grid.SetHeader({"A", "B", "C", "D", "E"});
    EXPECT_EQ(grid.header(), "A\tB\tC\tD\tE\r");
    grid.AddColumns({"a", "b", "c", "d", "e", "f", "g"});
    grid.AddColumns({"h", "i", "j", "k"});
    EXPECT_EQ(grid.body(), "a\tb\tc\td\te\rf\tg\th\ti\tj\rk");
}

TEST_F(GridTest, printsTheTableIndentedUnderABoldHeaderAndEmptiesIt) {
    surface.setSpaceAfter(55);
    surface.setIndentLeft(90);
    grid.SetColumns({"> 8", "37"});
    grid.SetHeader({"Line", "Procedure"});
    grid.AddColumns({"12", "Total", "40", "Average"});
    grid.PrintGrid("TOC", 2);

    EXPECT_TRUE(grid.body().empty());
    EXPECT_EQ(surface.SpaceAfter(), 10);
    EXPECT_EQ(surface.IndentLeft(), 90);
    EXPECT_EQ(surface.CurrentX(), surface.AreaLeft() + 90);

    const surface::TextRun* header = runOf(1, "Procedure");
    const surface::TextRun* cell = runOf(1, "Average");
    ASSERT_NE(header, nullptr) << page(1).bodyText();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(fontOf(*header).Bold);
    EXPECT_FALSE(fontOf(*cell).Bold);
    EXPECT_EQ(cell->Color, surface::toRgb(surface::windowsRgb(0, 0, 128)));
    // Indented by two steps of 180 twips; the first column right-aligned.
    EXPECT_GE(header->X, surface.AreaLeft() + 360 - Tolerance);
    const surface::TextRun* number = runOf(1, "12");
    const surface::TextRun* wider = runOf(1, "40");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(wider, nullptr);
    EXPECT_NEAR(number->X + number->Width, wider->X + wider->Width, Tolerance);
    EXPECT_GT(cell->Baseline, header->Baseline);
}

TEST_F(GridTest, printsBlackInMonochrome) {
    options::sharedOptions().ColorMode = 1;
    grid.SetColumns({"1"});
    grid.SetHeader({"Name"});
    grid.AddColumns({"Total"});
    grid.PrintGrid("TOC", 0);
    const surface::TextRun* cell = runOf(1, "Total");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Color, surface::toRgb(0));
}
