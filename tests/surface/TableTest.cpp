/*
 * Prints small tables through PrintSurface and compares the runs and lines recorded on the
 * document's pages with positions worked out by hand. A table goes through OpenTable, FillTable,
 * optional TableCellSetting calls and CloseTable, and the pages are read after that last call. The
 * fixture fixes page size, margins and font size, on which the expected numbers rest. Line
 * breaking inside a cell is also tested on its own, by calling wrapCellText with a font's metrics.
 */
#include "surface/FontEngine_p.h"
#include "surface/PrintSurface.h"
#include "surface/TableLayout_p.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// A printable width of 10000 twips: the table printer shares 10000 - 360 twips among the
// relative widths 8, 37, 25, 13 and 17.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpLetter(surface);
        surface.setPageSize(12000, 15840);
        surface.setMarginLeft(1000);
        surface.setMarginRight(1000);
        surface.setFontSize(8);
        // 12000 less two margins of 1000 leaves 10000, on which the widths in Formats rest. A
        // fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_EQ(surface.AreaRight() - surface.AreaLeft(), 10000);
        ASSERT_TRUE(surface.StartDoc());
    }

    // A failed ASSERT in here returns from this helper alone and the calling test goes on, so
    // callers check the runs they look up for null. The cell settings need a filled table and
    // therefore stand between FillTable and CloseTable.
    void printIndex(const std::string& body, int indent = 180) {
        surface.setSpaceAfter(20);
        ASSERT_TRUE(surface.OpenTable());
        ASSERT_TRUE(
            surface.FillTable(Formats, "Pg #\tName\tReferenced on Pages\tScope\tType\r", body));
        ASSERT_TRUE(surface.TableCellSetting(TableSetting::KeepTogether, 0, 0, 0, 0, false));
        ASSERT_TRUE(surface.TableCellSetting(TableSetting::Indent, 0, 0, 0, 0, indent));
        // Row 0 is the header and column 0 stands for the whole row: the header test finds bold in
        // the third column and none in the body.
        ASSERT_TRUE(surface.TableCellSetting(TableSetting::FontBold, 0, 0, 0, 0, true));
        // Blue is in the high byte here: 0x800000 comes back from the page as qRgb(0, 0, 0x80).
        ASSERT_TRUE(surface.TableCellSetting(TableSetting::TextColor, 0, 0, 0, 0, 0x800000u));
        // Body rows count from 1, so 1 to TableRows() covers them and leaves out row 0.
        ASSERT_TRUE(surface.TableCellSetting(TableSetting::FontName, 1, 0, surface.TableRows(), 0,
                                             "Courier New"));
        ASSERT_TRUE(surface.CloseTable());
    }

    // Compares the whole text of a run, so a cell wrapped over several lines is not found by its
    // full text. The first match in the page's order is returned, or null if there is none.
    const TextRun* runWithText(int page, const std::string& text) {
        for (const TextRun* run : runsOf(surface.document().page(page)))
            if (surface.document().page(page).text(*run) == text)
                return run;
        return nullptr;
    }

    // A tab parts the columns and a carriage return ends the row; < aligns a column left and >
    // aligns it right. The first width is 9640 * 8 / 100 = 771.2, and the five add up to 9640.
    static constexpr const char* Formats = ">771.2\t<3566.8\t<2410\t<1253.2\t<1638.8\r";
    PrintSurface surface;
};

} // namespace

