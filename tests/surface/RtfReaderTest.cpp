/*
 * Runs RTF through the reader and compares the resulting paragraphs, runs and formats with what
 * the text should mean. Tables of small cases cover text, page breaks and damaged input; single
 * tests cover formatting, a complete cover sheet, size and depth limits, files and escaping. Most
 * go through read(), which also requires that parsing reports no error, while tests of refusals
 * call parseRtf or readRtfFile and look at the error. The case tables pass their results to
 * plainText or gather the runs themselves, and expectWellFormed adds the rules that hold for any
 * result.
 */
#include "surface/RtfReader.h"

#include "platform/CodePage.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace quillon::surface;

namespace {

// An empty name gives the fixture folder itself, which RtfFile uses as a path that exists but is
// no readable file.
std::string fixturePath(const std::string& name) {
    return std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/rtf/" + name;
}

RichText read(std::string_view rtf) {
    RtfReadResult result = parseRtf(rtf);
    // EXPECT rather than ASSERT, because the function returns a value. After a failure the text
    // read so far is still returned, and the input is printed with the error.
    EXPECT_TRUE(result.ok()) << describeRtfError(result.Error) << " for " << rtf;
    return std::move(result.Text);
}

// What every reading promises the surface, however damaged the input.
void expectWellFormed(const RichText& text) {
    for (const RichParagraph& paragraph : text.Paragraphs) {
        // Strictly less, so two stops at the same position fail just as stops out of order do.
        // Starting at 1 leaves lists of no or one stop unchecked.
        for (std::size_t i = 1; i < paragraph.TabStops.size(); ++i)
            EXPECT_LT(paragraph.TabStops[i - 1].Position, paragraph.TabStops[i].Position);
        for (const RichRun& run : paragraph.Runs) {
            // Formatting that covers no characters must leave no run behind; an empty paragraph
            // has an empty run list instead.
            EXPECT_FALSE(run.Text.empty());
            // The trip through code points and back has to reproduce the bytes exactly.
            EXPECT_EQ(quillon::platform::toUtf8(quillon::platform::toCodePoints(run.Text)),
                      run.Text);
            // Tab and newline are the two control characters a run may hold; the newline is a line
            // break inside the paragraph, as from \line.
            for (char32_t c : quillon::platform::toCodePoints(run.Text))
                EXPECT_TRUE(c >= 0x20 || c == U'\t' || c == U'\n') << "control " << int(c);
            // Sizes are in points and stay within these ends even when \fs asks for 0 or for a
            // huge number.
            EXPECT_GE(run.Format.FontSize, 1.0);
            EXPECT_LE(run.Format.FontSize, 1638.0);
            EXPECT_LE(run.Format.FontName.size(), 128u);
        }
    }
}

// ---- Text: what a document's characters read as ----------------------------------------

struct TextCase {
    const char* Name;
    // A C string ends at its first NUL, so input holding one belongs in DamageCase, which uses
    // std::string.
    const char* Rtf;
    const char* Expected; // plainText: one line per paragraph
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.Name;
}

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, readsAs) {
    const RichText text = read(GetParam().Rtf);
    EXPECT_EQ(plainText(text), GetParam().Expected);
    expectWellFormed(text);
}

