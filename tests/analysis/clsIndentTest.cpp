/*
 * Checks the indenter that lays out Visual Basic code line by line. CheckLine tells how a single
 * statement changes the level, and IndentLine applies such changes across a line and returns it
 * with its new indentation. The indenter carries its level, an open Type block, an unfinished If
 * header and a line continuation from one call to the next, so lines must be fed in source order
 * and most tests start with a fresh object. Settings are read through a pointer at each line and
 * supply the tab size, the comment style and a cap on the indentation. Expected layouts are
 * written without the blank that ends a non-empty result.
 */
#include "analysis/clsIndent.h"

#include "host/providers/ModuleSource.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace quillon::analysis;
using quillon::testing::readFixture;

namespace {

using Lines = std::vector<std::string>;

// For an empty or all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the
// whole line is erased. Tabs are kept.
std::string withoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Indents the lines in order with a fresh indenter; the trailing blank of each result goes.
Lines indentAll(const Lines& lines, const IndentSettings& settings) {
    // The indenter keeps using the settings through this pointer, so they must live as long as it
    // does.
    clsIndent indent(&settings);
    Lines out;
    for (const std::string& line : lines)
        out.push_back(withoutTrailingBlanks(indent.IndentLine(line)));
    return out;
}

// The lines side by side from the first that differs, so a failure reads like a diff.
std::string firstDifference(const Lines& actual, const Lines& expected) {
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string a = i < actual.size() ? actual[i] : "<none>";
        const std::string e = i < expected.size() ? expected[i] : "<none>";
        if (a != e)
            return "line " + std::to_string(i + 1) + "\n  expected: [" + e + "]\n  actual:   [" +
                   a + "]";
    }
    // An empty text means that both lists are equal, which is what the callers compare against.
    return {};
}

// ElseIf, Else, Case and their # forms stand in both the indent and the outdent list: such a line
// moves out itself and moves the next one in again. The 56 procedure starts are seven kinds under
// eight prefixes, so a prefix begins at a multiple of seven: "Public Sub" at 14, "Private Sub" at
// 28, "Friend Static Sub" at 49. A new kind or prefix shifts these positions.
TEST(clsIndent, buildsItsFourKeywordLists) {
    clsIndent indent;
    EXPECT_EQ(indent.IndentKeywords(),
              (Lines{"If", "ElseIf", "Else", "#If", "#ElseIf", "#Else", "Select Case", "Case",
                     "With", "For", "Do", "While"}));
    EXPECT_EQ(indent.OutdentKeywords(),
              (Lines{"ElseIf", "Else", "End If", "#ElseIf", "#Else", "#End If", "Case",
                     "End Select", "End With", "Next", "Loop", "Wend"}));
    EXPECT_EQ(indent.ProcEndKeywords(),
              (Lines{"End Sub", "End Function", "End Property", "End Type", "End Enum"}));
    const Lines& starts = indent.ProcStartKeywords();
    ASSERT_EQ(starts.size(), 56u);
    EXPECT_EQ(Lines(starts.begin(), starts.begin() + 8),
              (Lines{"Sub", "Function", "Property Let", "Property Get", "Property Set", "Type",
                     "Enum", "Static Sub"}));
    EXPECT_EQ(starts[14], "Public Sub");
    EXPECT_EQ(starts[28], "Private Sub");
    EXPECT_EQ(starts[42], "Friend Sub");
    EXPECT_EQ(starts[49], "Friend Static Sub");
    EXPECT_EQ(starts.back(), "Friend Static Enum");
}

// Position counts from 1, so in "x = 1: Rem note" the R is character 8. Position 0 is out of range
// and must give false.
struct RemCase {
    const char* Text;
    std::size_t Position;
    bool Expected;
};

// A Rem needs the start of the text or a blank before it and a blank after it. "Rem " passes where
// "Rem" and "Remark" fail, and "xRem note" fails at 2 because of the x.
TEST(clsIndent, recognisesRemAtTheStartOrAfterABlank) {
    for (const RemCase& c :
         {RemCase{"Rem note", 1, true}, RemCase{"rEM note", 1, true},
          RemCase{"x = 1: Rem note", 8, true}, RemCase{"Remark", 1, false},
          RemCase{"xRem note", 2, false}, RemCase{"Rem", 1, false}, RemCase{"Rem ", 1, true},
          RemCase{"Rem ", 2, false}, RemCase{"Rem ", 0, false}})
        EXPECT_EQ(clsIndent::IsRem(c.Text, c.Position), c.Expected)
            << c.Text << " at " << c.Position;
}

