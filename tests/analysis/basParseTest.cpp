/*
 * Checks how a line of Visual Basic source is cut into tokens and how those tokens are then sorted
 * into classes with a font element. Table cases feed ParseVBString single lines and compare whole
 * token lists, and further tests cover storage reuse, event pumping and overflow. The round-trip
 * tests hand lines to tokenRoundTripFault, from a fixture, a corpus and a random generator, and
 * expect an empty fault text. The classification tests pass a token together with the one before
 * it, since the answer can depend on both. They need LoadKeywords to have succeeded first, and the
 * listener and event pump set along the way are process-wide, so the tests that set them also
 * reset them.
 */
#include "analysis/basParse.h"
#include "tests/support/CorpusSource.h"
#include "tests/support/Files.h"

#include "analysis/basKeywords.h"
#include "analysis/basParse_p.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace quillon;
using namespace quillon::analysis;
using quillon::testing::readFixture;

namespace {

using Tokens = std::vector<std::string>;

// Splits on line feeds and drops one carriage return before each, so CRLF and LF text give the
// same lines. A final line feed adds no empty line after it.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A carriage return left here would reach the tokenizer, which takes it as the end of the
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// One line with the tokens it must give. Name becomes the suffix of the test name, so it has to be
// unique in the table and made of letters, digits or underscores.
struct TokenCase {
    const char* Name;
    std::string Line;
    Tokens Expected; // without the end-of-line token, which every list ends with
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.Name;
}

class ParseVBStringCase : public ::testing::TestWithParam<TokenCase> {};

// Adds the closing "\r" token to the expected list before comparing. A blank line gives no tokens,
// not even that one, so it can't be a row of this table and has its own test.
TEST_P(ParseVBStringCase, cutsTheLineIntoTokens) {
    Tokens expected = GetParam().Expected;
    expected.emplace_back("\r");
    EXPECT_EQ(ParseVBString(GetParam().Line), expected);
}

// Blanks before a Rem are a token of their own at the start of a line, but after a colon they
// belong to the comment: "  rem note" gives "  " and "rem note", while "x = 1: Rem note" ends in
// ":" and " Rem note". "Rem   " loses its trailing blanks first, so no blank follows and it stays
// a word. In "Print #1, 2#:" the first # stands alone and the second belongs to the number, so
// neither opens a date. Some literals are split in two, as in "\x82" "a", because a hex escape
// would otherwise take in the following letter.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseVBStringCase,
    ::testing::Values(
        TokenCase{"hexLiteralWithTypeSuffix",
                  "x = &HEA00FFF& + 1",
                  {"x", " ", "=", " ", "&HEA00FFF&", " ", "+", " ", "1"}},
        TokenCase{"ampersandOperator", "a & b", {"a", " ", "&", " ", "b"}},
        TokenCase{"lowerCaseHIsNoHexLiteral", "&h1F", {"&", "h1F"}},
        TokenCase{"hexLiteralEndsAtTheFirstOtherCharacter", "&HFFz=&H", {"&HFF", "z", "=", "&H"}},
        TokenCase{"ampersandAtTheEnd", "a &", {"a", " ", "&"}},
        TokenCase{"dottedWordsAndDollarSuffix",
                  "Debug.Print Left$(s, 2)",
                  {"Debug.Print", " ", "Left$", "(", "s", ",", " ", "2", ")"}},
        TokenCase{
            "wordsStartWithLetterOrUnderscore", "_x.y$ = a.b.c", {"_x.y$", " ", "=", " ", "a.b.c"}},
        TokenCase{"remComment", "Rem note: it's \"here\"", {"Rem note: it's \"here\""}},
        TokenCase{"remAfterBlanks", "  rem note", {"  ", "rem note"}},
        TokenCase{"remarkIsAWord", "Remark = 1", {"Remark", " ", "=", " ", "1"}},
        TokenCase{"remAloneIsAWord", "Rem   ", {"Rem"}},
        TokenCase{"remNeedsABlank", "Rem:x", {"Rem", ":", "x"}},
        TokenCase{"colonThenRem", "x = 1: Rem note", {"x", " ", "=", " ", "1", ":", " Rem note"}},
        TokenCase{"colonThenRemWithoutBlank", "x:REM y", {"x", ":", "REM y"}},
        TokenCase{"colonThenCode", "a:  b", {"a", ":", "  ", "b"}},
        TokenCase{"labelAtTheEnd", "Failed:", {"Failed", ":"}},
        TokenCase{"apostropheComment",
                  "x = 1 ' note: it's",
                  {"x", " ", "=", " ", "1", " ", "' note: it's"}},
        TokenCase{"doubledQuotesGiveAdjacentStrings",
                  "s = \"a \"\"b\"\" c\"",
                  {"s", " ", "=", " ", "\"a \"", "\"b\"", "\" c\""}},
        TokenCase{"emptyString", "s = \"\"", {"s", " ", "=", " ", "\"\""}},
        TokenCase{"unterminatedString", "s = \"abc ' x", {"s", " ", "=", " ", "\"abc ' x"}},
        TokenCase{"numbersWithFractionExponentAndSuffix",
                  "a = 1.5E+3 + 2.5d-2 - 7& * 3# / 1.",
                  {"a", " ",  "=", " ", "1.5E+3", " ",  "+", " ", "2.5d-2", " ", "-",
                   " ", "7&", " ", "*", " ",      "3#", " ", "/", " ",      "1", "."}},
        TokenCase{"exponentNeedsADigit", "1E+x", {"1", "E", "+", "x"}},
        TokenCase{"typeSuffixes", "x% = 5#", {"x", "%", " ", "=", " ", "5#"}},
        TokenCase{"octalLiteral",
                  "x = &O17& + &o1",
                  {"x", " ", "=", " ", "&O17&", " ", "+", " ", "&", "o1"}},
        TokenCase{"dateLiterals",
                  "d = #1/2/2003# + #12:30:00 PM#",
                  {"d", " ", "=", " ", "#1/2/2003#", " ", "+", " ", "#12:30:00 PM#"}},
        TokenCase{"fileNumbersAreNoDates",
                  "Print #1, 2#: Close #1: Print #2, \"#\"",
                  {"Print", " ", "#", "1", ",",     " ", "2#", ":", " ", "Close", " ",
                   "#",     "1", ":", " ", "Print", " ", "#",  "2", ",", " ",     "\"#\""}},
        TokenCase{
            "conditionalCompilation", "#If Win32 Then", {"#", "If", " ", "Win32", " ", "Then"}},
        TokenCase{"bangMemberAccess", "rs!Name", {"rs", "!", "Name"}},
        TokenCase{"withMember",
                  "With frm: .Name = 1",
                  {"With", " ", "frm", ":", " ", ".", "Name", " ", "=", " ", "1"}},
        TokenCase{"lineContinuation", "a = b _", {"a", " ", "=", " ", "b", " ", "_"}},
        TokenCase{"trailingBlanksDropped", "x   ", {"x"}},
        TokenCase{"tabIsASymbol", "a\tb", {"a", "\t", "b"}},
        TokenCase{"nonAsciiCharactersStayWhole",
                  "s = \"\xC3\xA9\" & \xC3\xBC",
                  {"s", " ", "=", " ", "\"\xC3\xA9\"", " ", "&", " ", "\xC3\xBC"}},
        TokenCase{"cutSequenceBeforeAQuoteIsOneToken",
                  "\xC3\"x\" \xE2\x82"
                  "a",
                  {"\xC3", "\"x\"", " ", "\xE2\x82", "a"}},
        TokenCase{"strayContinuationBytesStandAlone",
                  "a\x80\x80"
                  "b",
                  {"a", "\x80", "\x80", "b"}},
        TokenCase{"carriageReturnEndsTheLine", "a\rb c", {"a"}},
        TokenCase{"lineFeedEndsTheLine", "a \nb", {"a", " "}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.Name); });