const TextCase textCases[] = {
    {"paragraphs", R"({\rtf1 one\par two\par}three)", "one\ntwo\n"},
    {"lastParagraphWithoutMark", R"({\rtf1 one\par two})", "one\ntwo\n"},
    {"emptyParagraphs", R"({\rtf1 a\par\par b\par})", "a\n\nb\n"},
    {"escapedSymbols", R"({\rtf1 a\\b\{c\}})", "a\\b{c}\n"},
    {"sourceLineEndsIgnored", "{\\rtf1 a\r\nb\nc}", "abc\n"},
    {"backslashLineEndEndsParagraph", "{\\rtf1 a\\\nb}", "a\nb\n"},
    {"tabsAndLineBreaks", R"({\rtf1 a\tab b\line c})", "a\tb\nc\n"},
    {"controlWordEatsOneSpace", R"({\rtf1 \b  two\b0   three})", " two  three\n"},
    {"hexWindows1252", R"({\rtf1\ansi caf\'e9 \'80 \'93q\'94})", "café € “q”\n"},
    {"hexUpperCaseDigits", R"({\rtf1\ansi \'C9\'Ea})", "Éê\n"},
    {"hexCodePage1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет\n"},
    {"hexCodePage1250", R"({\rtf1\ansi\ansicpg1250 \'8a\'e8\'ec})", "Ščě\n"},
    {"statefulCodePageKeepsItsLastLetter", R"({\rtf1\ansi\ansicpg1255 \'f9\'ec\'e5\'ed\b\'e0})",
     "שלוםא\n"},
    {"hexDoubleByteShiftJis", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})", "あい\n"},
    {"hexIsoCodePage", R"({\rtf1\ansi\ansicpg28592 \'b1})", "ą\n"},
    {"sixteenBitCodePageReadAsWindows1252", R"({\rtf1\ansi\ansicpg1200 caf\'e9})", "café\n"},
    {"fontCharsetChoosesCodePage",
     R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1 \'e4\'e0\f0  \'e4})",
     "да ä\n"},
    {"macCharacterSet", R"({\rtf1\mac caf\'8e})", "café\n"},
    {"unicodeWithFallback", R"({\rtf1 \u1055?\u1088\'3f})", "Пр\n"},
    {"unicodeSkipsTwo", R"({\rtf1\uc2 \u12354\'82\'a0x})", "あx\n"},
    {"unicodeSkipsNone", R"({\rtf1\uc0 \u233 x})", "éx\n"},
    {"unicodeSkipScopedToGroup", R"({\rtf1 {\uc2 \u233 ab}\u233 cd})", "ééd\n"},
    {"fallbackEndsAtGroup", R"({\rtf1\uc3 \u233{}x})", "éx\n"},
    {"surrogatePair", R"({\rtf1 \u-10179?\u-8704?!})", "😀!\n"},
    {"loneHighSurrogate", R"({\rtf1 \u-10179?x})", "\uFFFDx\n"},
    {"loneLowSurrogate", R"({\rtf1 \u-8704?x})", "\uFFFDx\n"},
    {"unicodeOutOfRange", R"({\rtf1 \u99999999?a\u-40000?b})", "\uFFFDa\uFFFDb\n"},
    {"codePointAbove16Bits", R"({\rtf1 \u128512?})", "😀\n"},
    {"controlCharactersDropped", R"({\rtf1 a\u0?\u7?\'01\u10?\u13?\u133?b\u9?c})", "ab\tc\n"},
    {"specialCharacters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~})",
     "—–•‘’“”\u00A0\n"},
    {"optionalHyphenAndNonBreakingHyphen", R"({\rtf1 co\-op\_x})", "coop-x\n"},
    {"hiddenText", R"({\rtf1 a{\v secret}b\v c\v0 d})", "abd\n"},
    {"ignorableDestinations",
     R"({\rtf1{\*\generator Foo;}{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}})"
     R"({\header H}{\footer F}{\*\unknown x{y}}a{\pict\wmetafile8 0102}b})",
     "ab\n"},
    {"fieldKeepsResult",
     R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} {\field{\fldinst PAGE}{\fldrslt 1}}})",
     "link 1\n"},
    {"unknownControlWordsSkipped", R"({\rtf1\foo\bar12 a\zzz-5 b\q})", "ab\n"},
    {"destinationInDocumentGroupIgnored", R"({\rtf1\pict a})", "a\n"},
    {"binaryDataSkipped", R"({\rtf1 a\bin4 {}\}b})", "ab\n"},
    {"binaryDataInPicture", R"({\rtf1 {\pict\bin3 }}}x}y})", "y\n"},
    {"binaryDataCountsAsFallback", R"({\rtf1 \u233\bin1 xy})", "éy\n"},
    {"textAfterDocumentIgnored", R"({\rtf1 a}b{c})", "a\n"},
    {"missingClosingBraces", R"({\rtf1 {\b bold {\i more)", "bold more\n"},
    {"tableCellsBecomeTabs", R"({\rtf1\trowd\cellx1000\cellx2000 \intbl a\cell b\cell\row c})",
     "a\tb\t\nc\n"},
    {"leadingByteOrderMarkAndBlanks", "\xEF\xBB\xBF \r\n{\\rtf1 a}", "a\n"},
};

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfText, testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Without \ansicpg, \ansi means code page 1252. The upper 128 byte values each go through a hex
// escape and must match what the platform decoder makes of the same byte.
TEST(RtfCodePage, windows1252AgreesWithThePlatformDecoder) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // Two digits and the terminating NUL need three bytes.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        const std::string expected =
            quillon::platform::decodeCodePage(std::string(1, static_cast<char>(byte)), 1252);
        EXPECT_EQ(plainText(read(std::string("{\\rtf1\\ansi \\'") + hex + "}")), expected + "\n")
            << hex;
    }
}