// IndentNext is the number of levels the following line gains, and OutdentThis the number this
// line loses. Else has 1 for both, which leaves the level unchanged after it.
struct CheckCase {
    const char* Name;
    const char* Statement;
    int IndentNext;
    int OutdentThis;
    bool ProcStart;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.Name;
}

// Takes single statements, so none of these cases depends on what an earlier line left behind.
class CheckLineCase : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckLineCase, givesTheLevelChanges) {
    clsIndent indent;
    // The odd start value shows that CheckLine sets both numbers itself. If it only added to them,
    // a plain statement would leave 7 instead of 0.
    int indentNext = 7;
    int outdentThis = 7;
    bool procStart = false;
    bool firstProcLine = false;
    ASSERT_TRUE(
        indent.CheckLine(GetParam().Statement, indentNext, outdentThis, procStart, firstProcLine));
    EXPECT_EQ(indentNext, GetParam().IndentNext);
    EXPECT_EQ(outdentThis, GetParam().OutdentThis);
    EXPECT_EQ(procStart, GetParam().ProcStart);
    // On a fresh indenter the first procedure start is also the first procedure line, so both
    // flags must agree.
    EXPECT_EQ(firstProcLine, GetParam().ProcStart);
}

// An If opens a block only when no code follows its Then: "If a Then ' note" gives 1, "If a Then b
// = 1" gives 0. A Then inside a string doesn't count. Keywords match in any case at the start of
// the statement and must end there as a word, so "Dox = 1" and "Exit Do" change nothing. "Private
// Declare Function" is no procedure start, because it has no body to indent.
INSTANTIATE_TEST_SUITE_P(
    Statements, CheckLineCase,
    ::testing::Values(CheckCase{"plainStatement", "x = 1", 0, 0, false},
                      CheckCase{"blockIf", "  If a Then  ", 1, 0, false},
                      CheckCase{"singleLineIf", "If a Then b = 1", 0, 0, false},
                      CheckCase{"ifWithCommentAfterThen", "If a Then ' note", 1, 0, false},
                      CheckCase{"thenInsideAString", "If a = \" Then x\" Then", 1, 0, false},
                      CheckCase{"singleLineIfElse", "If a Then b Else c", 0, 0, false},
                      CheckCase{"hashIf", "#if Win64 then", 1, 0, false},
                      CheckCase{"elseIf", "ElseIf a Then", 1, 1, false},
                      CheckCase{"elseMovesOutAndIn", "Else", 1, 1, false},
                      CheckCase{"caseElse", "Case Else", 1, 1, false},
                      CheckCase{"selectCase", "Select Case x", 1, 0, false},
                      CheckCase{"keywordBeforeColon", "Else: x = 1", 1, 1, false},
                      CheckCase{"keywordNeedsAWordEnd", "Dox = 1", 0, 0, false},
                      CheckCase{"loopAnyCase", "LOOP UNTIL x", 0, 1, false},
                      CheckCase{"endWith", "End With", 0, 1, false},
                      CheckCase{"exitDoIsNoBlock", "Exit Do", 0, 0, false},
                      CheckCase{"publicFunction", "Public Function F() As Long", 1, 0, true},
                      CheckCase{"privateStaticSub", "Private Static Sub S()", 1, 0, true},
                      CheckCase{"propertyGet", "Friend Property Get P()", 1, 0, true},
                      CheckCase{"declareIsNoProcedure", "Private Declare Function F Lib \"k\" ()",
                                0, 0, false},
                      CheckCase{"endSub", "End Sub", 0, 1, false},
                      CheckCase{"endProperty", "End Property", 0, 1, false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.Name); });

// Inside a Type block the members may bear names such as Next or Loop, so the block keywords are
// ignored until End Type. Without that, "Next As Long" would move the member out by a level.
TEST(clsIndent, skipsTheBlockKeywordsInsideATypeBlock) {
    clsIndent indent;
    int next = 0, out = 0;
    bool start = false, first = false;
    ASSERT_TRUE(indent.CheckLine("Public Type Row", next, out, start, first));
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(indent.InTypeBlock());
    // The variables still hold the result of the line before, so the sum of 0 also shows that they
    // are written again.
    ASSERT_TRUE(indent.CheckLine("Next As Long", next, out, start, first));
    EXPECT_EQ(next + out, 0) << "a member named Next is no block keyword";
    ASSERT_TRUE(indent.CheckLine("End Type", next, out, start, first));
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(indent.InTypeBlock());
}