TEST_F(TableTest, placesEachColumnAtTheWidthItIsGiven) {
    printIndex("    3\tModule1\t5-7, 9\tPublic\tModule\r");
    const double left = 1000 + 180; // area left plus the table's indent
    const double padding = 40;
    const TextRun* page = runWithText(1, "    3");
    ASSERT_NE(page, nullptr);
    // The right edge is expected at 1180 + 771.2 - 40 = 1911.2. X alone would depend on how wide
    // the font sets the text.
    EXPECT_NEAR(page->X + page->Width, left + 771.2 - padding, 0.01) << "right-aligned";
    struct Expected {
        const char* Text;
        double ColumnLeft;
    };
    for (const Expected& e : {Expected{"Module1", 771.2}, Expected{"5-7, 9", 771.2 + 3566.8},
                              Expected{"Public", 771.2 + 3566.8 + 2410},
                              Expected{"Module", 771.2 + 3566.8 + 2410 + 1253.2}}) {
        const TextRun* run = runWithText(1, e.Text);
        ASSERT_NE(run, nullptr) << e.Text;
        // For Module1 this is 1180 + 771.2 + 40 = 1991.2.
        EXPECT_NEAR(run->X, left + e.ColumnLeft + padding, 0.01) << e.Text;
    }
}

TEST_F(TableTest, setsTheHeaderRowApartWithItsOwnCellSettings) {
    printIndex("1\tA\t\t\t\r2\tB\t\t\t\r");
    const TextRun* header = runWithText(1, "Referenced on Pages");
    const TextRun* body = runWithText(1, "A");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(surface.document().fonts().description(header->Font).Bold);
    EXPECT_EQ(header->Color, qRgb(0, 0, 0x80));
    EXPECT_FALSE(surface.document().fonts().description(body->Font).Bold);
    EXPECT_EQ(surface.document().fonts().description(body->Font).Name, "Courier New");
    EXPECT_LT(header->Baseline, body->Baseline);
    EXPECT_GT(surface.CurrentY(), body->Baseline) << "writing continues below the table";
    // Writing goes on from the area's left edge at 1000, not from the table's indent at 1180.
    EXPECT_EQ(surface.CurrentX(), surface.AreaLeft());
}

TEST_F(TableTest, breaksRowsAcrossPagesAndRepeatsTheHeader) {
    std::string body;
    for (int i = 1; i <= 150; ++i)
        body += std::to_string(i) + "\tMember" + std::to_string(i) + "\t\tPrivate\tSub\r";
    printIndex(body);
    // Fatal, because the loops below ask for pages 1 to 3.
    ASSERT_EQ(surface.PageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const auto runs = runsOf(surface.document().page(page));
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(surface.document().page(page).text(*runs[0]), "Pg #") << page;
        for (const TextRun* run : runs)
            EXPECT_LT(run->Baseline, surface.AreaBottom());
    }
    EXPECT_NE(runWithText(3, "Member150"), nullptr);
    int members = 0;
    for (int page = 1; page <= 3; ++page)
        for (const TextRun* run : runsOf(surface.document().page(page)))
            members += surface.document().page(page).text(*run).starts_with("Member");
    // A row lost at a page break, or printed on both pages, would change this sum.
    EXPECT_EQ(members, 150);
}

TEST_F(TableTest, countsAnUnfinishedLastRowAndFillsMissingCellsEmpty) {
    ASSERT_TRUE(surface.OpenTable());
    ASSERT_TRUE(surface.FillTable(Formats, "", "1\t2\t3\t4\t5\r6\t7\t8\t9\t10\r11"));
    // The trailing 11 has no carriage return after it and still makes a third row, whose other
    // four cells are empty.
    EXPECT_EQ(surface.TableRows(), 3);
    EXPECT_EQ(surface.TableColumns(), 5);
    ASSERT_TRUE(surface.CloseTable());
    EXPECT_NE(runWithText(1, "11"), nullptr);
    EXPECT_EQ(runWithText(1, "Pg #"), nullptr);
}