TEST(RtfCodePage, longDoubleByteTextKeepsItsCharacters) {
    // Katakana "a" is 0x83 0x41 in Shift-JIS: its second byte is an ASCII letter. Text this
    // long is decoded in pieces, which must not cut a character in two.
    std::string rtf = "{\\rtf1\\ansicpg932 x";
    std::string expected = "x";
    for (int i = 0; i < 5000; ++i) {
        // The single x in front puts each two-byte character at an odd offset in the text, so a
        // cut after an even number of bytes would fall inside one. The bytes go in raw, without
        // hex escapes; neither is a brace or a backslash.
        rtf += "\x83\x41";
        expected += "ア";
    }
    EXPECT_EQ(plainText(read(rtf + "}")), expected + "\n");
}

// ---- Formatting -----------------------------------------------------------------------------

const char* const fontTable = R"({\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;})"
                              R"({\f2\fmodern{\*\panose 02070309020205020404} Courier New ;}})";

// \deff1 stands before the font table, so the number can only be matched with a font once the
// table has been read.
TEST(RtfFormatting, fontsComeFromTheTableAndDefault) {
    const RichText text =
        read(std::string(R"({\rtf1\deff1)") + fontTable + R"(a\f2 b\f0 c\f9 d\plain e})");
    ASSERT_EQ(text.Paragraphs.size(), 1u);
    const auto& runs = text.Paragraphs[0].Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].Format.FontName, "Arial"); // \deff1 before any \f
    EXPECT_EQ(runs[0].Format.FontFamily, RichFontFamily::Swiss);
    // The table writes this name with a blank before the semicolon and a nested \panose group;
    // neither ends up in the name.
    EXPECT_EQ(runs[1].Format.FontName, "Courier New");
    EXPECT_EQ(runs[1].Format.FontFamily, RichFontFamily::Modern);
    EXPECT_EQ(runs[2].Format.FontName, "Times New Roman");
    EXPECT_EQ(runs[2].Format.FontFamily, RichFontFamily::Roman);
    // An undefined font falls back to the default, as does \plain.
    EXPECT_EQ(runs[3].Text, "de");
    EXPECT_EQ(runs[3].Format.FontName, "Arial");
}

TEST(RtfFormatting, fontTableWithoutGroupsOrNames) {
    // Here the semicolon alone separates the entries, as there are no inner groups to do it.
    const RichText text = read(R"({\rtf1{\fonttbl\f0\fswiss Helvetica;\f1\fnil Monaco;})"
                               R"(\f1 a\f0 b})");
    ASSERT_EQ(text.Paragraphs.at(0).Runs.size(), 2u);
    EXPECT_EQ(text.Paragraphs[0].Runs[0].Format.FontName, "Monaco");
    EXPECT_EQ(text.Paragraphs[0].Runs[1].Format.FontName, "Helvetica");

    const RichText none = read(R"({\rtf1 plain})");
    // With no font table the name stays empty, which leaves the choice of font to whoever lays out
    // the text.
    EXPECT_EQ(none.Paragraphs.at(0).Runs.at(0).Format.FontName, "");
}

TEST(RtfFormatting, fontNamesDecodeThroughTheirCharset) {
    const RichText text =
        read(R"({\rtf1{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}}\f0 x})");
    EXPECT_EQ(text.Paragraphs.at(0).Runs.at(0).Format.FontName, "ＭＳ 明朝");
}

TEST(RtfFormatting, sizesAreHalfPoints) {
    // \fs21 is 21 / 2 = 10.5 points. \fs0 is raised to 1 and \fs99999, which would be 49999.5, is
    // lowered to 1638. \fs without a number returns to the default of 12.
    const RichText text = read(R"({\rtf1 a\fs21 b\fs0 c\fs99999 d\fs e})");
    const auto& runs = text.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_DOUBLE_EQ(runs[0].Format.FontSize, 12.0); // the default
    EXPECT_DOUBLE_EQ(runs[1].Format.FontSize, 10.5);
    EXPECT_DOUBLE_EQ(runs[2].Format.FontSize, 1.0);
    EXPECT_DOUBLE_EQ(runs[3].Format.FontSize, 1638.0);
    EXPECT_DOUBLE_EQ(runs[4].Format.FontSize, 12.0);
}