// A run of lines for one indenter and the layout expected for them. CommentsStyle 1 puts a comment
// line at the level of the code. With 0 or 2 and a tab size of 4, a comment between lines at 8
// blanks lands at 4.
struct IndentCase {
    const char* Name;
    int TabSize;
    int CommentsStyle;
    Lines Input;
    Lines Expected; // without the trailing blank of each result
};

void PrintTo(const IndentCase& c, std::ostream* os) {
    *os << c.Name;
}

class IndentLineCase : public ::testing::TestWithParam<IndentCase> {};

// Compares through firstDifference, so a failure shows the first wrong line instead of two whole
// lists.
TEST_P(IndentLineCase, indentsTheLines) {
    const FixedIndentSettings settings(GetParam().TabSize, GetParam().CommentsStyle);
    const Lines actual = indentAll(GetParam().Input, settings);
    EXPECT_EQ(firstDifference(actual, GetParam().Expected), "");
}

// A continuation line sits two levels deeper: at tab size 2 and level 1 that is 2 + 4 = 6 blanks.
// A trailing comment follows after the tab size plus one blank, five for 4, though two remain at
// tab size 0. Continuation lines open no blocks, so "Type:=wdLine" is an argument and "If it is
// set _" under a continued comment is still comment. At #Else the level returns to that of the
// #If, so a procedure header or If repeated in both branches counts once and needs a single
// closing line.
INSTANTIATE_TEST_SUITE_P(
    Layouts, IndentLineCase,
    ::testing::Values(
        IndentCase{"singleLineIfKeepsTheLevel",
                   4,
                   1,
                   {"If a Then b = 1", "c = 2"},
                   {"If a Then b = 1", "c = 2"}},
        IndentCase{"blockIfIndentsItsBody",
                   4,
                   1,
                   {"  If a Then", "b = 1", "    End If", "c"},
                   {"If a Then", "    b = 1", "End If", "c"}},
        IndentCase{"commentAfterThenStillOpensABlock",
                   4,
                   1,
                   {"If a Then ' note", "b = 1", "End If"},
                   {"If a Then     ' note", "    b = 1", "End If"}},
        IndentCase{"continuedIfHeader",
                   4,
                   1,
                   {"If a And _", "b Then", "c = 1", "End If"},
                   {"If a And _", "        b Then", "    c = 1", "End If"}},
        IndentCase{"continuedStatementSitsTwoLevelsDeeper",
                   2,
                   1,
                   {"Sub S()", "x = f(a, _", "b, _", "c)", "y = 1", "End Sub"},
                   {"Sub S()", "  x = f(a, _", "      b, _", "      c)", "  y = 1", "End Sub"}},
        IndentCase{
            "caseWithStatementAfterColon",
            4,
            1,
            {"Select Case x", "Case 1: x = 2", "y = 3", "Case Else", "z", "End Select"},
            {"Select Case x", "Case 1: x = 2", "    y = 3", "Case Else", "    z", "End Select"}},
        IndentCase{"blanksAfterASeparatorShrinkToOne", 4, 1, {"a = 1:    b = 2"}, {"a = 1: b = 2"}},
        IndentCase{"outdentAfterASeparatorMovesTheNextLine",
                   4,
                   1,
                   {"If a Then", "x = 1: End If", "y = 2"},
                   {"If a Then", "    x = 1: End If", "y = 2"}},
        IndentCase{"typeBlockIgnoresBlockKeywords",
                   4,
                   1,
                   {"Public Type T", "Next As Long", "Loop As String", "End Type", "x"},
                   {"Public Type T", "    Next As Long", "    Loop As String", "End Type", "x"}},
        IndentCase{"stringsDoNotSplitTheLine",
                   4,
                   1,
                   {"Sub S()", "s = \"a: b ' c\": t = 1 ' real", "End Sub"},
                   {"Sub S()", "    s = \"a: b ' c\": t = 1     ' real", "End Sub"}},
        IndentCase{"tabSizeZeroIndentsNothing",
                   0,
                   1,
                   {"Sub S()", "  If a Then", "x = 1 ' note", "End If", "End Sub"},
                   {"Sub S()", "If a Then", "x = 1  ' note", "End If", "End Sub"}},
        IndentCase{"commentLineAtTheCodeLevel",
                   4,
                   1,
                   {"Sub S()", "For i = 1 To 2", "' note", "Next", "End Sub"},
                   {"Sub S()", "    For i = 1 To 2", "        ' note", "    Next", "End Sub"}},
        IndentCase{"commentLineOneStepInWithStyleTwo",
                   4,
                   2,
                   {"Sub S()", "For i = 1 To 2", "' note", "Rem other", "Next", "End Sub"},
                   {"Sub S()", "    For i = 1 To 2", "    ' note", "    Rem other", "    Next",
                    "End Sub"}},
        IndentCase{"commentLineOneStepInWithStyleZero",
                   4,
                   0,
                   {"Sub S()", "For i = 1 To 2", "' note", "Next", "End Sub"},
                   {"Sub S()", "    For i = 1 To 2", "    ' note", "    Next", "End Sub"}},
        IndentCase{"commentLineAtLevelZeroStaysInColumnOne",
                   4,
                   0,
                   {"   ' top", "Sub S()", "End Sub", "  Rem end"},
                   {"' top", "Sub S()", "End Sub", "Rem end"}},
        IndentCase{"remAfterASeparatorIsAComment",
                   4,
                   1,
                   {"Sub S()", "x = 1: Rem If a Then", "y = 2", "End Sub"},
                   {"Sub S()", "    x = 1:     Rem If a Then", "    y = 2", "End Sub"}},
        IndentCase{"nestedBlocks",
                   2,
                   1,
                   {"Function F()", "With x", "Do While a", "While b", "Wend", "Loop", "End With",
                    "End Function"},
                   {"Function F()", "  With x", "    Do While a", "      While b", "      Wend",
                    "    Loop", "  End With", "End Function"}},
        IndentCase{"conditionalCompilation",
                   4,
                   1,
                   {"#If VBA7 Then", "Declare PtrSafe Sub A Lib \"k\" ()", "#Else",
                    "Declare Sub A Lib \"k\" ()", "#End If"},
                   {"#If VBA7 Then", "    Declare PtrSafe Sub A Lib \"k\" ()", "#Else",
                    "    Declare Sub A Lib \"k\" ()", "#End If"}},
        IndentCase{"namedArgumentOnAContinuationLineOpensNoBlock",
                   4,
                   1,
                   {"Sub S()", "Selection.Find.Execute Replace:=wdReplaceAll, _", "Type:=wdLine, _",
                    "Case := 1", "x = 1", "End Sub", "Sub T()"},
                   {"Sub S()", "    Selection.Find.Execute Replace:=wdReplaceAll, _",
                    "            Type:=wdLine, _", "            Case := 1", "    x = 1", "End Sub",
                    "Sub T()"}},
        IndentCase{"namedArgumentInAContinuedIfHeader",
                   4,
                   1,
                   {"If Check(a, _", "Type:=b) Then", "c = 1", "End If"},
                   {"If Check(a, _", "        Type:=b) Then", "    c = 1", "End If"}},
        IndentCase{"eachConditionalBranchStartsAtTheLevelOfItsIf",
                   4,
                   1,
                   {"#If VBA7 Then", "Private Function F(a As LongPtr) As LongPtr", "#Else",
                    "Private Function F(a As Long) As Long", "#End If", "F = a", "End Function",
                    "Sub S()", "#If Mac Then", "If a Then", "#Else", "If b Then", "#End If", "x",
                    "End If", "End Sub", "y"},
                   {"#If VBA7 Then", "    Private Function F(a As LongPtr) As LongPtr", "#Else",
                    "    Private Function F(a As Long) As Long", "#End If", "    F = a",
                    "End Function", "Sub S()", "    #If Mac Then", "        If a Then", "    #Else",
                    "        If b Then", "    #End If", "        x", "    End If", "End Sub", "y"}},
        IndentCase{"commentContinuedOnTheNextLine",
                   4,
                   1,
                   {"Sub S()", "x = 1 ' if the value _", "If it is set _", "Do not loop", "y = 2",
                    "' Select _", "Case", "End Sub"},
                   {"Sub S()", "    x = 1     ' if the value _", "    If it is set _",
                    "    Do not loop", "    y = 2", "    ' Select _", "    Case", "End Sub"}},
        IndentCase{
            "levelNeverGoesBelowZero", 4, 1, {"End If", "Next", "x"}, {"End If", "Next", "x"}},
        IndentCase{"tabsCountAsIndentation",
                   4,
                   1,
                   {"\tIf a Then\t", "\t\tb = 1", "\tEnd If"},
                   {"If a Then", "    b = 1", "End If"}}),
    [](const ::testing::TestParamInfo<IndentCase>& info) { return std::string(info.param.Name); });

