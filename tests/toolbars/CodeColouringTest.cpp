/*
 * Checks how a line of Basic code is split into coloured runs. A helper turns the runs into short
 * texts such as Keyword:3, which a table of expected values can hold, and checks on the way that
 * the runs follow one another without a gap. Further tests cover the flag that carries a comment
 * from one line into the next, and lengths counted in UTF-16 units instead of bytes.
 */
#include "toolbars/CodeColouring.h"

#include "tests/support/HeadlessHost.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::toolbars;

namespace {

// The runs as "element:text" pieces of the line, to read like the line itself.
std::vector<std::string> pieces(const std::string& line, bool commentGoesOn = false,
                                bool* goesOn = nullptr) {
    std::vector<ColourRun> runs;
    const bool next = colourLine(line, commentGoesOn, runs);
    if (goesOn)
        *goesOn = next;
    const std::u16string wide = [&] {
        std::u16string text;
        for (const char32_t c : std::u32string(line.begin(), line.end()))
            text.push_back(static_cast<char16_t>(c));
        return text;
    }();
    std::vector<std::string> out;
    int expected = 0;
    for (const ColourRun& run : runs) {
        EXPECT_EQ(run.Start, expected) << "runs must touch";
        expected = run.Start + run.Length;
        // Keeps the element's name up to its first blank, or whole if it has none, and puts the
        // run's length in place of its text.
        out.push_back(std::string(run.FontElement.substr(0, run.FontElement.find(' '))) + ":" +
                      std::to_string(run.Length));
    }
    return out;
}

class CodeColouring : public quillon::testing::HeadlessHostTest {};

TEST_F(CodeColouring, colourEveryTokenInTheFontElementOfThePrintedCode) {
    struct Case {
        std::string Line;
        std::vector<std::string> Runs;
    };
    // Blanks between words count as Identifier, so " x " gives Identifier:3, but blanks that end a
    // line get no run: "Beep   " gives Keyword:4 alone.
    const std::vector<Case> cases = {
        {"Dim x As Long", {"Keyword:3", "Identifier:3", "Keyword:2", "Identifier:1", "Keyword:4"}},
        {"    x = \"a'b\" ' note", {"Identifier:8", "String:5", "Identifier:1", "Comment:6"}},
        {"y = &HFF + 12", {"Identifier:4", "Constant:4", "Identifier:3", "Constant:2"}},
        {"Rem all of it: Dim", {"Comment:18"}},
        {"x.Name = 1", {"Identifier:9", "Constant:1"}},
        {"", {}},
        {"Beep   ", {"Keyword:4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pieces(c.Line), c.Runs) << c.Line;
}

TEST_F(CodeColouring, aCommentEndingInAnUnderscoreGoesOnInTheNextLine) {
    bool goesOn = false;
    EXPECT_EQ(
        pieces("x = 1 ' first _", false, &goesOn),
        (std::vector<std::string>{"Identifier:4", "Constant:1", "Identifier:1", "Comment:9"}));
    EXPECT_TRUE(goesOn);
    // The true passed in makes even Dim part of the comment, so all 19 characters form one run.
    EXPECT_EQ(pieces("  Dim still comment", true, &goesOn),
              (std::vector<std::string>{"Comment:19"}));
    EXPECT_FALSE(goesOn);
    // A continued statement is no comment.
    pieces("x = 1 + _", false, &goesOn);
    EXPECT_FALSE(goesOn);
}

TEST_F(CodeColouring, countsCharactersAsTheEditorCountsColumns) {
    EXPECT_EQ(utf16Length("abc"), 3);
    EXPECT_EQ(utf16Length("\xC3\xA9t\xC3\xA9"), 3); // été
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80!"), 3); // an emoji needs two units
    std::vector<ColourRun> runs;
    // In bytes the string would take 7 and the comment 5. In UTF-16 units they take 5 and 3, and
    // the comment starts at 4 + 5 + 1 = 10.
    colourLine("s = \"\xC3\xA9t\xC3\xA9\" ' \xE2\x82\xAC", false, runs);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].Start, 4);
    EXPECT_EQ(runs[1].Length, 5);
    EXPECT_EQ(runs[3].Start, 10);
    EXPECT_EQ(runs[3].Length, 3);
}

} // namespace