// Red sits in the lowest byte: red 0, green 128, blue 255 becomes 0xFF8000. The empty first entry
// of the table is index 0, the automatic colour. In the last entry red 300 is clamped to 255 and
// green -4 to 0, which with blue 1 gives 0x0100FF.
TEST(RtfFormatting, coloursAreWindowsValues) {
    const RichText text = read(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;)"
                               R"(\red300\green-4\blue1}a\cf1 b\cf2 c\cf0 d\cf3 e\cf7 f\cf-1 g})");
    const auto& runs = text.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].Format.Color, 0x000000u);
    EXPECT_EQ(runs[1].Format.Color, 0x0000FFu);
    EXPECT_EQ(runs[2].Format.Color, 0xFF8000u);
    EXPECT_EQ(runs[3].Format.Color, 0x000000u); // the automatic colour
    EXPECT_EQ(runs[4].Format.Color, 0x0100FFu); // last entry without its semicolon, clamped
    // Indexes 7 and -1 both fall back to the automatic colour, so the two letters share a format
    // and join into one run.
    EXPECT_EQ(runs[5].Text, "fg");              // past either end of the table
    EXPECT_EQ(runs[5].Format.Color, 0x000000u);
}

TEST(RtfFormatting, emphasisTogglesAndGroupsRestore) {
    const RichText text =
        read(R"({\rtf1 {\b\i\ul a}b\b c\b0 d\i1 e\i0\ul f\ulnone g\uldb h\ul0 i\b\i\ul\plain j})");
    struct Expected {
        const char* Text;
        bool Bold, Italic, Underline;
    };
    const Expected expected[] = {
        {"a", true, true, true},    {"b", false, false, false}, {"c", true, false, false},
        {"d", false, false, false}, {"e", false, true, false},  {"f", false, false, true},
        {"g", false, false, false}, {"h", false, false, true},  {"ij", false, false, false}};
    const auto& runs = text.Paragraphs.at(0).Runs;
    // The loop indexes both lists with the same i, so a different count has to stop the test here.
    ASSERT_EQ(runs.size(), std::size(expected));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(expected[i].Text);
        EXPECT_EQ(runs[i].Text, expected[i].Text);
        EXPECT_EQ(runs[i].Format.Bold, expected[i].Bold);
        EXPECT_EQ(runs[i].Format.Italic, expected[i].Italic);
        EXPECT_EQ(runs[i].Format.Underline, expected[i].Underline);
    }
}

TEST(RtfFormatting, runsOfTheSameFormatJoin) {
    // Closing a bold group and opening another leaves no gap, because no text comes between them.
    // \fs24 is 12 points, already the size in force, so it does not start a new run either.
    const RichText text = read(R"({\rtf1 {\b a}{\b b}\b c\fs24 d\b0 e})");
    const auto& runs = text.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, "abcd");
    EXPECT_EQ(runs[1].Text, "e");
}