// The closing blank is added after the old trailing blanks are gone, so three of them become one.
// A blank line gets none and comes back empty. The comment is four blanks from the code: the
// default tab size of 3 plus one.
TEST(clsIndent, endsEveryLineWithOneBlank) {
    clsIndent indent;
    EXPECT_EQ(indent.IndentLine("  x = 1   "), "x = 1 ");
    EXPECT_EQ(indent.IndentLine("   "), "");
    EXPECT_EQ(indent.IndentLine("Sub S() ' c"), "Sub S()    ' c ");
}

// This overload writes into a string that the caller reuses, so nothing of the earlier, longer
// text may remain. The If raises the level to 1, and the later lines therefore start with three
// blanks. The colon and rem inside the string neither split the line nor start a comment, and the
// blank line in between leaves the level alone.
TEST(clsIndent, writesIntoTheCallersLineReplacingWhatItHeld) {
    clsIndent indent;
    std::string line = "left over from the line before, long enough to be on the heap";
    indent.IndentLine("If a Then ' REM", line);
    EXPECT_EQ(line, "If a Then    ' REM ");
    indent.IndentLine("b = \"x: rem\": c", line);
    EXPECT_EQ(line, "   b = \"x: rem\": c ");
    indent.IndentLine("   ", line);
    EXPECT_EQ(line, "");
    indent.IndentLine("rem end", line);
    EXPECT_EQ(line, "   rem end ");
}

