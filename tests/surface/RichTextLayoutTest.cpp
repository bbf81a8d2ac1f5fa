/*
 * Feeds RTF to an open print surface and checks the pages that come out: where runs and line feeds
 * land, which fonts and colours they carry, and when a new page starts. The tests read the result
 * back from the surface's document, as page items or as lines of body text. Positions are compared
 * with the surface's own printable area, so tab stops and indents are added to its edges. A
 * document has to be started before setTextRTF is called; the last test checks the failure without
 * one.
 */
#include "surface/Colors.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace quillon::surface;
using namespace quillon::surface::testing;
using quillon::testing::readFixture;

namespace {

// The search goes run by run, so the text must lie within a single run, and the first match wins.
// On a miss the test is marked as failed and a static empty run is returned, which lets callers
// dereference the result without a check.
const TextRun* runHolding(const Page& page, std::string_view text) {
    for (const TextRun* run : runsOf(page))
        if (page.text(*run).find(text) != std::string_view::npos)
            return run;
    ADD_FAILURE() << "no run holds '" << text << "'";
    static const TextRun none;
    return &none;
}

// A newline at the very end adds no extra entry: a body of "a\nb\n" gives two lines, a and b.
std::vector<std::string> linesOfText(const Page& page) {
    std::vector<std::string> lines;
    std::stringstream body(page.bodyText());
    for (std::string line; std::getline(body, line);)
        lines.push_back(line);
    return lines;
}

// A surface with half-inch margins on letter paper, document open.
struct OpenSurface {
    OpenSurface() {
        setUpLetter(surface);
        // ASSERT_TRUE needs a function returning void and cannot stand in a constructor, so a
        // failed start is recorded and the test runs on.
        EXPECT_TRUE(surface.StartDoc());
    }
    // RTF tab stops are measured from here, not from the edge of the paper.
    double base() const { return surface.AreaLeft(); }

    PrintSurface surface;
};

// The controls follow \pard directly, so they must bring their own backslash, as in \qj. The text
// goes in unescaped, and \fs20 sets it at ten points.
std::string paragraph(const std::string& controls, const std::string& text) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard" + controls + "\\f0\\fs20 " + text +
           "\\par}";
}

// words(3) gives "word0 word1 word2". The numbers make a lost, repeated or swapped word show up
// when the lines are joined again.
std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " word" : "word") + std::to_string(i);
    return text;
}

} // namespace

TEST(RichTextLayout, coverSheetKeepsAlignmentTabStopsFontsAndPageBreak) {
    OpenSurface open;
    PrintSurface& surface = open.surface;
    ASSERT_TRUE(surface.setTextRTF(readFixture("rtf/cover-sheet.rtf")))
        << surface.ErrorDescription();
    ASSERT_EQ(surface.PageCount(), 2);
    const Page& first = surface.document().page(1);
    // The fixture's tabs read as single spaces here; their real effect is checked through the run
    // positions below.
    EXPECT_EQ(linesOfText(first),
              (std::vector<std::string>{
                  "<Project Name>", "Source code listing – version <Project Version>",
                  "Printed: <Today> Page 1", "Owner: Françoise Müller", "Reviewer: Zbyněk Dvořák",
                  "Team: Команда", "Confidential: for internal review only."}));

    const FontTable& fonts = surface.document().fonts();
    const TextRun* title = runHolding(first, "<Project Name>");
    // Centring is checked by the midpoint of the run, so no text width has to be written into the
    // test.
    EXPECT_NEAR(title->X + title->Width / 2, (surface.AreaLeft() + surface.AreaRight()) / 2, 1);
    EXPECT_EQ(fonts.description(title->Font), (FontDescription{"Arial", 28, true, false, false}));
    // The title's line starts 2880 twips (its space before) below the top margin.
    const auto feeds = [&] {
        std::vector<LineFeed> all;
        for (const PageItem& item : first.items())
            if (const auto* feed = std::get_if<LineFeed>(&item))
                all.push_back(*feed);
        return all;
    }();
    ASSERT_FALSE(feeds.empty());
    EXPECT_NEAR(feeds[0].Top, surface.MarginTop() + 2880, 0.01);

    const TextRun* subtitle = runHolding(first, "Source code listing");
    // The literal is a Windows colour value with red in the lowest byte: red 0x1F, green 0x49,
    // blue 0x7D.
    EXPECT_EQ(subtitle->Color, toRgb(0x7D491F));
    EXPECT_TRUE(fonts.description(subtitle->Font).Italic);

    // A left stop at 2268 and a right stop at 9000 from the printable area's left edge.
    EXPECT_NEAR(runHolding(first, "<Today>")->X, open.base() + 2268, 0.5);
    const TextRun* pageNumber = runHolding(first, "Page 1");
    // Text at a right stop ends at the stop, so its right edge is measured rather than X.
    EXPECT_NEAR(pageNumber->X + pageNumber->Width, open.base() + 9000, 0.5);

    // A font the system lacks is drawn in the stand-in for its family.
    EXPECT_EQ(fonts.description(runHolding(first, "Zbyněk")->Font).Name, "Arial");
    EXPECT_TRUE(fonts.description(runHolding(first, "Confidential")->Font).Underline);
    EXPECT_FALSE(fonts.description(runHolding(first, "internal review")->Font).Underline);

    const Page& second = surface.document().page(2);
    EXPECT_EQ(linesOfText(second), (std::vector<std::string>{"Revision history"}));
    const TextRun* heading = runsOf(second).front();
    EXPECT_TRUE(fonts.description(heading->Font).Bold);
    EXPECT_GT(surface.CurrentY(), surface.MarginTop());
    EXPECT_NEAR(surface.CurrentX(), surface.AreaLeft(), 0.01);
}

