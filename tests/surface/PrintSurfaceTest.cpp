/*
 * Checks page layout by giving the print surface text, breaks, borders, headers and raw chunks and
 * reading the resulting positions back from the document. Positions are in twips, on a Letter
 * sheet with margins of 720 unless a test changes it. StartDoc opens the first page, NewColumn and
 * NewPage move on, and EndDoc finishes the last page while keeping the document readable. Expected
 * baselines are worked out from font metrics, and the order of events is checked with a recorder
 * attached to the surface.
 */
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

using Log = std::vector<std::string>;

class PrintSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { setUpLetter(surface); }

    // Measured in the font current at the time of the call, so it has to be asked again after a
    // change of size.
    double lineHeight() const { return surface.TextHeight("Tg"); }

    PrintSurface surface;
};

} // namespace

TEST_F(PrintSurfaceTest, placesThePrintableAreaOfEachColumnInsideTheMargins) {
    EXPECT_EQ(surface.PageWidth(), 12240);
    EXPECT_EQ(surface.PageHeight(), 15840);
    EXPECT_EQ(surface.AreaLeft(), 720);
    // The right edge is 12240 - 720 = 11520, and the bottom is 15840 - 720 = 15120.
    EXPECT_EQ(surface.AreaRight(), 11520);
    EXPECT_EQ(surface.AreaBottom(), 15120);

    ASSERT_TRUE(surface.setColumns(2));
    // Two columns share 10800 - 360 = 10440 twips, which is 5220 each. The second starts at 720 +
    // 5220 + 360 = 6300.
    surface.setColumnSpacing(360);
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_EQ(surface.CurrentColumn(), 1);
    EXPECT_EQ(surface.AreaRight(), 720 + 5220);
    ASSERT_TRUE(surface.NewColumn());
    EXPECT_EQ(surface.CurrentColumn(), 2);
    EXPECT_EQ(surface.AreaLeft(), 6300);
    EXPECT_EQ(surface.AreaRight(), 11520);
    // A new column also moves the writing position to its top left corner.
    EXPECT_EQ(surface.CurrentX(), 6300);
    EXPECT_EQ(surface.CurrentY(), 720);
}

// The area follows the column it is asked in, however the column changed.
TEST_F(PrintSurfaceTest, movesThePrintableAreaBackToTheFirstColumn) {
    ASSERT_TRUE(surface.setColumns(2));
    surface.setColumnSpacing(360);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.NewColumn());
    ASSERT_EQ(surface.AreaLeft(), 6300);
    // Asked for in column 2, so a left edge remembered from there would show up in the checks
    // below.
    ASSERT_TRUE(surface.NewPage());
    EXPECT_EQ(surface.CurrentColumn(), 1);
    EXPECT_EQ(surface.AreaLeft(), 720);
    EXPECT_EQ(surface.AreaRight(), 720 + 5220);

    ASSERT_TRUE(surface.NewColumn());
    ASSERT_EQ(surface.AreaLeft(), 6300);
    // The change comes while column 2 is current, and that column no longer exists afterwards; the
    // surface has to fall back to column 1 and the full width.
    ASSERT_TRUE(surface.setColumns(1));
    EXPECT_EQ(surface.CurrentColumn(), 1);
    EXPECT_EQ(surface.AreaLeft(), 720);
    EXPECT_EQ(surface.AreaRight(), 11520);
}

