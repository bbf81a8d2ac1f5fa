#include "codemodel/MemberWorkTable.h"

#include "CodemodelFixture.h"
#include "codemodel/basMembers.h"
#include "host/providers/MemoryHost.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::codemodel;

namespace {

std::vector<std::string> names(const MemberWorkTable& table) {
    std::vector<std::string> out;
    for (const MemberRow& row : table.rows())
        out.push_back(row.Name);
    return out;
}

MemberRow row(const char* name, int startLine, int scope = 2) {
    MemberRow r;
    r.Name = name;
    r.StartLine = startLine;
    r.Scope = scope;
    return r;
}

TEST(MemberWorkTable, sortsByLineOrByNameWithTheDeclarationsFirst) {
    MemberWorkTable table;
    table.Add(row("beta", 30));
    table.Add(row("Zeta", 10));
    table.Add(row("(Declarations)", 1, -1));
    table.Add(row("alpha", 50));
    table.Add(row("_first", 1));
    table.Add(row("Beta", 70));

    table.SortByLine();
    EXPECT_EQ(names(table), (std::vector<std::string>{"(Declarations)", "_first", "Zeta", "beta",
                                                      "alpha", "Beta"}));
    table.SortByName();
    EXPECT_EQ(names(table), (std::vector<std::string>{"(Declarations)", "_first", "alpha", "beta",
                                                      "Beta", "Zeta"}));
    table.Sort(false);
    EXPECT_EQ(table.Row(3).Name, "Zeta");
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
}

TEST(MemberWorkTable, padsTheLineColumnToSixDigits) {
    EXPECT_EQ(row("a", 7).Text(0), "000007");
    EXPECT_EQ(row("a", 1234567).Text(0), "1234567");
    EXPECT_EQ(row("a", 7).Text(9), "");
}

class SortedComponent : public CodemodelTest {};

TEST_F(SortedComponent, printsAlphaBeforeZetaWhenSortedByName) {
    host::runState().HostKind = host::HostKind::VBE;
    MemberWorkTable& table = memberWorkTable(host::HostKind::VBE);
    table.Clear();
    std::string text = "Option Explicit\r\n";
    for (int line = 2; line < 10; ++line)
        text += "Dim v" + std::to_string(line) + "\r\n";
    text += "Sub Zeta()\r\n"; // line 10
    for (int line = 11; line < 50; ++line)
        text += line == 11 ? "End Sub\r\n" : "\r\n";
    text += "Sub alpha()\r\nEnd Sub\r\n"; // line 50
    auto project = std::make_shared<host::providers::MemoryVBE>()->addProject({"P", "", "", 0});
    ASSERT_TRUE(AddComponentMembersToPrintList(project->addComponent("M", 1, text), ""));

    table.Sort(true);
    EXPECT_EQ(names(table), (std::vector<std::string>{"(Declarations)", "alpha", "Zeta"}));
    table.Sort(false);
    EXPECT_EQ(names(table), (std::vector<std::string>{"(Declarations)", "Zeta", "alpha"}));
}

} // namespace
