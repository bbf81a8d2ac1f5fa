#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

namespace {

// Page 1: the definition of PrintLine; 2: a call; 3: nothing of it; 4: a longer name only;
// 5: the header holds it, the page does not; 6: a call written token by token.
class SearchTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUpLetter(surface);
        ASSERT_TRUE(surface.StartDoc());
        write("Public Sub PrintLine(ByVal Text As String)\n");
        surface.NewPage();
        write("    PrintLine \"hello\"\n");
        surface.NewPage();
        write("Dim counter As Long\n");
        surface.NewPage();
        write("PrintLineNumbers 12\n");
        surface.setHeader("PrintLine");
        surface.NewPage();
        surface.setHeader("");
        write("Debug.Print x\n");
        surface.NewPage();
        for (const char* token : {"    ", "Call", " ", "Print", "Line", "(", ")"})
            write(token);
        write("\n");
        ASSERT_TRUE(surface.EndDoc());
    }

    void write(const std::string& text) { ASSERT_TRUE(surface.WriteText(text)); }

    PrintSurface surface;
};

} // namespace

TEST_F(SearchTextTest, findsTheFirstPageAtOrAfterTheOneGiven) {
    EXPECT_EQ(surface.SearchText("PrintLine", false, 1), 1);
    EXPECT_EQ(surface.SearchText("PrintLine", false, 2), 2);
    EXPECT_EQ(surface.SearchText("PrintLine", false, 3), 6);
    EXPECT_EQ(surface.SearchText("PrintLine", false, 7), 0);
    EXPECT_EQ(surface.SearchText("PrintLine", false, 0), 1);
}

TEST_F(SearchTextTest, matchesWholeWordsIgnoringCaseAndSurroundingBlanks) {
    EXPECT_EQ(surface.SearchText("   printline ", false, 1), 1);
    EXPECT_EQ(surface.SearchText("PRINTLINENUMBERS", false, 1), 4);
    EXPECT_EQ(surface.SearchText("Print", false, 1), 5) << "not inside PrintLine";
    EXPECT_EQ(surface.SearchText("Counter", false, 1), 3);
    EXPECT_EQ(surface.SearchText("Count", false, 1), 0);
    EXPECT_EQ(surface.SearchText("", false, 1), 0);
    EXPECT_EQ(surface.SearchText("Nowhere", false, 1), 0);
}

TEST_F(SearchTextTest, leavesHeadersAndFootersOut) {
    EXPECT_EQ(surface.SearchText("PrintLine", false, 5), 6);
}

TEST_F(SearchTextTest, honoursCaseWhenAsked) {
    EXPECT_EQ(surface.SearchText("printline", true, 1), 0);
    EXPECT_EQ(surface.SearchText("PrintLine", true, 3), 6);
}

TEST_F(SearchTextTest, findsPhrasesAndPunctuationAcrossPiecesOfALine) {
    EXPECT_EQ(surface.SearchText("Call PrintLine()", false, 1), 6);
    EXPECT_EQ(surface.SearchText("Sub PrintLine", false, 1), 1);
    EXPECT_EQ(surface.SearchText("Debug.Print", false, 1), 5);
    EXPECT_EQ(surface.SearchText("Sub Print", false, 1), 0);
    EXPECT_EQ(surface.SearchText("()", false, 1), 6);
}

TEST_F(SearchTextTest, findsNumbersByReadingThePagesSinceTheIndexLeavesThemOut) {
    EXPECT_EQ(surface.SearchText("12", false, 1), 4);
    EXPECT_EQ(surface.SearchText("1", false, 1), 0);
}

TEST_F(SearchTextTest, listsEveryPageTheTextStandsOnInOneSearch) {
    struct Case {
        const char* Text;
        bool MatchCase;
        std::vector<int> Pages;
    };
    const Case cases[] = {
        {"PrintLine", false, {1, 2, 6}}, // across pieces of a line on page 6 too
        {" printline ", false, {1, 2, 6}},
        {"printline", true, {}},
        {"PrintLine", true, {1, 2, 6}},
        {"Print", false, {5}},
        {"Call PrintLine()", false, {6}},
        {"12", false, {4}},
        {"Nowhere", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surface.document().findTextPages(c.Text, c.MatchCase), c.Pages) << c.Text;
}
