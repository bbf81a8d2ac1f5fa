#include "composition/basCodeLine.h"

#include "CompositionTestSupport.h"
#include "composition/CompositionState.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "platform/EventPump.h"
#include "surface/Colors.h"
#include "tests/support/PictureFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace quillon;
using namespace quillon::composition;
using quillon::testing::CompositionTest;
using quillon::testing::TemporaryFolder;
using quillon::testing::writePicture;

namespace {

options::clsOptions& opts() {
    return options::sharedOptions();
}

QRgb rgb(int red, int green, int blue) {
    return surface::toRgb(surface::windowsRgb(red, green, blue));
}

constexpr double Tolerance = 0.5;

struct NumberCase {
    const char* Name;
    int Step;
    bool Connections;
    int Counter;
    const char* Expected;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.Name;
}

class LineNumberTest : public CompositionTest, public ::testing::WithParamInterface<NumberCase> {};

} // namespace

TEST_P(LineNumberTest, writesTheCounterInFiveDigitsOnEveryStepthLine) {
    const NumberCase& c = GetParam();
    opts().LineNumberStep = static_cast<std::int16_t>(c.Step);
    opts().PrintConnections = c.Connections;
    startJob();
    host::runState().LineCounter = c.Counter;
    PrintLineNumber();
    FinishLine("|");
    EXPECT_EQ(bodyLines(1).at(0), std::string(c.Expected) + "|");
    EXPECT_EQ(host::runState().LineCounter, c.Counter + 1);
    ApplyStyle("Line Number");
    EXPECT_EQ(compositionState().LineNumberWidth, std::lround(surface.TextWidth("9999999")));
    EXPECT_EQ(opts().LineNumberStep, c.Step == 0 ? 1 : c.Step);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LineNumberTest,
    ::testing::Values(NumberCase{"everyLine", 1, true, 7, "00007   "},
                      NumberCase{"withoutConnections", 1, false, 7, "00007 "},
                      NumberCase{"stepFiveHidesLineFour", 5, true, 4, "        "},
                      NumberCase{"stepFiveShowsLineTen", 5, true, 10, "00010   "},
                      NumberCase{"stepZeroCountsAsOne", 0, true, 3, "00003   "},
                      NumberCase{"sixDigitCounter", 1, false, 123456, "123456 "},
                      NumberCase{"zeroCounter", 1, true, 0, "00000   "},
                      NumberCase{"negativeCounter", 1, false, -42, "-00042 "},
                      NumberCase{"negativeCounterOnAStep", 5, true, -10, "-00010   "},
                      NumberCase{"largestCounter", 1, false, 2147483646, "2147483646 "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CompositionTest, numbersAnEmptySourceLineAndLeavesItsOutputLineEmpty) {
    opts().LineNumberStep = 5;
    startJob();
    printLines({"", "Dim a As Long", "", "", "x = 1"});
    const auto body = bodyLines(1);
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[0], "         ");
    EXPECT_EQ(body[1], "        Dim a As Long ");
    EXPECT_EQ(body[4], "00005   x = 1 ");
}

TEST_F(CompositionTest, aLinePrintedByTheEventPumpLeavesTheWaitingLineWhole) {
    startJob();
    int pumped = 0;
    platform::setEventPump(
        [&] {
            if (++pumped == 3)
                PrintCodeLine("If nested = 2 Then Stop", false, "If nested = 2 Then Stop");
        },
        std::chrono::milliseconds(0));
    PrintCodeLine("outer = \"a: b\" & c ' note", false, "outer = \"a: b\" & c ' note");
    platform::setEventPump(nullptr);
    ASSERT_GT(pumped, 3);
    const std::vector<std::string> body = bodyLines(1);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], "00001   00002   If nested = 2 Then Stop ");
    EXPECT_EQ(body[1], "outer = \"a: b\" & c    ' note ");
}

TEST_F(CompositionTest, withoutLineNumbersReservesNoWidth) {
    opts().PrintLineNumbers = false;
    startJob();
    printLines({"x = 1"});
    EXPECT_EQ(compositionState().LineNumberWidth, 0);
    EXPECT_EQ(bodyLines(1).at(0), "x = 1 ");
    EXPECT_EQ(host::runState().LineCounter, 1);
}