// A blank line is a success with an empty list: no blanks token and no end-of-line token. Callers
// can't count on a last element being there.
TEST(ParseVBString, givesNoTokensForABlankLine) {
    EXPECT_TRUE(ParseVBString("").empty());
    EXPECT_TRUE(ParseVBString("    ").empty());
    // The old entry shows that the list is emptied even when the line adds nothing to it.
    std::vector<std::string_view> tokens = {"stale"};
    EXPECT_TRUE(ParseVBString("   ", tokens));
    EXPECT_TRUE(tokens.empty());
}

// The tokens are views into the caller's line, so that line must outlive them. "Dim a As Long"
// gives four words, three blanks and the end of line, eight in total. The second call replaces
// these with two tokens rather than appending.
TEST(ParseVBString, reusesTheCallersStorage) {
    std::vector<std::string_view> tokens;
    const std::string line = "Dim a As Long";
    ASSERT_TRUE(ParseVBString(line, tokens));
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[0].data(), line.data()) << "tokens view the line";
    EXPECT_EQ(tokens.back(), EndOfLineToken);
    ASSERT_TRUE(ParseVBString("x", tokens));
    EXPECT_EQ(tokens.size(), 2u);
}

// With an interval of zero the pump runs at each chance it gets. The line gives eight tokens, with
// " Rem x" as one of them, and the pump runs seven times, because the end-of-line token doesn't
// trigger it.
TEST(ParseVBString, letsEventsRunAfterEveryToken) {
    int pumped = 0;
    platform::setEventPump([&] { ++pumped; }, std::chrono::milliseconds(0));
    const Tokens tokens = ParseVBString("a = 1: Rem x");
    // The pump holds a reference to the local counter, so it must be removed before the test
    // returns.
    platform::setEventPump(nullptr);
    EXPECT_EQ(pumped, static_cast<int>(tokens.size()) - 1);
}