TEST_F(PrintSurfaceTest, turnsAndScalesTheSheet) {
    surface.setPaperSize(9);
    // A4 is 11906 x 16838 twips upright; landscape swaps the two.
    surface.setPageOrientation(Orientation::Landscape);
    EXPECT_EQ(surface.PageWidth(), 16838);
    EXPECT_EQ(surface.PageHeight(), 11906);
    // At 50 percent the page to lay out on is twice the sheet in each direction, and the page's
    // output scale of 0.5 brings it back to the sheet's size.
    surface.setScaleOutput(50);
    EXPECT_EQ(surface.PageWidth(), 2 * 16838);
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_DOUBLE_EQ(surface.document().page(1).outputScale(), 0.5);
    EXPECT_EQ(surface.document().page(1).width(), 2 * 16838);

    // A refused code leaves the sheet as it was and records the error.
    EXPECT_FALSE(surface.setPaperSize(48));
    EXPECT_EQ(surface.PaperSize(), 9);
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::InvalidArgument);
    surface.clearError();
    EXPECT_TRUE(surface.setPaperSize(9));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::None);
    // This code is accepted without changing the measures: the height stays that of the landscape
    // A4 sheet, doubled by the scale.
    EXPECT_TRUE(surface.setPaperSize(256));
    EXPECT_EQ(surface.PageHeight(), 2 * 11906);
}

TEST_F(PrintSurfaceTest, writesAtThePositionAndAdvancesPastTheText) {
    ASSERT_TRUE(surface.StartDoc());
    surface.setCurrentX(2000);
    surface.setCurrentY(3000);
    const double width = surface.TextWidth("Dim x As Long");
    ASSERT_TRUE(surface.WriteText("Dim x As Long"));
    EXPECT_DOUBLE_EQ(surface.CurrentX(), 2000 + width);
    EXPECT_EQ(surface.CurrentY(), 3000);

    const auto runs = runsOf(surface.document().page(1));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->X, 2000);
    // CurrentY is the top of the line, while a run stores its baseline, one ascent lower. The
    // ascent is 1705 of 2048 units, and 10 points are 200 twips, so the baseline lies about 166.5
    // below 3000.
    EXPECT_FLOAT_EQ(runs[0]->Baseline, 3000 + 1705.0 * 200 / 2048);
    EXPECT_FLOAT_EQ(runs[0]->Width, width);
    EXPECT_EQ(surface.document().page(1).text(*runs[0]), "Dim x As Long");
    EXPECT_EQ(surface.document().fonts().description(runs[0]->Font).Name, "Courier New");
}

TEST_F(PrintSurfaceTest, neverWrapsALongLine) {
    ASSERT_TRUE(surface.StartDoc());
    const std::string longLine(400, 'x');
    ASSERT_TRUE(surface.WriteText(longLine));
    // Text may run past the right edge; only a line feed or a break moves the position down.
    EXPECT_GT(surface.CurrentX(), surface.AreaRight());
    EXPECT_EQ(surface.CurrentY(), 720);
    EXPECT_EQ(runsOf(surface.document().page(1)).size(), 1u);
}

namespace {

// LineSpacing is a percentage of the line height; SpaceAfter and IndentLeft are in twips.
struct SpacingCase {
    const char* Name;
    double LineSpacing;
    double SpaceAfter;
    double IndentLeft;
};

class LineFeeds : public PrintSurfaceTest, public ::testing::WithParamInterface<SpacingCase> {};

} // namespace

TEST_P(LineFeeds, moveDownBySpacingTimesTheLineHeightToTheIndentedLeftEdge) {
    const SpacingCase& c = GetParam();
    surface.setLineSpacing(c.LineSpacing);
    surface.setSpaceAfter(c.SpaceAfter);
    surface.setIndentLeft(c.IndentLeft);
    ASSERT_TRUE(surface.StartDoc());
    const double y = surface.CurrentY();
    ASSERT_TRUE(surface.WriteText("Sub Main()\n"));
    // The percentage applies to the line height alone, and SpaceAfter is added once per line feed.
    // With spacing 100 and space 20, a step is the line height plus 20.
    const double step = lineHeight() * c.LineSpacing / 100 + c.SpaceAfter;
    EXPECT_DOUBLE_EQ(surface.CurrentY(), y + step);
    EXPECT_DOUBLE_EQ(surface.CurrentX(), 720 + c.IndentLeft);
    ASSERT_TRUE(surface.WriteText("\n\n"));
    // Empty lines advance by the same step as a written one, making three steps in all.
    EXPECT_DOUBLE_EQ(surface.CurrentY(), y + 3 * step);
    EXPECT_EQ(surface.CurrentLine(), 4);
}