TEST_F(CompositionTest, printsEachTokenInTheFontOfItsClass) {
    opts().IndentSourceCode = false;
    startJob();
    printLines({"If n > 10 Then s = \"a\" ' note", "Rem old code", "Print #1, obj.Print",
                "   .Print x!Print"});
    const struct {
        const char* Text;
        QRgb Color;
        bool Italic;
    } expected[] = {
        {"If", rgb(255, 0, 0), false},
        {"n >", rgb(0, 0, 128), false},
        {"10", rgb(0, 128, 128), false},
        {"\"a\"", rgb(0, 0, 255), false},
        {"' note", rgb(0, 128, 0), true},
        {"Rem old code", rgb(0, 128, 0), true},
        {"Print", rgb(255, 0, 0), false},
        {"#", rgb(0, 0, 128), false},
        {".Print x!Print", rgb(0, 0, 128), false},
    };
    for (const auto& e : expected) {
        const surface::TextRun* run = runOf(1, e.Text);
        ASSERT_NE(run, nullptr) << e.Text << " in\n" << page(1).bodyText();
        EXPECT_EQ(run->Color, e.Color) << e.Text;
        EXPECT_EQ(fontOf(*run).Italic, e.Italic) << e.Text;
        EXPECT_EQ(fontOf(*run).Name, "Courier New") << e.Text;
    }
    // "obj.Print" after the keyword: one identifier, whatever its last word.
    bool found = false;
    for (const surface::TextRun* run : runs(1))
        if (textOf(1, *run).find("obj.Print") != std::string::npos) {
            found = true;
            EXPECT_EQ(run->Color, rgb(0, 0, 128));
        }
    EXPECT_TRUE(found);
}

TEST_F(CompositionTest, aCommentEndingInAContinuationGoesOnOverTheNextLines) {
    opts().IndentSourceCode = false;
    startJob();
    printLines({"x = 1 ' first _", "  If it Then _", "Dim y", "Dim z"});
    const QRgb comment = rgb(0, 128, 0);
    for (const char* text : {"' first _", "If it Then _", "Dim y"}) {
        const surface::TextRun* run = runOf(1, text);
        ASSERT_NE(run, nullptr) << text << " in\n" << page(1).bodyText();
        EXPECT_EQ(run->Color, comment) << text;
        EXPECT_TRUE(fontOf(*run).Italic) << text;
    }
    // The line after the comment is code again.
    const surface::TextRun* keyword = runOf(1, "Dim");
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->Color, rgb(255, 0, 0));
}

TEST_F(CompositionTest, wrapsAStringBetweenWordsWithTheMarkAndTheLinesIndent) {
    opts().IndentSourceCode = false;
    opts().PrintConnections = false;
    startJob();
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    words.pop_back();
    printLines({"    s = \"" + words + "\""});

    const auto body = bodyLines(1);
    ASSERT_GE(body.size(), 2u);
    const surface::TextRun* mark = runOf(1, "\u00BB");
    ASSERT_NE(mark, nullptr) << page(1).bodyText();
    EXPECT_EQ(fontOf(*mark).Name, "Times New Roman");
    EXPECT_EQ(fontOf(*mark).Size, 8);
    EXPECT_EQ(mark->Color, rgb(0, 0, 0));

    ApplyStyle("String Text");
    const double markWidth = surface.TextWidth("\u00BB");
    const double lineNumbers = compositionState().LineNumberWidth;
    EXPECT_NEAR(mark->X, surface.AreaLeft() + lineNumbers - 2 * markWidth, Tolerance);
    // The wrapped part starts after the mark, six blanks (four leading plus two) and a mark's
    // width, with a whole word.
    const auto all = runs(1);
    const auto at = std::find(all.begin(), all.end(), mark);
    ASSERT_NE(at + 1, all.end());
    const surface::TextRun& rest = **(at + 1);
    EXPECT_NEAR(rest.X, mark->X + mark->Width + surface.TextWidth("      ") + markWidth, Tolerance);
    EXPECT_EQ(textOf(1, rest).rfind("word", 0), 0u) << textOf(1, rest);
    // The first line ends with a whole word and its blank, inside the printable area.
    EXPECT_EQ(body[0].back(), ' ');
    for (const surface::TextRun* run : all)
        EXPECT_LE(run->X + run->Width, surface.AreaRight() + Tolerance);
}

TEST_F(CompositionTest, breaksAWordWiderThanALineBetweenCharactersWithinTheArea) {
    opts().IndentSourceCode = false;
    startJob();
    const std::string word(300, 'x');
    const std::string deep(60, ' ');
    printLines({"s = \"" + word + "\"", deep + "t = \"" + std::string(70, 'y') + "\""});
    std::string printed;
    for (const surface::TextRun* run : runs(1)) {
        EXPECT_LE(run->X + run->Width, surface.AreaRight() + Tolerance) << textOf(1, *run);
        printed += textOf(1, *run);
    }
    EXPECT_EQ(std::count(printed.begin(), printed.end(), 'x'), 300);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), 'y'), 70);
    EXPECT_GE(bodyLines(1).size(), 5u);
}