// A limit of 4 can't hold the five characters of "a++++" and an end of line. The first three
// tokens stay, the last slot holds an empty token, and the call returns false. classifyToken reads
// an empty token as the end of the line, so a loop over the list still meets an end.
TEST(ParseVBString, reportsAnOverflowAndKeepsTheTokensSoFar) {
    std::vector<platform::ErrorReport> reports;
    platform::ErrorTrace::setEchoToStandardError(false);
    platform::ErrorTrace::setListener(
        [&](const platform::ErrorReport& r) { reports.push_back(r); });
    std::vector<std::string_view> tokens;
    const bool complete = detail::parseVBString("a++++", tokens, 4);
    // The listener is removed before the checks. A failing ASSERT leaves the function at once and
    // would otherwise keep a listener that refers to the dead reports vector.
    platform::ErrorTrace::setListener(nullptr);
    platform::ErrorTrace::setEchoToStandardError(true);

    EXPECT_FALSE(complete);
    EXPECT_EQ(tokens, (std::vector<std::string_view>{"a", "+", "+", ""}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Procedure, "ParseVBString");
    EXPECT_EQ(reports[0].Description, "Tokens overflow for string = a++++");
    EXPECT_EQ(reports[0].Step, "Tokens overflow for string = a++++");
}

// GetNextChar shortens the view it is given by one whole UTF-8 character, here of one, two and
// three bytes. An exhausted view yields "\r" as often as it is asked, so a reader needs no
// separate test for the end.
TEST(GetNextChar, takesOneCharacterAndReadsAnEndOfLineWhenExhausted) {
    std::string_view rest = "a\xC3\xA9\xE2\x82\xAC\x80z";
    EXPECT_EQ(GetNextChar(rest), "a");
    EXPECT_EQ(GetNextChar(rest), "\xC3\xA9");
    EXPECT_EQ(GetNextChar(rest), "\xE2\x82\xAC");
    EXPECT_EQ(GetNextChar(rest), "\x80") << "a stray continuation byte stands alone";
    EXPECT_EQ(GetNextChar(rest), "z");
    EXPECT_EQ(GetNextChar(rest), "\r");
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(GetNextChar(rest), "\r");

    // The lead byte C3 announces a second byte, but a quote follows. Taking both would hide the
    // start of a string literal, so the lead byte comes out alone.
    std::string_view damaged = "\xC3\"";
    EXPECT_EQ(GetNextChar(damaged), "\xC3") << "a cut sequence never swallows a quote";
    EXPECT_EQ(GetNextChar(damaged), "\"");
}

TEST(TokenRoundTrip, holdsForEveryLineOfTheSampleModule) {
    const std::vector<std::string> lines = linesOf(readFixture("analysis/InvoiceTools.bas"));
    // Guards against an empty or cut fixture, with which the loop below would pass without testing
    // much.
    ASSERT_GT(lines.size(), 300u);
    for (const std::string& line : lines)
        EXPECT_EQ(tokenRoundTripFault(line), "") << line;
}

// Runs only where a corpus is set up and is skipped elsewhere. ASSERT stops at the first faulty
// line, and the message names its document and module. The final count is exact, so a changed
// corpus needs a new number here.
TEST(TokenRoundTrip, holdsForEveryLineOfTheCorpus) {
    const std::vector<quillon::testing::CorpusModule> modules = quillon::testing::corpusModules();
    if (modules.empty())
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    std::size_t lines = 0;
    for (const auto& module : modules) {
        for (const std::string& line : module.Lines) {
            ++lines;
            ASSERT_EQ(tokenRoundTripFault(line), "")
                << module.Document << " " << module.Component << ": " << line;
        }
    }
    // The visible lines of every module of every document, as the corpus lists them.
    EXPECT_EQ(lines, 132781u);
}

// Picks bytes, not characters, so C3, A9 and 80 also turn up apart and form broken UTF-8
// sequences. Lengths run from 0 to 24, which includes the empty line.
TEST(TokenRoundTrip, holdsForRandomLinesOfTheAwkwardCharacters) {
    const std::string alphabet = "  ':\"&Hh_.$#!RrEeMmx19\t\xC3\xA9\x80";
    // The fixed seed repeats the same lines from run to run. The distributions are left to the
    // standard library, so another library may draw other lines.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        for (int k = length(random); k > 0; --k)
            line += alphabet[pick(random)];
        ASSERT_EQ(tokenRoundTripFault(line), "") << line;
    }
}