INSTANTIATE_TEST_SUITE_P(Spacing, LineFeeds,
                         ::testing::Values(SpacingCase{"single", 100, 0, 0},
                                           SpacingCase{"oneAndAHalf", 150, 0, 0},
                                           SpacingCase{"double", 200, 0, 0},
                                           SpacingCase{"half", 50, 0, 0},
                                           SpacingCase{"spaceAfterAndIndent", 100, 20, 180}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintSurfaceTest, putsTextOfSeveralSizesOnOneBaselineAndAdvancesByTheTallest) {
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("small "));
    surface.setFontSize(20);
    // Read while size 20 is set; after the return to size 10 it would give the smaller height.
    const double tall = lineHeight();
    ASSERT_TRUE(surface.WriteText("TALL"));
    surface.setFontSize(10);
    ASSERT_TRUE(surface.WriteText(" small\n"));
    const auto runs = runsOf(surface.document().page(1));
    ASSERT_EQ(runs.size(), 3u);
    // The first run was written before the taller text was known. Alone it would sit at about 720
    // + 166.5, so it must end up lower once "TALL" joins its line.
    EXPECT_FLOAT_EQ(runs[0]->Baseline, runs[1]->Baseline);
    EXPECT_FLOAT_EQ(runs[2]->Baseline, runs[1]->Baseline);
    // 20 points are 400 twips, so the ascent is about 333 and the shared baseline about 1053.
    EXPECT_FLOAT_EQ(runs[1]->Baseline, 720 + 1705.0 * 400 / 2048);
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 720 + tall);
}

TEST_F(PrintSurfaceTest, dropsControlCharactersAndExpandsTabsToStopsOfEightBlanks) {
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("ab\tc\x01"));
    const Page& page = surface.document().page(1);
    const auto runs = runsOf(page);
    ASSERT_EQ(runs.size(), 1u);
    // "ab" fills two places, so the tab becomes six blanks to reach the stop at eight; the control
    // character leaves nothing behind.
    EXPECT_EQ(page.text(*runs[0]), "ab      c");
    // Measuring expands tabs in the same way as writing, here to seven blanks after "a".
    EXPECT_DOUBLE_EQ(surface.TextWidth("a\tb"), surface.TextWidth("a       b"));
    // Stops count from the left edge of the line, whatever was written before.
    ASSERT_TRUE(surface.WriteText("\nabc"));
    ASSERT_TRUE(surface.WriteText("\tz"));
    // The tab follows three characters from an earlier call and so becomes five blanks. The text
    // of both calls is read from one run.
    EXPECT_EQ(page.text(*runsOf(page).back()), "abc     z");
}

TEST_F(PrintSurfaceTest, raisesPageAndColumnEventsInOrder) {
    RecordingEvents events(surface);
    surface.setColumns(2);
    ASSERT_TRUE(surface.StartDoc());
    EXPECT_EQ(events.log, (Log{"NewPage 1", "NewColumn 1"}));
    events.log.clear();
    ASSERT_TRUE(surface.NewColumn());
    EXPECT_EQ(events.log, (Log{"NewColumn 2"}));
    events.log.clear();
    ASSERT_TRUE(surface.NewColumn());
    // From the last column NewColumn goes on to a new page, and the old page gets its footer
    // before the new one is announced.
    EXPECT_EQ(events.log, (Log{"AfterFooter 1", "NewPage 2", "NewColumn 1"}));
    events.log.clear();
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());
    // NewPage skips the unused second column without an event for it. EndDoc raises AfterFooter
    // for the last page, which no NewPage has finished.
    EXPECT_EQ(events.log, (Log{"AfterFooter 2", "NewPage 3", "NewColumn 1", "AfterFooter 3"}));
    EXPECT_EQ(surface.DocumentState(), DocState::Closed);
    EXPECT_EQ(surface.PageCount(), 3);
}

