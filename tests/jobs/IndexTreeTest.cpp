#include "jobs/IndexTree.h"

#include "platform/ErrorTrace.h"

#include <gtest/gtest.h>

using namespace quillon::jobs;

TEST(IndexTree, keepsChildrenInAlphabeticalOrderAndKeysUnique) {
    IndexTree tree;
    ASSERT_NE(tree.add("", "Book", "Book", "Project"), nullptr);
    ASSERT_NE(tree.add("Book", "Book\tzeta", "zeta", "Component"), nullptr);
    ASSERT_NE(tree.add("Book", "Book\tAlpha", "Alpha", "Component"), nullptr);
    ASSERT_NE(tree.add("Book\tAlpha", "Book\tAlpha\tRun\tSub", "Run", "Member"), nullptr);
    ASSERT_NE(tree.add("Book\tAlpha", "Book\tAlpha\tapply\tSub", "apply", "Member"), nullptr);
    EXPECT_EQ(tree.add("Book\tAlpha", "Book\tAlpha\tRun\tSub", "Run", "Member"), nullptr);
    EXPECT_EQ(tree.add("Missing", "x", "x", "Member"), nullptr);
    EXPECT_EQ(tree.count(), 5u);

    const IndexNode& project = *tree.roots().front();
    ASSERT_EQ(project.Children.size(), 2u);
    EXPECT_EQ(project.Children[0]->Text, "Alpha");
    EXPECT_EQ(project.Children[1]->Text, "zeta");
    EXPECT_EQ(project.Children[0]->Children[0]->Text, "apply");
    EXPECT_EQ(project.Children[0]->Children[1]->Text, "Run");
    tree.clear();
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(tree.find("Book"), nullptr);
}

TEST(CompressPageRange, collapsesRunsOfThreeOrMore) {
    EXPECT_EQ(CompressPageRange("1, 2, 3, 5, 7, 8"), "1-3, 5, 7, 8");
    EXPECT_EQ(CompressPageRange("6, 7, 8, 10"), "6-8, 10");
    EXPECT_EQ(CompressPageRange("4"), "4");
    EXPECT_EQ(CompressPageRange(""), "");
    EXPECT_EQ(CompressPageRange("2, 3"), "2, 3");
    EXPECT_EQ(CompressPageRange("1, 2, 3, 4, 9, 10, 11"), "1-4, 9-11");
}

TEST(CompressPageRange, reportsAListThatIsNotOfPages) {
    quillon::platform::ErrorTrace::setEchoToStandardError(false);
    int reports = 0;
    quillon::platform::ErrorTrace::setListener([&](const auto&) { ++reports; });
    EXPECT_EQ(CompressPageRange("1, x"), "");
    EXPECT_EQ(reports, 1);
    quillon::platform::ErrorTrace::setListener(nullptr);
    quillon::platform::ErrorTrace::setEchoToStandardError(true);
}