TEST_F(TableTest, wrapsCellTextAtBlanksInsideItsColumn) {
    ASSERT_TRUE(surface.OpenTable());
    ASSERT_TRUE(surface.FillTable("<1500\t<1500\r", "", "alpha beta gamma delta epsilon\tx\r"));
    ASSERT_TRUE(surface.CloseTable());
    const auto runs = runsOf(surface.document().page(1));
    // Unwrapped, the two cells would give two runs, so a third shows that a line was broken.
    ASSERT_GT(runs.size(), 2u);
    for (const TextRun* run : runs) {
        // Picks out the first column, which spans 1000 to 2500. Its text has to end by 2500 - 40 =
        // 2460.
        if (run->X < 2500) {
            EXPECT_LE(run->X + run->Width, 1000 + 1500 - 40 + 0.01);
        }
    }
}

// In a monospaced face a width is a number of characters; text that needs shaping (a combining
// accent) is measured whole.
TEST(TableCellWrapping, breaksAtTheLastBlankThatFitsElseBetweenCharacters) {
    const FontMetrics font = FontEngine::instance().metrics(FontDescription{"Courier New", 10});
    const double letter = textWidth(font, "0");
    // The bytes CC 81 are U+0301, a combining acute accent, so this is one visible letter made of
    // two code points.
    const double accented = textWidth(font, "x\xCC\x81");
    struct Case {
        std::string Text;
        double Width;
        std::vector<std::string_view> Lines;
    };
    // At 6 letters, "1, 2," takes 5 and adding " 3," would need 8, so the line ends at the blank,
    // which is dropped. At 4.5 letters "1, 2," is too long by half a letter, while "4, 5" fits
    // with 4. A blank at the very start is no place to break, hence " abc". A final newline opens
    // an empty last line, and empty text still gives one line.
    const Case cases[] = {
        {"1, 2, 3, 4, 5", 6 * letter, {"1, 2,", "3, 4,", "5"}},
        {"1, 2, 3, 4, 5", 13 * letter, {"1, 2, 3, 4, 5"}},
        {"1, 2, 3, 4, 5", 4.5 * letter, {"1,", "2,", "3,", "4, 5"}},
        {"abcdefghij", 4 * letter, {"abcd", "efgh", "ij"}},
        {" abcdef", 4 * letter, {" abc", "def"}},
        {"ab\ncd e", 4 * letter, {"ab", "cd e"}},
        {"a\n", 3 * letter, {"a", ""}},
        {"", 3 * letter, {""}},
        {"x\xCC\x81 y\xCC\x81 z", accented + letter / 2, {"x\xCC\x81", "y\xCC\x81", "z"}},
        {"x\xCC\x81 y\xCC\x81 z", 100 * letter, {"x\xCC\x81 y\xCC\x81 z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapCellText(font, c.Text, c.Width), c.Lines) << c.Text << " in " << c.Width;
}

TEST_F(TableTest, drawsTheBordersAskedForAroundTheTable) {
    surface.setTableBorders(BorderStyle::All);
    ASSERT_TRUE(surface.OpenTable());
    ASSERT_TRUE(surface.FillTable("<2000\t<3000\r", "A\tB\r", "1\t2\r3\t4\r"));
    ASSERT_TRUE(surface.CloseTable());
    int horizontal = 0;
    int vertical = 0;
    for (const LineItem& line : linesOf(surface.document().page(1)))
        (line.Y1 == line.Y2 ? horizontal : vertical) += 1;
    // A border counts as one line over the full table; drawn cell by cell, there would be more
    // than 4 and 3.
    EXPECT_EQ(horizontal, 4) << "top, bottom and between the three rows";
    EXPECT_EQ(vertical, 3) << "both sides and between the two columns";
}

TEST_F(TableTest, refusesCellSettingsWithoutAFilledTable) {
    EXPECT_FALSE(surface.TableCellSetting(TableSetting::FontBold, 0, 0, 0, 0, true));
    EXPECT_FALSE(surface.CloseTable());
    ASSERT_TRUE(surface.OpenTable());
    // An open table is not enough: a format without columns is refused.
    EXPECT_FALSE(surface.FillTable("", "", ""));
    EXPECT_FALSE(surface.setTableSeparators("\t"));
}