// A token, the token directly before it and the class expected for the pair. An empty Previous
// stands for the start of a line.
struct ClassCase {
    const char* Name;
    std::string Token;
    std::string Previous;
    TokenClass Expected;
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.Name;
}

// Loads the keyword tables once before the first case of the suite. The rows that expect Keyword
// depend on them.
class ClassifyTokenCase : public ::testing::TestWithParam<ClassCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadKeywords()); }
};

TEST_P(ClassifyTokenCase, givesTheClass) {
    EXPECT_EQ(classifyToken(GetParam().Token, GetParam().Previous), GetParam().Expected);
}

// The previous token decides for names: "Name" after "." or "!" is an identifier, while "If" after
// "#" is still a keyword. A Rem comment is recognised despite leading blanks, so "  REM note"
// doesn't count as blanks. A lone "&" shares the class of numbers and hex literals, unlike "(".
INSTANTIATE_TEST_SUITE_P(
    Tokens, ClassifyTokenCase,
    ::testing::Values(ClassCase{"remComment", "rem note", "", TokenClass::RemComment},
                      ClassCase{"remAfterColon", "  REM note", ":", TokenClass::RemComment},
                      ClassCase{"endOfLine", "\r", "x", TokenClass::EndOfLine},
                      ClassCase{"emptyTokenEndsTheLine", "", "x", TokenClass::EndOfLine},
                      ClassCase{"blanks", "   ", "x", TokenClass::Blanks},
                      ClassCase{"comment", "' Dim", "", TokenClass::Comment},
                      ClassCase{"string", "\"Dim\"", "", TokenClass::StringLiteral},
                      ClassCase{"number", "42", "", TokenClass::Constant},
                      ClassCase{"hexLiteral", "&HFF&", "", TokenClass::Constant},
                      ClassCase{"octalLiteral", "&O17", "", TokenClass::Constant},
                      ClassCase{"exponent", "1.5E+3", "", TokenClass::Constant},
                      ClassCase{"dateLiteral", "#1/2/2003#", " ", TokenClass::Constant},
                      ClassCase{"optional", "Optional", "(", TokenClass::Keyword},
                      ClassCase{"ampersand", "&", " ", TokenClass::Constant},
                      ClassCase{"operator", "(", "", TokenClass::Symbol},
                      ClassCase{"fullStop", ".", "x", TokenClass::Symbol},
                      ClassCase{"nonAscii", "\xC3\xA9", "", TokenClass::Symbol},
                      ClassCase{"keyword", "dim", "", TokenClass::Keyword},
                      ClassCase{"keywordAfterHash", "If", "#", TokenClass::Keyword},
                      ClassCase{"apiName", "GetTickCount", " ", TokenClass::Keyword},
                      ClassCase{"memberAfterFullStop", "Name", ".", TokenClass::Identifier},
                      ClassCase{"fieldAfterBang", "Name", "!", TokenClass::Identifier},
                      ClassCase{"hash", "#", "", TokenClass::ConditionalHash},
                      ClassCase{"dottedWord", "Debug.Print", "", TokenClass::Identifier},
                      ClassCase{"remAloneIsNoKeyword", "Rem", "", TokenClass::Identifier},
                      ClassCase{"underscore", "_", " ", TokenClass::Identifier}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.Name); });