TEST_F(PrintSurfaceTest, startsTheNextColumnThenTheNextPageForTextBelowTheArea) {
    RecordingEvents events(surface);
    surface.setColumns(2);
    ASSERT_TRUE(surface.StartDoc());
    // The cast drops the fraction, because a line that fits only in part belongs in the next
    // column.
    const int linesPerColumn = static_cast<int>((15120 - 720) / lineHeight());
    // The lines fill both columns of page 1, and the one extra line has to open page 2.
    for (int i = 0; i < 2 * linesPerColumn + 1; ++i)
        ASSERT_TRUE(surface.WriteText("Line " + std::to_string(i) + "\n"));
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(events.log, (Log{"NewPage 1", "NewColumn 1", "NewColumn 2", "AfterFooter 1",
                               "NewPage 2", "NewColumn 1"}));
    const auto first = runsOf(surface.document().page(1));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * linesPerColumn));
    // The run at this index is the first of the second column, so it starts at 6300 and shares its
    // baseline with the first line of column one.
    EXPECT_EQ(first[linesPerColumn]->X, 720 + 5220 + 360);
    EXPECT_FLOAT_EQ(first[linesPerColumn]->Baseline, first[0]->Baseline);
    // The descent, 615 of 2048 units or about 60 twips, is added so that the bottom of the letters
    // is tested and not just the baseline. The 0.01 allows for float rounding.
    for (const TextRun* run : first)
        EXPECT_LE(run->Baseline + 615.0 * 200 / 2048, 15120 + 0.01);
    const auto second = runsOf(surface.document().page(2));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(surface.document().page(2).text(*second[0]),
              "Line " + std::to_string(2 * linesPerColumn));
    EXPECT_FLOAT_EQ(second[0]->Baseline, first[0]->Baseline);
}

TEST_F(PrintSurfaceTest, keepsTheFontOfTextMovedByAPageBreakWhateverThePageEventSets) {
    RecordingEvents events(surface);
    // Runs for page 1 as well, which is why Courier New is set again after StartDoc.
    events.onNewPage = [&] { surface.setFontName("Arial"); };
    ASSERT_TRUE(surface.StartDoc());
    surface.setFontName("Courier New");
    // Only 20 twips remain above the bottom at 15120, so the next text cannot fit. The break
    // happens on writing, in the middle of WriteText, where the event changes the font.
    surface.setCurrentY(15100);
    ASSERT_TRUE(surface.WriteText("moved"));
    ASSERT_EQ(surface.PageCount(), 2);
    const auto runs = runsOf(surface.document().page(2));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(surface.document().fonts().description(runs[0]->Font).Name, "Courier New");
    // The font set by the event must not outlast the break either, or text written next would
    // change its look.
    EXPECT_EQ(surface.FontName(), "Courier New");
}

// Each event asks for another page or column. If the surface obeyed, every request would raise
// further events and the calls would never end.
TEST_F(PrintSurfaceTest, ignoresPagesAndColumnsAskedForByItsOwnEvents) {
    struct Greedy : RecordingEvents {
        using RecordingEvents::RecordingEvents;
        PrintSurface* target = nullptr;
        void NewPage() override { target->NewPage(); }
        void NewColumn() override { target->NewColumn(); }
        void AfterFooter() override {
            RecordingEvents::AfterFooter();
            target->NewPage();
        }
    };
    Greedy events(surface);
    // Must be set before StartDoc, whose first events already go through this pointer.
    events.target = &surface;
    surface.setColumns(2);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(surface.PageCount(), 2);
    // The overrides of NewPage and NewColumn do not log, so only the footer events of the two real
    // pages appear.
    EXPECT_EQ(events.log, (Log{"AfterFooter 1", "AfterFooter 2"}));
}