// What counts is the alignment in force when the paragraph ends. In the last one \qc precedes e,
// but \pard resets it before \par, so the whole paragraph is left-aligned.
TEST(RtfFormatting, paragraphPropertiesApplyAtTheParagraphMark) {
    const RichText text = read(R"({\rtf1\pard\qc a\par\qr b\par\qj c\par\pard\ql d\par)"
                               R"(\qc e\pard f\par})");
    const RichAlignment expected[] = {RichAlignment::Center, RichAlignment::Right,
                                      RichAlignment::Justify, RichAlignment::Left,
                                      RichAlignment::Left};
    ASSERT_EQ(text.Paragraphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(text.Paragraphs[i].Alignment, expected[i]) << plainText(text);
}

TEST(RtfFormatting, tabStopsIndentsAndSpacing) {
    // A \tqr, \tqc or \tqdec applies to the next \tx alone, so the final \tx4000 is a left stop
    // again. It repeats the first position and adds no second entry, and the stops come out sorted
    // although they were written as 4000, 9000, 2000, 6000.
    const RichText text = read(R"({\rtf1\pard\tx4000\tqr\tx9000\tqc\tx2000\tqdec\tx6000\tx4000)"
                               R"(\li720\ri360\fi-360\sb120\sa240 a\tab b\par\pard c\par})");
    ASSERT_EQ(text.Paragraphs.size(), 2u);
    const RichParagraph& first = text.Paragraphs[0];
    const std::vector<RichTabStop> stops = {{2000, RichTabKind::Center},
                                            {4000, RichTabKind::Left},
                                            {6000, RichTabKind::Decimal},
                                            {9000, RichTabKind::Right}};
    EXPECT_EQ(first.TabStops, stops);
    EXPECT_EQ(first.LeftIndent, 720);
    EXPECT_EQ(first.RightIndent, 360);
    // Relative to the left indent: the first line starts at 720 - 360 = 360, the following lines
    // at 720.
    EXPECT_EQ(first.FirstLineIndent, -360);
    EXPECT_EQ(first.SpaceBefore, 120);
    EXPECT_EQ(first.SpaceAfter, 240);
    // \pard returns every paragraph property to its default.
    RichParagraph defaults;
    // Text and mark format belong to the paragraph's content, not to what \pard resets. Copying
    // them over lets the comparison cover the remaining members, including ones added later if the
    // type's equality includes them.
    defaults.Runs = text.Paragraphs[1].Runs;
    defaults.MarkFormat = text.Paragraphs[1].MarkFormat;
    EXPECT_EQ(text.Paragraphs[1], defaults);
}

TEST(RtfFormatting, defaultTabWidth) {
    EXPECT_EQ(read(R"({\rtf1 a})").DefaultTabWidth, 720);
    EXPECT_EQ(read(R"({\rtf1\deftab567 a})").DefaultTabWidth, 567);
    // Zero and negative widths are ignored, so the default stays in place.
    EXPECT_EQ(read(R"({\rtf1\deftab0\deftab-5 a})").DefaultTabWidth, 720);
}

TEST(RtfFormatting, emptyParagraphKeepsTheSizeOfItsMark) {
    // An empty paragraph has no run to take a line height from, so the size must be kept on its
    // mark: \fs40 gives 20 points. The \fs20 that follows must not change it afterwards.
    const RichText text = read(R"({\rtf1\fs40\par\fs20 x\par})");
    ASSERT_EQ(text.Paragraphs.size(), 2u);
    EXPECT_TRUE(text.Paragraphs[0].Runs.empty());
    EXPECT_DOUBLE_EQ(text.Paragraphs[0].MarkFormat.FontSize, 20.0);
    EXPECT_DOUBLE_EQ(text.Paragraphs[1].MarkFormat.FontSize, 10.0);
}

// ---- Page breaks ----------------------------------------------------------------------------

struct PageCase {
    const char* Name;
    const char* Rtf;
    // Text of each paragraph with its runs joined; an empty string is a paragraph without runs.
    std::vector<std::string> Paragraphs;
    std::vector<bool> Breaks; // PageBreakBefore of each paragraph
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.Name;
}

class RtfPages : public testing::TestWithParam<PageCase> {};

// Both lists are built in the same loop, so entry i of one belongs to entry i of the other.
TEST_P(RtfPages, markPageBreaks) {
    const RichText text = read(GetParam().Rtf);
    std::vector<std::string> paragraphs;
    std::vector<bool> breaks;
    for (const RichParagraph& paragraph : text.Paragraphs) {
        std::string line;
        for (const RichRun& run : paragraph.Runs)
            line += run.Text;
        paragraphs.push_back(line);
        breaks.push_back(paragraph.PageBreakBefore);
    }
    EXPECT_EQ(paragraphs, GetParam().Paragraphs);
    EXPECT_EQ(breaks, GetParam().Breaks);
}

// \page ends the paragraph it stands in and marks the next one; after \par there is nothing left
// to end, so no empty paragraph appears. In withItsOwnMark the \par right after \page closes an
// empty paragraph, which takes the break, and b has none. In atTheEnd an empty paragraph is kept
// to carry the break. The mark from \pagebb is a paragraph property and lasts until \pard.
const PageCase pageCases[] = {
    {"betweenParagraphs", R"({\rtf1 a\par\page b\par})", {"a", "b"}, {false, true}},
    {"insideAParagraph", R"({\rtf1 a\page b})", {"a", "b"}, {false, true}},
    {"withItsOwnMark", R"({\rtf1 a\par\page\par b})", {"a", "", "b"}, {false, true, false}},
    {"atTheEnd", R"({\rtf1 a\par\page})", {"a", ""}, {false, true}},
    {"twiceGivesOneBreak", R"({\rtf1 a\page\page b})", {"a", "b"}, {false, true}},
    {"paragraphProperty",
     R"({\rtf1 a\par\pagebb b\par\pard c})",
     {"a", "b", "c"},
     {false, true, false}},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RtfPages, testing::ValuesIn(pageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- A cover sheet as users write them ------------------------------------------------------

TEST(RtfCoverSheet, readsTheHandWrittenFixture) {
    const RtfReadResult result = readRtfFile(fixturePath("cover-sheet.rtf"));
    ASSERT_TRUE(result.ok()) << describeRtfError(result.Error) << result.Detail;
    const RichText& text = result.Text;
    expectWellFormed(text);
    // Tabs are kept as they were written, including those at the end of the Owner and Reviewer
    // lines.
    EXPECT_EQ(plainText(text), "<Project Name>\n"
                               "Source code listing – version <Project Version>\n"
                               "Printed:\t<Today>\tPage 1\n"
                               "Owner:\tFrançoise Müller\t\n"
                               "Reviewer:\tZbyněk Dvořák\t\n"
                               "Team:\tКоманда\n"
                               "Confidential: for internal review only.\n"
                               "Revision history\n");
    // The paragraphs are picked by index below, so a wrong count has to end the test first.
    ASSERT_EQ(text.Paragraphs.size(), 8u);

    const RichParagraph& title = text.Paragraphs[0];
    EXPECT_EQ(title.Alignment, RichAlignment::Center);
    EXPECT_EQ(title.SpaceBefore, 2880);
    ASSERT_EQ(title.Runs.size(), 1u);
    // Members not named here take their defaults, so this also requires that the title is neither
    // italic nor underlined.
    EXPECT_EQ(title.Runs[0].Format, (RichCharFormat{.FontName = "Arial",
                                                    .FontFamily = RichFontFamily::Swiss,
                                                    .FontSize = 28.0,
                                                    .Color = 0,
                                                    .Bold = true}));

    const RichParagraph& subtitle = text.Paragraphs[1];
    EXPECT_EQ(subtitle.Alignment, RichAlignment::Center);
    ASSERT_EQ(subtitle.Runs.size(), 1u);
    EXPECT_EQ(subtitle.Runs[0].Format.Color, 0x7D491Fu);
    EXPECT_TRUE(subtitle.Runs[0].Format.Italic);
    EXPECT_FALSE(subtitle.Runs[0].Format.Bold);
    EXPECT_DOUBLE_EQ(subtitle.Runs[0].Format.FontSize, 16.0);

    const std::vector<RichTabStop> stops = {{2268, RichTabKind::Left}, {9000, RichTabKind::Right}};
    // The four lines from Printed to Team share one pair of stops.
    for (std::size_t i = 2; i <= 5; ++i) {
        EXPECT_EQ(text.Paragraphs[i].Alignment, RichAlignment::Left);
        EXPECT_EQ(text.Paragraphs[i].TabStops, stops);
    }
    const auto& reviewer = text.Paragraphs[4].Runs;
    // The runs are the label with its tab, the name, and the closing tab, which is not in the
    // name's format.
    ASSERT_EQ(reviewer.size(), 3u);
    EXPECT_EQ(reviewer[0].Format.FontName, "Times New Roman");
    // The reader reports the font name as the document writes it; a substitute for a font the
    // system lacks is chosen at layout.
    EXPECT_EQ(reviewer[1].Format.FontName, "Arial CE");
    EXPECT_EQ(reviewer[1].Text, "Zbyněk Dvořák");

    const RichParagraph& notice = text.Paragraphs[6];
    EXPECT_EQ(notice.Alignment, RichAlignment::Justify);
    EXPECT_TRUE(notice.TabStops.empty());
    ASSERT_EQ(notice.Runs.size(), 2u);
    EXPECT_TRUE(notice.Runs[0].Format.Underline);
    // Red is the lowest byte, so this is red 0xC0 with no green or blue.
    EXPECT_EQ(notice.Runs[0].Format.Color, 0x0000C0u);
    EXPECT_FALSE(notice.Runs[1].Format.Underline);

    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(text.Paragraphs[i].PageBreakBefore);
    // The break is a flag on the paragraph that begins the new page, not an item between
    // paragraphs.
    EXPECT_TRUE(text.Paragraphs[7].PageBreakBefore);
    EXPECT_TRUE(text.Paragraphs[7].Runs.at(0).Format.Bold);
}

// ---- Damaged and hostile input --------------------------------------------------------------

TEST(RtfDamage, refusesWhatIsNotRtf) {
    // The signature must be complete and in lower case, with both the brace and the backslash.
    // Blanks may stand before it, but blanks alone are no document.
    for (const char* bytes : {"", "   ", "hello", "{\\rt", "{rtf1 a}", "\\rtf1", "{\\RTF1 a}"}) {
        const RtfReadResult result = parseRtf(bytes);
        EXPECT_EQ(result.Error, RtfError::NotRtf) << bytes;
        EXPECT_TRUE(result.Text.Paragraphs.empty());
    }
    EXPECT_EQ(describeRtfError(RtfError::NotRtf), "The file is not an RTF document.");
}

TEST(RtfDamage, refusesInputBeyondTheSizeLimit) {
    std::string huge = "{\\rtf1 ";
    // One byte over the limit. The closing brace is missing, which the reader accepts elsewhere,
    // so the size is the only reason to refuse.
    huge.resize(MaxRtfBytes + 1, 'a');
    const RtfReadResult result = parseRtf(huge);
    EXPECT_EQ(result.Error, RtfError::TooLarge);
    // The size is refused as a whole, unlike the limits on the amount of text produced, which keep
    // what was read so far.
    EXPECT_TRUE(result.Text.Paragraphs.empty());
    EXPECT_NE(describeRtfError(result.Error).find("64 MB"), std::string::npos);
}

TEST(RtfDamage, shortInputCannotMakeTextWithoutBound) {
    // Two bytes make a paragraph: a million of them would take far more than the input.
    std::string paragraphs = "{\\rtf1 ";
    // A backslash before a line end acts as \par. The input comes to about 2 MB, far below the 64
    // MB limit, so it is the number of paragraphs that stops the reading.
    for (int i = 0; i < 1000000; ++i)
        paragraphs += "\\\n";
    const RtfReadResult result = parseRtf(paragraphs);
    EXPECT_EQ(result.Error, RtfError::TooLarge);
    // The bounds leave the exact limit open: a good part is kept, but not all of it.
    EXPECT_GT(result.Text.Paragraphs.size(), 1000u);
    EXPECT_LT(result.Text.Paragraphs.size(), 1000000u);

    // Seven bytes make two runs; what was read before the limit is kept.
    std::string runs = "{\\rtf1 ";
    for (int i = 0; i < 1000000; ++i)
        runs += "{\\b x}y";
    const RtfReadResult cut = parseRtf(runs);
    EXPECT_EQ(cut.Error, RtfError::TooLarge);
    // The text contains no paragraph mark, so here the limit has to act on runs within a single
    // paragraph.
    ASSERT_EQ(cut.Text.Paragraphs.size(), 1u);
    EXPECT_GT(cut.Text.Paragraphs[0].Runs.size(), 1000u);
}

TEST(RtfDamage, deepNestingEndsTheReadingWithWhatCameBefore) {
    std::string deep = "{\\rtf1 before\\par ";
    deep += std::string(200000, '{') + "x" + std::string(200000, '}');
    const RtfReadResult result = parseRtf(deep);
    EXPECT_EQ(result.Error, RtfError::TooDeeplyNested);
    // The x inside the nested groups is not read, while the paragraph finished before them is
    // kept.
    EXPECT_EQ(plainText(result.Text), "before\n");

    std::string withinLimit = "{\\rtf1 ";
    withinLimit +=
        std::string(MaxRtfGroupDepth - 1, '{') + "x" + std::string(MaxRtfGroupDepth - 1, '}') + "}";
    EXPECT_EQ(plainText(read(withinLimit)), "x\n");
}

// The same 200000 levels that end the reading in ordinary text are accepted here, and the b after
// the skipped group is still read. The depth limit therefore must not count groups whose content
// is dropped.
TEST(RtfDamage, deepNestingInsideASkippedGroupCostsNothing) {
    std::string deep = "{\\rtf1 a{\\*\\unknown ";
    deep += std::string(200000, '{') + std::string(200000, '}') + "}b}";
    EXPECT_EQ(plainText(read(deep)), "ab\n");
}

struct DamageCase {
    const char* Name;
    // Some cases hold a NUL or are put together at run time, which a plain C string in the table
    // could not do.
    std::string Rtf;
    std::string Expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.Name;
}

class RtfDamaged : public testing::TestWithParam<DamageCase> {};

// Damage of this kind is no error: read() requires a successful result, so the reader has to
// recover or stop quietly at the end of the input.
TEST_P(RtfDamaged, readsWhatCanBeRead) {
    const RichText text = read(GetParam().Rtf);
    EXPECT_EQ(plainText(text), GetParam().Expected);
    expectWellFormed(text);
}

const DamageCase damageCases[] = {
    {"endsAfterBackslash", "{\\rtf1 a\\", "a\n"},
    {"endsInsideHexEscape", "{\\rtf1 a\\'", "a\n"},
    {"endsAfterOneHexDigit", "{\\rtf1 a\\'4", "a\n"},
    {"hexEscapeWithoutDigits", "{\\rtf1 a\\'zz}", "azz\n"},
    {"endsInsideControlWord", "{\\rtf1 a\\pa", "a\n"},
    {"endsInsideUnicode", "{\\rtf1 a\\u", "a\n"},
    {"endsAfterUnicodeHighSurrogate", "{\\rtf1 a\\u-10179", "a\uFFFD\n"},
    {"endsInsideFontTable", "{\\rtf1{\\fonttbl{\\f0 Ari", ""},
    {"endsInsideColourTable", "{\\rtf1{\\colortbl;\\red9", ""},
    {"hugeBinaryCount", "{\\rtf1 a\\bin99999999999999999999 xyz}", "a\n"},
    {"negativeBinaryCount", "{\\rtf1 a\\bin-5 b}", "ab\n"},
    {"hugeNumbers",
     "{\\rtf1\\fs99999999999999999999999999\\cf-99999999999999999\\tx-9999999999999999"
     "\\li99999999999999\\uc99999999999 \\u65 " +
         std::string(50, 'z') + "}",
     "A\n"},
    {"manyTabStops",
     "{\\rtf1" +
         [] {
             // Stops from 0 to 9990 in steps of ten. However many of them the reader keeps,
             // expectWellFormed wants them in rising order.
             std::string s;
             for (int i = 0; i < 1000; ++i)
                 s += "\\tx" + std::to_string(i * 10);
             return s;
         }() +
         " a}",
     "a\n"},
    {"manyEscapedBackslashes", "{\\rtf1 " + std::string(100000, '\\') + "a}",
     std::string(50000, '\\') + "a\n"},
    {"veryLongControlWordName", "{\\rtf1 \\" + std::string(10000, 'b') + " x}", "x\n"},
    {"longDigitRun", "{\\rtf1 \\fs" + std::string(10000, '9') + " x}", "x\n"},
    {"nulBytes", std::string("{\\rtf1 a\0b\\'00c}", 16), "abc\n"},
    {"rawHighBytes", "{\\rtf1 caf\xe9}", "café\n"},
    {"unbalancedClosing", "{\\rtf1 a}}}}}", "a\n"},
    {"starOutsideGroup", "{\\rtf1 \\*\\foo a}", "a\n"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RtfDamaged, testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RtfDamage, hostileFontNamesAreCapped) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 " + std::string(100000, 'N') + ";}}" +
                            std::string(1000, 'x') + "{\\b y}}";
    const RichText text = read(rtf);
    const auto& runs = text.Paragraphs.at(0).Runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Format.FontName, std::string(128, 'N'));
}