// However deep the nesting, a line keeps a third of the code area for its code: deeper levels print
// at that column, and their blocks are still joined.
TEST_F(CompositionTest, deepNestingStopsAtTwoThirdsOfTheCodeAreaAndItsBlocksAreStillJoined) {
    opts().IndentSourceCode = true;
    opts().PrintConnections = true;
    startJob();
    std::vector<std::string> lines{"Sub S()"};
    lines.insert(lines.end(), 60, "If a Then");
    lines.push_back("x = 1");
    lines.insert(lines.end(), 60, "End If");
    lines.push_back("End Sub");
    printLines(lines);

    const surface::TextRun* sub = runOf(1, "Sub");
    ASSERT_NE(sub, nullptr);
    surface.RefreshArea();
    const double cap = sub->X + (surface.AreaRight() - surface.AreaLeft() -
                                 compositionState().LineNumberDigitsWidth) *
                                    2 / 3;
    const surface::TextRun* deepest = nullptr;
    int deepestPage = 0;
    for (int number = 1; number <= surface.PageCount(); ++number) {
        // The first word of each line follows the run of its leading blanks.
        std::string before;
        for (const surface::TextRun* run : runs(number)) {
            EXPECT_LE(run->X + run->Width, surface.AreaRight() + Tolerance) << textOf(number, *run);
            const std::string text = textOf(number, *run);
            if (before.size() > 1 && before.find_first_not_of(' ') == std::string::npos) {
                EXPECT_LE(run->X, cap + Tolerance) << text;
            }
            before = text;
        }
        if (const surface::TextRun* x = runOf(number, "x ="); x && !deepest) {
            deepest = x;
            deepestPage = number;
        }
    }
    ASSERT_NE(deepest, nullptr);
    // Its leading blanks share the identifier's run.
    ApplyStyle("Identifier Text");
    const std::string text = textOf(deepestPage, *deepest);
    const double deepestX = deepest->X + surface.TextWidth(text.substr(0, text.find('x')));
    EXPECT_LE(deepestX, cap + Tolerance);
    EXPECT_GT(deepestX, cap - surface.TextWidth("  ")) << "the deepest line sits at the cap";
    EXPECT_LE(surface.PageCount(), 4);
    int joining = 0;
    for (const surface::LineItem& line : this->lines(deepestPage))
        joining += line.X1 == line.X2 && line.X1 < deepestX && line.X1 > deepestX - 300;
    EXPECT_GE(joining, 1) << "the blocks at the cap's column are joined by a line";
}

TEST_F(CompositionTest, aSourceLinesOwnDeepIndentStopsAtTwoThirdsOfTheCodeArea) {
    opts().IndentSourceCode = false;
    startJob();
    printLines({"x = 1", std::string(5000, ' ') + "y = 2"});
    const auto body = bodyLines(1);
    ASSERT_EQ(body.size(), 2u) << "the line is not wrapped";
    EXPECT_EQ(body[1].find("y = 2") - body[0].find("x = 1"),
              static_cast<std::size_t>(compositionState().IndentCap));
    surface.RefreshArea();
    ApplyStyle("Identifier Text");
    EXPECT_LE(compositionState().IndentCap * surface.TextWidth(" "),
              (surface.AreaRight() - surface.AreaLeft()) * 2 / 3);
}

TEST_F(CompositionTest, aPageBreakCommentBreaksWithBlanksInsideItsMarker) {
    startJob();
    printLines({"x = 1", "' < PageBreak >", "y = 2"});
    ASSERT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(bodyLines(1).size(), 2u) << page(1).bodyText();
    const auto second = bodyLines(2);
    ASSERT_GE(second.size(), 2u);
    // The comment goes on the new page after a line number of its own.
    EXPECT_EQ(second[0], "00003   ' < PageBreak > ");
    EXPECT_EQ(second[1], "00004   y = 2 ");
}