// Settings changed between two calls apply from the next line on, while the level counted so far
// stays. At level 1, x moves from 2 blanks to 5 once the tab size is 5.
TEST(clsIndent, readsTheSettingsAtEveryLine) {
    FixedIndentSettings settings(2, 1);
    clsIndent indent(&settings);
    EXPECT_EQ(indent.IndentLine("Sub S()"), "Sub S() ");
    EXPECT_EQ(indent.IndentLine("x"), "  x ");
    settings.Tab = 5;
    EXPECT_EQ(indent.IndentLine("x"), "     x ");
    settings.Comments = 2;
    EXPECT_EQ(indent.IndentLine("If a Then"), "     If a Then ");
    // The open If has raised the level to 2, where code would start at 10 blanks. Style 2 puts the
    // comment at 5.
    EXPECT_EQ(indent.IndentLine("' c"), "     ' c ");
    EXPECT_FALSE(indent.CommentsWithCode());
    settings.Tab = -4;
    EXPECT_EQ(indent.IndentLine("y"), "y ") << "a negative tab size indents nothing";
}

// Reset clears the level and the continuation but not the Type block, and Initialise leaves that
// block open too. An indenter stopped halfway through a Type therefore still ignores block
// keywords afterwards. Use a new object for unrelated code.
TEST(clsIndent, resetGoesBackToLevelZeroButKeepsTheBlockStates) {
    clsIndent indent;
    indent.IndentLine("Sub S()");
    indent.IndentLine("Public Type T");
    indent.IndentLine("If a And _");
    // Sub and Type count one level each. The unfinished If adds none, so the level is 2 and not 3.
    EXPECT_EQ(indent.CurrentIndent(), 2);
    EXPECT_TRUE(indent.PrevLineContinued());
    ASSERT_TRUE(indent.Reset());
    EXPECT_EQ(indent.CurrentIndent(), 0);
    EXPECT_FALSE(indent.PrevLineContinued());
    EXPECT_TRUE(indent.InTypeBlock());
    ASSERT_TRUE(indent.Initialise());
    EXPECT_TRUE(indent.InTypeBlock()) << "only the closing lines clear the block states";
}

// A header split over several lines can't be judged until its Then arrives. The flag stays set
// over any continued lines in between, and the line with Then clears it and opens the block, which
// gives level 1.
TEST(clsIndent, remembersAContinuedIfHeaderAcrossLines) {
    clsIndent indent;
    indent.IndentLine("If a Or _");
    EXPECT_TRUE(indent.InIfContinuation());
    indent.IndentLine("b Or _");
    EXPECT_TRUE(indent.InIfContinuation());
    indent.IndentLine("c Then");
    EXPECT_FALSE(indent.InIfContinuation());
    EXPECT_EQ(indent.CurrentIndent(), 1);
}