// ---- Files ----------------------------------------------------------------------------------

TEST(RtfFile, reportsAFileThatCannotBeRead) {
    const RtfReadResult missing = readRtfFile(fixturePath("no-such-file.rtf"));
    EXPECT_EQ(missing.Error, RtfError::FileUnreadable);
    // Detail carries the system's own message, which is why only a part of it is compared.
    EXPECT_NE(missing.Detail.find("No such file"), std::string::npos) << missing.Detail;

    // The path ends in a slash and names a folder. The wording for this differs between systems,
    // so the message only has to be there.
    const RtfReadResult folder = readRtfFile(fixturePath(""));
    EXPECT_EQ(folder.Error, RtfError::FileUnreadable);
    EXPECT_FALSE(folder.Detail.empty());
}

TEST(RtfFile, refusesAnOversizedFileWithoutReadingIt) {
    const std::filesystem::path path =
        std::filesystem::path(QUILLON_BINARY_DIR) / "rtf-oversized-sparse.rtf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is resized.
    std::ofstream(path) << "{\\rtf1 a}";
    std::filesystem::resize_file(path, MaxRtfBytes + 1); // sparse: takes no disk space
    const RtfReadResult result = readRtfFile(path.string());
    // Removed before the check, so that a failing expectation leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(result.Error, RtfError::TooLarge);
}