TEST_F(CompositionTest, aColumnBreakCommentBreaksOnlyAsWrittenAndOnlyInColumns) {
    opts().Columns = 2;
    ASSERT_TRUE(InitialisePrinter(surface));
    startJob();
    printLines({"x = 1", "'< ColumnBreak>", "y = 2"});
    EXPECT_EQ(surface.CurrentColumn(), 1);
    printLines({"'<NewColumn>", "z = 3"});
    EXPECT_EQ(surface.CurrentColumn(), 2);
    const surface::TextRun* z = runOf(1, "z =");
    ASSERT_NE(z, nullptr);
    EXPECT_GE(z->X, surface.AreaLeft() - Tolerance);
    EXPECT_EQ(surface.PageCount(), 1);

    ASSERT_TRUE(surface.EndDoc());
    opts().Columns = 1;
    ASSERT_TRUE(InitialisePrinter(surface));
    startJob();
    printLines({"x = 1", "'<ColumnBreak>", "y = 2"});
    EXPECT_EQ(surface.PageCount(), 1);
    EXPECT_EQ(bodyLines(1).at(1), "00002   '<ColumnBreak> ");
}

TEST_F(CompositionTest, twoNewPagesInARowMakeOneBreak) {
    startJob();
    printLines({"x = 1"});
    NewPage();
    NewPage();
    printLines({"y = 2"});
    EXPECT_EQ(surface.PageCount(), 2);
    EXPECT_EQ(bodyLines(2).at(0), "00002   y = 2 ");
}

TEST_F(CompositionTest, anImageTagDrawsThePictureBelowItsLineAndTheTextContinuesBelow) {
    TemporaryFolder folder;
    const std::string file = writePicture(folder, "logo.png", 40, 20, 0xFF0000);
    startJob();
    const double lineTop = surface.CurrentY();
    printLines({"' <Img SRC=\"" + file + "\">", "x = 1"});
    const auto drawn = pictures(1);
    ASSERT_EQ(drawn.size(), 1u);
    ApplyStyle("Line Number");
    const double left = surface.AreaLeft() + surface.TextWidth("9999999");
    // Centred (bmAlignment 1) between the code's left edge and the right edge.
    EXPECT_NEAR(drawn[0].X, left + (surface.AreaRight() - left - 600) / 2, Tolerance);
    EXPECT_EQ(drawn[0].Width, 600);
    EXPECT_GT(drawn[0].Y, lineTop);
    const surface::TextRun* next = runOf(1, "x =");
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->Baseline, drawn[0].Y + drawn[0].Height);
    ASSERT_EQ(host::runState().TocEntries.size(), 1u);
    EXPECT_EQ(host::runState().TocEntries[0], "LedgerProject\tmodLedger\tlogo.png\tImage\t1");
}

TEST_F(CompositionTest, anImageTagFindsThePictureBesideTheProjectsDocument) {
    TemporaryFolder folder;
    writePicture(folder, "chart.png", 10, 10, 0x00FF00);
    auto beside = vbe->addProject({"Other", "", (folder.path() / "Book.xls").string()});
    vbe->setActiveVBProject(beside);
    startJob();
    printLines({"' see <Img SRC=chart.png> here", "' <Img SRC=missing.png>"});
    EXPECT_EQ(pictures(1).size(), 1u);
}

TEST_F(CompositionTest, anImageTagGoesIntoAnRtfExportAsRtf) {
    TemporaryFolder folder;
    const std::string file = writePicture(folder, "logo.png", 4, 2, 0x0000FF);
    opts().ExportFormat = 4;
    opts().bmAlignment = 2;
    host::runState().ExportFileName = (folder.path() / "out.rtf").string();
    startJob();
    surface.setIndentLeft(180);
    printLines({"' <Img SRC=" + file + ">"});
    EXPECT_TRUE(pictures(1).empty());
    std::string raw;
    for (const surface::PageItem& item : page(1).items())
        if (const auto* chunk = std::get_if<surface::RawChunk>(&item))
            raw += page(1).text(*chunk);
    EXPECT_NE(raw.find("\\li180\\qr{\\pict\\pngblip\\picw4\\pich2\\picwgoal60\\pichgoal30"),
              std::string::npos)
        << raw;
    EXPECT_NE(raw.find("89504e47"), std::string::npos); // the PNG signature, in hexadecimal
}

TEST_F(CompositionTest, getNextTokenRemembersTheTokenBeforeAndEndsWithACarriageReturn) {
    const std::vector<std::string_view> tokens = {"obj", ".", "Print"};
    int index = -1;
    EXPECT_EQ(GetNextToken(tokens, index), "obj");
    EXPECT_EQ(compositionState().PreviousToken, "");
    GetNextToken(tokens, index);
    EXPECT_EQ(GetNextToken(tokens, index), "Print");
    EXPECT_EQ(compositionState().PreviousToken, ".");
    EXPECT_EQ(GetNextToken(tokens, index), "\r");
}

TEST_F(CompositionTest, cancellingStopsPrintingLines) {
    startJob();
    host::runState().CancelRequested = true;
    printLines({"x = 1"});
    EXPECT_TRUE(runs(1).empty());
}