namespace {

// Horizontal and Vertical are the numbers of lines expected on each page.
struct BorderCase {
    const char* Name;
    BorderStyle Style;
    int Horizontal;
    int Vertical;
};

class PageBorders : public PrintSurfaceTest, public ::testing::WithParamInterface<BorderCase> {};

} // namespace

TEST_P(PageBorders, drawTheirLinesJustOutsideThePrintableAreaOfEveryPage) {
    const BorderCase& c = GetParam();
    // Three columns have two gaps, so column lines can be told from the two sides of a box by
    // their number.
    surface.setColumns(3);
    surface.setPageBorder(c.Style);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());
    // Page 1 is finished by NewPage and page 2 by EndDoc; both ways must draw the border.
    for (int number = 1; number <= 2; ++number) {
        int horizontal = 0;
        int vertical = 0;
        for (const LineItem& line : linesOf(surface.document().page(number))) {
            if (line.Y1 == line.Y2) {
                ++horizontal;
                // Lines stand 60 twips outside the area: 720 - 60 = 660 at the top and left, 11520
                // + 60 = 11580 at the right, 15120 + 60 = 15180 at the bottom.
                EXPECT_TRUE(line.Y1 == 720 - 60 || line.Y1 == 15120 + 60) << line.Y1;
                EXPECT_EQ(line.X1, 660);
                EXPECT_EQ(line.X2, 11580);
            } else {
                ++vertical;
                // Lines between columns are checked here as well, so they reach as far as the
                // sides of the box.
                EXPECT_EQ(line.Y1, 660);
                EXPECT_EQ(line.Y2, 15180);
            }
        }
        EXPECT_EQ(horizontal, c.Horizontal);
        EXPECT_EQ(vertical, c.Vertical);
    }
}