TEST(RtfFile, everyErrorHasASentence) {
    // The list is kept by hand; a new RtfError value has to be added here to be covered.
    for (RtfError error : {RtfError::None, RtfError::NotRtf, RtfError::TooLarge,
                           RtfError::TooDeeplyNested, RtfError::FileUnreadable})
        EXPECT_EQ(describeRtfError(error).back(), '.');
}

// ---- Escaping outside text into RTF ---------------------------------------------------------

TEST(RtfEscape, outsideTextNeverBecomesMarkup) {
    // Holds what RTF would treat as markup, characters beyond ASCII and beyond 16 bits, a tab, a
    // line end and a control character; only the last is lost on the way.
    const std::string outside = "C:\\temp\\{draft}\\par \\b Ünïcödé 😀 €\tend\nnext\x01";
    const std::string escaped = escapeRtfText(outside);
    // The document around it declares a two-byte fallback; the escape must not eat text.
    const RichText text = read("{\\rtf1\\uc2 [" + escaped + "]\\u233\\'e9\\'e9}");
    // The line end inside the text becomes a line break, not a new paragraph.
    ASSERT_EQ(text.Paragraphs.size(), 1u);
    ASSERT_EQ(text.Paragraphs[0].Runs.size(), 1u);
    EXPECT_FALSE(text.Paragraphs[0].Runs[0].Format.Bold);
    EXPECT_EQ(plainText(text), "[C:\\temp\\{draft}\\par \\b Ünïcödé 😀 €\tend\nnext]é\n");
    // Text with nothing to escape comes back unchanged, without any wrapping.
    EXPECT_EQ(escapeRtfText("plain"), "plain");
}

} // namespace