// With tab size 3 and a cap of 7, levels 1 and 2 start at 3 and 6 blanks, and level 3 at 7 instead
// of 9. The level itself goes on counting past the cap. Were it cut off too, the five End If lines
// would reach column one too early instead of returning through 7, 7, 7, 6 and 3.
TEST(clsIndent, stopsAtTheCapButKeepsCountingLevels) {
    const FixedIndentSettings settings(3, 1, 7);
    Lines lines{"Sub S()"};
    for (int level = 1; level <= 5; ++level)
        lines.push_back("If a Then");
    // The comment line and the continuation line are held to the cap as well. The gap before the
    // trailing comment isn't: it keeps its four blanks.
    lines.insert(lines.end(), {"x = 1 ' deep", "' note", "y = f(a, _", "b)"});
    for (int level = 1; level <= 5; ++level)
        lines.push_back("End If");
    lines.push_back("End Sub");
    const Lines expected = {"Sub S()",
                            "   If a Then",
                            "      If a Then",
                            "       If a Then",
                            "       If a Then",
                            "       If a Then",
                            "       x = 1    ' deep",
                            "       ' note",
                            "       y = f(a, _",
                            "       b)",
                            "       End If",
                            "       End If",
                            "       End If",
                            "      End If",
                            "   End If",
                            "End Sub"};
    EXPECT_EQ(firstDifference(indentAll(lines, settings), expected), "");
}

// A width of 106 columns gives a cap of 70, roughly two thirds. A width of zero or less gives 0,
// so the cap never turns negative.
TEST(clsIndent, capIsAShareOfTheLineWidth) {
    EXPECT_EQ(indentCap(TextLineColumns), 88);
    EXPECT_EQ(indentCap(106), 70);
    EXPECT_EQ(indentCap(0), 0);
    EXPECT_EQ(indentCap(-5), 0);
}

// A line of many statements, each separator followed by a run of blanks, is one pass: every run
// becomes one blank and each statement counts.
TEST(clsIndent, reducesTheBlanksAfterEverySeparator) {
    std::string line = "If a Then";
    for (int i = 0; i < 2000; ++i)
        line += ":      x = 1";
    line += ":    End If";
    clsIndent indent;
    const std::string indented = indent.IndentLine(line);
    // The line starts at level 0 and so has no indentation. Any double blank found here would be
    // left over from a separator.
    EXPECT_EQ(indented.find("  "), std::string::npos);
    // Each of the 2000 separators had six blanks and loses five, the last one had four and loses
    // three, and the closing blank adds one.
    EXPECT_EQ(indented.size(), line.size() - 2000 * 5 - 3 + 1);
    EXPECT_EQ(indent.CurrentIndent(), 0) << "the End If after a separator closes the If";
}

// The parameter is the comment style, so the same module is laid out once under each of the three
// values.
class WholeModule : public ::testing::TestWithParam<int> {};

// A module of nested blocks, a continued If header, a Type block, #If and comment lines at
// several levels, indented by hand.
TEST_P(WholeModule, matchesTheLayoutWrittenByHand) {
    // Style 1 has an expected text of its own. Styles 0 and 2 share the other one and must
    // therefore give the same layout.
    const int style = GetParam();
    const auto source = quillon::host::providers::ModuleSource::fromStoredText(
        readFixture("analysis/IndentInput.bas"));
    const std::string expectedText =
        readFixture(style == 1 ? "analysis/IndentExpected.commentsWithCode.txt"
                               : "analysis/IndentExpected.commentsOneStep.txt");
    Lines expected;
    // Only line feeds are cut off here, so a carriage return left in the expected text would count
    // as a difference. Trailing blanks would too, since indentAll removes them from the actual
    // lines.
    std::istringstream in(expectedText);
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    const FixedIndentSettings settings(3, style);
    EXPECT_EQ(firstDifference(indentAll(source.lines(), settings), expected), "");
}

INSTANTIATE_TEST_SUITE_P(CommentStyles, WholeModule, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names allow no bare punctuation, so the number gets a plain
                             // word in front: style0, style1 and style2.
                             return "style" + std::to_string(info.param);
                         });

} // namespace
