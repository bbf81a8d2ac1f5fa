#include "composition/IndenterOptions.h"

#include "CompositionTestSupport.h"
#include "analysis/clsIndent.h"
#include "options/clsOptions.h"

#include <gtest/gtest.h>

using namespace quillon;
using quillon::testing::CompositionTest;

TEST_F(CompositionTest, theIndenterReadsTheOptionsAtEveryLine) {
    analysis::clsIndent& indent = analysis::indenter();
    options::sharedOptions().TabSize = 2;
    indent.Reset();
    EXPECT_EQ(indent.IndentLine("Sub Go()"), "Sub Go() ");
    EXPECT_EQ(indent.IndentLine("x = 1"), "  x = 1 ");
    options::sharedOptions().TabSize = 5;
    EXPECT_EQ(indent.IndentLine("If a Then"), "     If a Then ");

    // Two levels deep, a comment line sits one step in with style 2, at its level with style 1.
    options::sharedOptions().CommentsIndentStyle = 2;
    EXPECT_EQ(indent.IndentLine("' note"), "     ' note ");
    options::sharedOptions().CommentsIndentStyle = 1;
    EXPECT_EQ(indent.IndentLine("' note"), "          ' note ");
}
