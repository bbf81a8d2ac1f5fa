#include "composition/clsDrawConnections.h"

#include "CompositionTestSupport.h"
#include "composition/CompositionState.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basPrinterInit.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "surface/Colors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;

namespace {

constexpr double Tolerance = 0.5;

bool horizontal(const surface::LineItem& line) {
    return line.Y1 == line.Y2 && line.X1 != line.X2;
}

bool vertical(const surface::LineItem& line) {
    return line.X1 == line.X2;
}

struct Geometry {
    double h = 0; // height of "Ag" in the keyword font, whole twips
    double w = 0; // half the width of "W"
};

class ConnectionsTest : public CompositionTest {
protected:
    // The lines in the colour of "Line Number": connections, not page borders.
    std::vector<surface::LineItem> connections(int number) const {
        std::vector<surface::LineItem> found;
        for (const surface::LineItem& line : lines(number))
            if (line.Color == surface::toRgb(surface::windowsRgb(128, 128, 128)))
                found.push_back(line);
        return found;
    }
    Geometry keywordGeometry() {
        ApplyStyle("Keyword Text");
        return {std::nearbyint(surface.TextHeight("Ag")),
                std::nearbyint(surface.TextWidth("W") / 2)};
    }
    // Prints the lines and returns the top of each.
    std::vector<double> printTracking(const std::vector<std::string>& code) {
        std::vector<double> tops;
        for (const std::string& line : code) {
            tops.push_back(surface.CurrentY());
            PrintCodeLine(line, false, line);
        }
        return tops;
    }
};

struct BlockCase {
    const char* Name;
    std::vector<std::string> Code;
    std::size_t Ticks;
    std::size_t Verticals;
    int OpenAfterwards;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.Name;
}

class BlockShapeTest : public ConnectionsTest, public ::testing::WithParamInterface<BlockCase> {};

} // namespace

TEST_F(ConnectionsTest, aBlockIfWithElseDrawsOneLineAndThreeTicks) {
    startJob();
    const auto tops = printTracking({"If a Then", "x = 1", "Else", "x = 2", "End If"});
    const Geometry g = keywordGeometry();
    ApplyStyle("Line Number");
    // The keyword follows the line number and three blanks.
    const double keywordX = surface.AreaLeft() + surface.TextWidth("00001   ");
    const double x = surface.AreaLeft() + std::nearbyint(keywordX - surface.AreaLeft()) - g.w;
    // Entries keep the top of their line in whole twips.
    const auto middle = [&](double top) {
        return std::nearbyint(std::nearbyint(top) + g.h / 2 + 20);
    };

    const auto drawn = connections(1);
    ASSERT_EQ(drawn.size(), 4u);
    std::vector<double> tickHeights;
    for (const surface::LineItem& line : drawn) {
        EXPECT_NEAR(line.X1, x, Tolerance);
        EXPECT_EQ(line.Color, surface::toRgb(surface::windowsRgb(128, 128, 128)));
        if (horizontal(line)) {
            EXPECT_NEAR(line.X2, x + g.w, Tolerance);
            tickHeights.push_back(line.Y1);
        } else {
            ASSERT_TRUE(vertical(line));
            EXPECT_NEAR(line.Y1, middle(tops[0]), Tolerance);
            EXPECT_NEAR(line.Y2, tops[4] + g.h / 2 + 20, Tolerance);
        }
    }
    std::sort(tickHeights.begin(), tickHeights.end());
    ASSERT_EQ(tickHeights.size(), 3u);
    EXPECT_NEAR(tickHeights[0], middle(tops[0]), Tolerance);
    EXPECT_NEAR(tickHeights[1], middle(tops[2]), Tolerance);
    EXPECT_NEAR(tickHeights[2], middle(tops[4]), Tolerance);
    EXPECT_EQ(connectionDrawer().Tos(), -1);
}