// The table is indexed by the numeric value of the class, so a new enumerator needs its row at the
// same position. EndOfLine and ConditionalHash have a name but an empty font element.
TEST(TokenClasses, giveEveryClassItsFont) {
    const auto& table = tokenClasses();
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(table[i].Class), i) << "rows follow the enumeration";
        EXPECT_FALSE(table[i].Name.empty());
    }
    EXPECT_EQ(fontElementOf(TokenClass::RemComment), "Comment Text");
    EXPECT_EQ(fontElementOf(TokenClass::Comment), "Comment Text");
    EXPECT_EQ(fontElementOf(TokenClass::Blanks), "Identifier Text");
    EXPECT_EQ(fontElementOf(TokenClass::StringLiteral), "String Text");
    EXPECT_EQ(fontElementOf(TokenClass::Constant), "Constant Text");
    EXPECT_EQ(fontElementOf(TokenClass::Symbol), "Identifier Text");
    EXPECT_EQ(fontElementOf(TokenClass::Keyword), "Keyword Text");
    EXPECT_EQ(fontElementOf(TokenClass::Identifier), "Identifier Text");
    EXPECT_EQ(fontElementOf(TokenClass::EndOfLine), "");
    EXPECT_EQ(fontElementOf(TokenClass::ConditionalHash), "");
}

TEST(TokenClasses, printALineInItsFonts) {
    ASSERT_TRUE(LoadKeywords());
    std::vector<std::string_view> tokens;
    ASSERT_TRUE(ParseVBString("#If x Then: rs!Name = Left$(\"a\", &H1): Rem done", tokens));
    std::vector<TokenClass> classes;
    // Starts empty for the first token and then holds the direct neighbour, blanks included. That
    // is how "If" sees "#" and "Name" sees "!".
    std::string_view previous;
    for (const std::string_view token : tokens) {
        classes.push_back(classifyToken(token, previous));
        previous = token;
    }
    using C = TokenClass;
    EXPECT_EQ(classes,
              (std::vector<C>{C::ConditionalHash, C::Keyword, C::Blanks,     C::Identifier,
                              C::Blanks,          C::Keyword, C::Symbol,     C::Blanks,
                              C::Identifier,      C::Symbol,  C::Identifier, C::Blanks,
                              C::Symbol,          C::Blanks,  C::Keyword,    C::Symbol,
                              C::StringLiteral,   C::Symbol,  C::Blanks,     C::Constant,
                              C::Symbol,          C::Symbol,  C::RemComment, C::EndOfLine}));
}

} // namespace