// Columns draws just the two gap lines, and All adds the box to them: two horizontal, and 2 + 2 =
// 4 vertical.
INSTANTIATE_TEST_SUITE_P(
    Styles, PageBorders,
    ::testing::Values(BorderCase{"none", BorderStyle::None, 0, 0},
                      BorderCase{"bottom", BorderStyle::Bottom, 1, 0},
                      BorderCase{"top", BorderStyle::Top, 1, 0},
                      BorderCase{"topAndBottom", BorderStyle::TopAndBottom, 2, 0},
                      BorderCase{"box", BorderStyle::Box, 2, 2},
                      BorderCase{"columns", BorderStyle::Columns, 0, 2},
                      BorderCase{"columnsTopAndBottom", BorderStyle::ColumnsTopAndBottom, 2, 2},
                      BorderCase{"all", BorderStyle::All, 2, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrintSurfaceTest, drawsColumnLinesInTheMiddleOfTheGaps) {
    surface.setColumns(2);
    surface.setPageBorder(BorderStyle::Columns);
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.EndDoc());
    const auto lines = linesOf(surface.document().page(1));
    ASSERT_EQ(lines.size(), 1u);
    // Half of the 360 gap is 180, which puts the line at 6120.
    EXPECT_EQ(lines[0].X1, 720 + 5220 + 180);
}

TEST_F(PrintSurfaceTest, laysTheHeaderAndFooterPartsAtLeftCentreAndRightWithThePageNumber) {
    RecordingEvents events(surface);
    FontSettings headerFont;
    headerFont.Name = "Times New Roman";
    headerFont.Size = 8;
    headerFont.Bold = true;
    headerFont.Color = 0x000080; // maroon
    surface.setHeaderFont(headerFont);
    events.onNewPage = [&] {
        // Bars divide the text into left, centre and right parts; here the centre is a blank and
        // the right is empty.
        surface.setHeader("Module1| |");
        surface.setFooter(" |Page %d|31 December 1999");
    };
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.EndDoc());

    // The second page is read so that a page number stuck at 1 would be noticed.
    const Page& page = surface.document().page(2);
    const auto header = runsOf(page, RunRole::Header);
    ASSERT_EQ(header.size(), 1u) << "blank parts print nothing";
    EXPECT_EQ(page.text(*header[0]), "Module1");
    EXPECT_EQ(header[0]->X, 720);
    // The colour value keeps red in its lowest byte, so 0x000080 becomes red 128 with no green or
    // blue.
    EXPECT_EQ(header[0]->Color, qRgb(128, 0, 0));
    const FontDescription& description = surface.document().fonts().description(header[0]->Font);
    EXPECT_EQ(description.Name, "Times New Roman");
    EXPECT_TRUE(description.Bold);
    // 8 points are 160 twips, so ascent and descent together make about 177. The header is centred
    // in the top margin: (720 - 177) / 2 plus an ascent of about 143 gives a baseline near 414.
    const double height = (1825.0 + 443) * 160 / 2048;
    EXPECT_FLOAT_EQ(header[0]->Baseline, (720 - height) / 2 + 1825.0 * 160 / 2048);

    const auto footer = runsOf(page, RunRole::Footer);
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_EQ(page.text(*footer[0]), "Page 2");
    EXPECT_FLOAT_EQ(footer[0]->X + footer[0]->Width / 2, 12240 / 2.0);
    EXPECT_EQ(page.text(*footer[1]), "31 December 1999");
    EXPECT_FLOAT_EQ(footer[1]->X + footer[1]->Width, 11520);
    // The footer is centred in the bottom margin in the same way, with the same font size as the
    // header. Its top lies half of margin plus height above the sheet's lower edge.
    EXPECT_FLOAT_EQ(footer[1]->Baseline, 15840 - (720 + height) / 2 + 1825.0 * 160 / 2048);

    const auto firstFooter = runsOf(surface.document().page(1), RunRole::Footer);
    ASSERT_EQ(firstFooter.size(), 2u);
    // Page 1 keeps its own number after later pages have been made.
    EXPECT_EQ(surface.document().page(1).text(*firstFooter[0]), "Page 1");
}

TEST_F(PrintSurfaceTest, putsAHeaderWithoutBarsAtTheLeftAndDrawsNoneWhenEmpty) {
    surface.setHeader("Procedure Index");
    ASSERT_TRUE(surface.StartDoc());
    // The text is emptied after page 1 has begun, yet page 1 shows no header: it is drawn when a
    // page is finished, with the text set at that moment. For the same reason the text set again
    // after NewPage still appears on page 2.
    surface.setHeader("");
    ASSERT_TRUE(surface.NewPage());
    surface.setHeader("Procedure Index");
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_TRUE(runsOf(surface.document().page(1), RunRole::Header).empty());
    const auto header = runsOf(surface.document().page(2), RunRole::Header);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0]->X, 720);
}

TEST_F(PrintSurfaceTest, keepsRawExportTextInDocumentOrderWithoutDrawingIt) {
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteRaw("{\\rtf first}"));
    ASSERT_TRUE(surface.WriteText("code\n"));
    ASSERT_TRUE(surface.NewPage());
    ASSERT_TRUE(surface.WriteRaw("second"));
    ASSERT_TRUE(surface.EndDoc());
    std::vector<std::string> chunks;
    // Pages are walked in order and the items of each page in order, so the list shows whether raw
    // text kept its place in the document.
    for (const Page& page : surface.document().pages())
        for (const PageItem& item : page.items())
            if (const auto* raw = std::get_if<RawChunk>(&item))
                chunks.emplace_back(page.text(*raw));
    EXPECT_EQ(chunks, (std::vector<std::string>{"{\\rtf first}", "second"}));
    // Only "code" counts as a text run; the raw chunk on the same page is an item of another kind.
    EXPECT_EQ(runsOf(surface.document().page(1)).size(), 1u);
}