TEST_F(ConnectionsTest, aBlockCarriedOverAPageBreakStartsAtTheTopMarginWithoutATick) {
    startJob();
    const auto tops = printTracking({"If a Then", "x = 1", "' <PageBreak>", "y = 2", "End If"});
    ASSERT_EQ(surface.PageCount(), 2);
    const Geometry g = keywordGeometry();

    const auto first = connections(1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(std::count_if(first.begin(), first.end(), horizontal), 1);

    const auto second = connections(2);
    ASSERT_EQ(second.size(), 2u);
    const auto line = std::find_if(second.begin(), second.end(), vertical);
    ASSERT_NE(line, second.end());
    EXPECT_NEAR(line->Y1, std::nearbyint(surface.MarginTop() + g.h / 2 + 20), Tolerance);
    EXPECT_NEAR(line->Y2, tops[4] + g.h / 2 + 20, Tolerance);
    // The one tick on the new page is the closer's.
    const auto tick = std::find_if(second.begin(), second.end(), horizontal);
    ASSERT_NE(tick, second.end());
    EXPECT_NEAR(tick->Y1, std::nearbyint(std::nearbyint(tops[4]) + g.h / 2 + 20), Tolerance);
}

TEST_F(ConnectionsTest, aBlockCarriedIntoTheNextColumnStartsAtItsTop) {
    options::sharedOptions().Columns = 2;
    ASSERT_TRUE(InitialisePrinter(surface));
    startJob();
    printTracking({"Do", "x = 1", "'<ColumnBreak>", "Loop"});
    const auto drawn = connections(1);
    ASSERT_EQ(std::count_if(drawn.begin(), drawn.end(), vertical), 2);
    const double secondColumn = surface.AreaLeft();
    for (const surface::LineItem& line : drawn) {
        if (vertical(line) && line.X1 > secondColumn - 200) {
            EXPECT_LT(line.Y1, surface.MarginTop() + 300);
        }
    }
}

TEST_P(BlockShapeTest, drawsTicksAndLinesForTheBlocksItRecognises) {
    const BlockCase& c = GetParam();
    startJob();
    printTracking(c.Code);
    EXPECT_EQ(connectionDrawer().Tos() + 1, c.OpenAfterwards);
    // Members end with the stack emptied; what is still open is drawn to the last line.
    UnstackConnections();
    const auto drawn = connections(1);
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(drawn.begin(), drawn.end(), horizontal)),
              c.Ticks);
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(drawn.begin(), drawn.end(), vertical)),
              c.Verticals);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockShapeTest,
    ::testing::Values(
        BlockCase{"singleLineIf", {"If a Then b = 1", "c = 2"}, 0, 0, 0},
        BlockCase{"continuedIfHeader", {"If a And _", "   b Then", "c = 1", "End If"}, 2, 1, 0},
        BlockCase{"selectWithCases",
                  {"Select Case n", "Case 1", "a = 1", "Case 2, 3", "a = 2", "Case Else", "a = 0",
                   "End Select"},
                  5,
                  1,
                  0},
        BlockCase{"privateSubDrawsNothing", {"Private Sub Go()", "x = 1", "End Sub"}, 0, 0, 0},
        BlockCase{"privateTypeConnected", {"Private Type Pair", "a As Long", "End Type"}, 2, 1, 0},
        BlockCase{"endIfWithTwoBlanksClosesNothing", {"If a Then", "x = 1", "End  If"}, 1, 1, 1},
        BlockCase{"ifAfterAStatementIsNoOpener", {"x = 1: If a Then", "y = 2"}, 0, 0, 0},
        BlockCase{"nestedLoops", {"Do", "For i = 1 To 2", "x = i", "Next", "Loop"}, 4, 2, 0},
        BlockCase{"conditionalCompilation",
                  {"#If DEBUG Then", "x = 1", "#Else", "x = 2", "#End If"},
                  3,
                  1,
                  0},
        BlockCase{"closerWithoutOpener", {"x = 1", "End With", "y = 2"}, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConnectionsTest, withConnectionsOffNothingIsPushedOrDrawn) {
    options::sharedOptions().PrintConnections = false;
    startJob();
    printTracking({"If a Then", "x = 1", "End If"});
    EXPECT_EQ(existingConnectionDrawer(), nullptr);
    EXPECT_TRUE(connections(1).empty());
    // Without room for connections the line number is followed by one blank.
    EXPECT_EQ(bodyLines(1).at(1), "00002    x = 1 ");
}

TEST_F(ConnectionsTest, pushesAtTheSurfacesPositionAndGrowsTheStackInSteps) {
    startJob();
    clsDrawConnections& drawer = connectionDrawer();
    EXPECT_EQ(drawer.ConnectionStack().size(), 1u);
    surface.setCurrentX(2000.4);
    surface.setCurrentY(3000);
    ASSERT_TRUE(drawer.PushKeyword("For", true, false, false));
    ASSERT_TRUE(drawer.PushKeyword("If", true, false, false));
    EXPECT_EQ(drawer.Tos(), 1);
    EXPECT_EQ(drawer.ConnectionStack().size(), 102u);
    const clsConnection& top = drawer.ConnectionStack()[1];
    EXPECT_EQ(top.Keyword, "If");
    EXPECT_EQ(top.xPos, 2000 - 720);
    EXPECT_EQ(top.yPos, 3000);
    EXPECT_FALSE(top.Continued);
    EXPECT_EQ(top.Page, 1);
    EXPECT_EQ(top.Column, 1);

    ASSERT_TRUE(drawer.PushKeyword("End If", false, false, true));
    drawer.Unstack();
    EXPECT_EQ(drawer.Tos(), 0);
    drawer.Unstack(); // no closer on top: nothing
    EXPECT_EQ(drawer.Tos(), 0);
    ASSERT_TRUE(drawer.PushKeyword("Case", false, true, false));
    ASSERT_TRUE(drawer.PushKeyword("Next", false, false, true));
    drawer.Unstack();
    EXPECT_EQ(drawer.Tos(), -1);

    ASSERT_TRUE(drawer.PushKeyword("Case", false, true, false));
    ASSERT_TRUE(drawer.PushKeyword("End Select", false, false, true));
    drawer.Unstack(); // no opener below: everything goes
    EXPECT_EQ(drawer.Tos(), -1);
    drawer.PushKeyword("With", true, false, false);
    drawer.UnstackAll();
    EXPECT_EQ(drawer.Tos(), -1);
    EXPECT_EQ(drawer.ConnectionStack().size(), 1u);
}

TEST_F(ConnectionsTest, pushesTheEntryTheFirstWordOfTheLineCallsFor) {
    struct Case {
        const char* Line;
        const char* Keyword;
        const char* Pushed; // empty: nothing
        int Kind;           // 0 start, 1 middle, 2 end
    };
    const Case cases[] = {
        {"  select case x ", "select", "select", 0},
        {"Private Type T", "Private", "Private Type", 0},
        {"PUBLIC enum E", "PUBLIC", "Public Enum", 0},
        {"Public Sub S()", "Public", "", 0},
        {"Case Else", "Case", "Case Else", 1},
        {"case 1", "case", "Case", 1},
        {"Else If", "Else", "Else If", 1},
        {"else", "else", "else", 1},
        {"End select", "End", "End Select", 2},
        {"End  If", "End", "", 0},
        {"End Sub", "End", "", 0},
        {"#If A Then", "#", "#If", 0},
        {"#end if", "#", "#EndIf", 2},
        {"Next i", "Next", "Next", 2},
        {"If a Then b", "If", "", 0},
        {"Loop", "Wend", "", 0},
    };
    startJob();
    clsDrawConnections& drawer = connectionDrawer();
    for (const Case& c : cases) {
        drawer.UnstackAll();
        drawer.FilterConnectionKeyword(c.Line, c.Keyword);
        if (std::string_view(c.Pushed).empty()) {
            EXPECT_EQ(drawer.Tos(), -1) << c.Line;
            continue;
        }
        ASSERT_EQ(drawer.Tos(), 0) << c.Line;
        const clsConnection& entry = drawer.ConnectionStack()[0];
        EXPECT_EQ(entry.Keyword, c.Pushed) << c.Line;
        EXPECT_EQ(entry.isStartKeyword, c.Kind == 0) << c.Line;
        EXPECT_EQ(entry.isMiddleKeyword, c.Kind == 1) << c.Line;
        EXPECT_EQ(entry.isEndKeyword, c.Kind == 2) << c.Line;
    }
    drawer.UnstackAll();
}

TEST(BlockIfTest, isASingleLineIfOnlyWithCodeAfterThen) {
    EXPECT_TRUE(isBlockIf("If a Then"));
    EXPECT_TRUE(isBlockIf("  if a then  "));
    EXPECT_TRUE(isBlockIf("If a Then ' note"));
    EXPECT_TRUE(isBlockIf("If s = \"Then x\" Then"));
    EXPECT_TRUE(isBlockIf("If a And _"));
    EXPECT_TRUE(isBlockIf("#If DEBUG Then"));
    EXPECT_FALSE(isBlockIf("If a Then b = 1"));
    EXPECT_FALSE(isBlockIf("#If DEBUG Then x"));
    EXPECT_FALSE(isBlockIf("If s = \"'\" Then Exit Sub"));
}