TEST(RichTextLayout, wrapsWholeWordsWithinThePrintableWidthAndJustifies) {
    OpenSurface open;
    PrintSurface& surface = open.surface;
    ASSERT_TRUE(surface.setTextRTF(paragraph("\\qj", words(60))));
    const Page& page = surface.document().page(1);
    const std::vector<std::string> lines = linesOfText(page);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    // The space at which a line was broken belongs to neither line, so one is put back between
    // them.
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, words(60)); // no word is cut, none lost

    // Every line but the last reaches the right edge; the last keeps its natural spacing.
    std::vector<double> lineEnds;
    double end = 0;
    for (const PageItem& item : page.items()) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            EXPECT_GE(run->X, surface.AreaLeft() - 0.5);
            EXPECT_LE(run->X + run->Width, surface.AreaRight() + 0.5);
            // Runs come in reading order, so the last value before a line feed is the right edge
            // of that line.
            end = run->X + run->Width;
        } else if (std::holds_alternative<LineFeed>(item)) {
            lineEnds.push_back(end);
        }
    }
    // The last line ends in a line feed too. Equal counts also guarantee that back() below has an
    // element.
    ASSERT_EQ(lineEnds.size(), lines.size());
    for (std::size_t i = 0; i + 1 < lineEnds.size(); ++i)
        EXPECT_NEAR(lineEnds[i], surface.AreaRight(), 0.5) << "line " << i + 1;
    EXPECT_LT(lineEnds.back(), surface.AreaRight() - 100);
}

TEST(RichTextLayout, breaksAWordWiderThanTheLineBetweenCharacters) {
    OpenSurface open;
    PrintSurface& surface = open.surface;
    const std::string longWord(400, 'x');
    ASSERT_TRUE(surface.setTextRTF(paragraph("\\li720\\ri720", "ab " + longWord + " cd")));
    const Page& page = surface.document().page(1);
    const std::vector<std::string> lines = linesOfText(page);
    ASSERT_GE(lines.size(), 3u);
    // The long word starts on a fresh line before it is cut, which leaves ab alone and drops the
    // space after it. The space before cd survives because cd still fits behind the last piece.
    EXPECT_EQ(lines.front(), "ab");
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), " cd");
    std::string all;
    for (const std::string& line : lines)
        all += line;
    EXPECT_EQ(all, "ab" + longWord + " cd");
    for (const TextRun* run : runsOf(page)) {
        EXPECT_GE(run->X, surface.AreaLeft() + 720 - 0.5);
        EXPECT_LE(run->X + run->Width, surface.AreaRight() - 720 + 0.5);
    }
}

TEST(RichTextLayout, continuesOnTheNextPageAndLeavesThePositionBelowTheText) {
    OpenSurface open;
    PrintSurface& surface = open.surface;
    RecordingEvents events(surface);
    ASSERT_TRUE(surface.WriteText("before\n"));
    std::string many = "{\\rtf1\\ansi\\fs20 ";
    for (int i = 1; i <= 80; ++i)
        many += "line " + std::to_string(i) + "\\par ";
    ASSERT_TRUE(surface.setTextRTF(many + "}"));
    EXPECT_EQ(surface.PageCount(), 2);
    // The log is only searched, so other events may stand around this one.
    EXPECT_NE(std::find(events.log.begin(), events.log.end(), "NewPage 2"), events.log.end());
    EXPECT_EQ(linesOfText(surface.document().page(1)).front(), "before");
    EXPECT_EQ(linesOfText(surface.document().page(2)).back(), "line 80");
    for (const Page& page : surface.document().pages())
        for (const TextRun* run : runsOf(page))
            EXPECT_LE(run->Baseline, surface.AreaBottom());

    // Taken before the next write, to show that plain text carries on beneath the RTF instead of
    // over it.
    const double below = surface.CurrentY();
    ASSERT_TRUE(surface.WriteText("after\n"));
    const std::vector<const TextRun*> runs = runsOf(surface.document().page(2));
    EXPECT_EQ(surface.document().page(2).text(*runs.back()), "after");
    EXPECT_GT(runs.back()->Baseline, below);
    // Text naming no font takes the surface's.
    EXPECT_EQ(surface.document().fonts().description(runs.front()->Font).Name, "Courier New");
}

TEST(RichTextLayout, refusesTextThatIsNotRtfWithAnErrorEvent) {
    OpenSurface open;
    PrintSurface& surface = open.surface;
    RecordingEvents events(surface);
    EXPECT_FALSE(surface.setTextRTF("Project: <Project Name>"));
    EXPECT_EQ(events.log, (std::vector<std::string>{"Error 13"}));
    EXPECT_EQ(surface.ErrorCode(), SurfaceError::InvalidArgument);
    EXPECT_NE(surface.ErrorDescription().find("not RTF"), std::string::npos)
        << surface.ErrorDescription();
    // The refusal comes before anything is placed on the page.
    EXPECT_TRUE(surface.document().page(1).items().empty());

    PrintSurface closed;
    // This text is valid RTF, so the document that was not started is the only reason for the
    // error.
    EXPECT_FALSE(closed.setTextRTF("{\\rtf1 text}"));
    EXPECT_EQ(closed.ErrorCode(), SurfaceError::NoDocument);
}