TEST_F(PrintSurfaceTest, keepsThePagesAfterEndDocUntilTheNextDocument) {
    RecordingEvents events(surface);
    EXPECT_FALSE(surface.WriteText("too early"));
    EXPECT_EQ(events.log, (Log{"Error 10"}));
    ASSERT_TRUE(surface.StartDoc());
    // A second start while a document is open is refused and leaves the open one usable, as the
    // next write shows.
    EXPECT_FALSE(surface.StartDoc());
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::DocumentBusy);
    ASSERT_TRUE(surface.WriteText("kept\n"));
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_FALSE(surface.WriteText("too late"));
    // Holding this pointer shares ownership. StartDoc below must therefore begin a new document
    // instead of emptying this one.
    const auto kept = surface.sharedDocument();
    EXPECT_EQ(kept->pageCount(), 1);

    ASSERT_TRUE(surface.StartDoc());
    EXPECT_EQ(surface.PageCount(), 1);
    EXPECT_TRUE(runsOf(surface.document().page(1)).empty());
    EXPECT_EQ(runsOf(kept->page(1)).size(), 1u) << "a preview holding the old document keeps it";
    surface.KillDoc();
    EXPECT_EQ(surface.PageCount(), 0);
    EXPECT_EQ(surface.DocumentState(), DocState::Empty);
}

TEST_F(PrintSurfaceTest, refusesDevicesTheCatalogDoesNotKnow) {
    RecordingEvents events(surface);
    // An empty name stands for the default printer and is accepted without a look-up, so only the
    // second call raises an event.
    EXPECT_TRUE(surface.setDevice(""));
    EXPECT_FALSE(surface.setDevice("No Such Printer"));
    EXPECT_EQ(surface.Device(), "");
    EXPECT_EQ(events.log, (Log{"Error 3"}));
    EXPECT_TRUE(surface.offersPaperSize(9)) << "with no printer nothing is refused";
}

TEST_F(PrintSurfaceTest, clampsZoomAndPreviewPage) {
    surface.setZoomMin(25);
    surface.setZoomMax(400);
    surface.setZoom(1000);
    EXPECT_EQ(surface.Zoom(), 400);
    // Lowering the maximum pulls the current zoom down with it, from 400 to 100.
    surface.setZoomMax(100);
    EXPECT_EQ(surface.Zoom(), 100);
    ASSERT_TRUE(surface.StartDoc());
    surface.NewPage();
    // The document has two pages, so 7 becomes 2 and, below, 0 becomes 1.
    surface.setPreviewPage(7);
    EXPECT_EQ(surface.PreviewPage(), 2);
    surface.setPreviewPage(0);
    EXPECT_EQ(surface.PreviewPage(), 1);
}

TEST_F(PrintSurfaceTest, splitsVeryLongTextIntoRunsWithoutCuttingACharacter) {
    ASSERT_TRUE(surface.StartDoc());
    // The single byte in front puts every two-byte character at an odd offset, so a cut at an even
    // offset would split one.
    std::string text = "x";
    for (int i = 0; i < 40000; ++i)
        text += "\xC3\xA9"; // é
    ASSERT_TRUE(surface.WriteText(text));
    const Page& page = surface.document().page(1);
    const auto runs = runsOf(page);
    // The text is 1 + 2 * 40000 = 80001 bytes long, more than one run takes.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(std::string(page.text(*runs[0])) + std::string(page.text(*runs[1])), text);
    // The second run must continue exactly where the first ends, so the split cannot be seen on
    // the page.
    EXPECT_FLOAT_EQ(runs[1]->X, runs[0]->X + runs[0]->Width);
    // The position is compared with a small tolerance, since a width added up in parts may round
    // differently from one measured whole.
    EXPECT_NEAR(surface.CurrentX(), 720 + surface.TextWidth(text), 0.01);
}
