#include "codemodel/Members.h"

#include "CodemodelFixture.h"
#include "host/providers/MemoryHost.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::codemodel;
using namespace quillon::host::providers;
using quillon::host::model::ProcKind;

namespace {

const char* const ClassicModule = "Attribute VB_Name = \"Sample\"\r\n"
                                  "Option Explicit\r\n"                               // 1
                                  "Private mValue As Variant\r\n"                     // 2
                                  "\r\n"                                              // 3
                                  "' Adds one.\r\n"                                   // 4
                                  "Public Function Calc(ByVal x As Long) As Long\r\n" // 5
                                  "    Calc = x + 1\r\n"                              // 6
                                  "End Function\r\n"                                  // 7
                                  "\r\n"                                              // 8
                                  "Public Property Get Value() As Variant\r\n"        // 9
                                  "    Value = mValue\r\n"                            // 10
                                  "End Property\r\n"                                  // 11
                                  "Public Property Let Value(ByVal v As Variant)\r\n" // 12
                                  "    mValue = v\r\n"                                // 13
                                  "End Property\r\n"                                  // 14
                                  "Public Property Set Value(ByVal o As Object)\r\n"  // 15
                                  "    Set mValue = o\r\n"                            // 16
                                  "End Property\r\n"                                  // 17
                                  "Private Static Function F() As Long\r\n"           // 18
                                  "End Function\r\n"                                  // 19
                                  "Friend Sub Notify()\r\n"                           // 20
                                  "End Sub\r\n"                                       // 21
                                  "Static Sub Tick()\r\n"                             // 22
                                  "End Sub\r\n";                                      // 23

std::shared_ptr<MemoryCodeModule> moduleOf(const char* text) {
    auto project = std::make_shared<MemoryVBE>()->addProject({"P", "", "", 0});
    return project->addComponent("Sample", 1, text)->module();
}

// Counts the host's procedure look-ups, to see whether a module was scanned.
class CountingModule : public host::model::ModuleCode {
public:
    explicit CountingModule(std::string_view text)
        : m_module("M", 0, ModuleSource::fromStoredText(text)) {}
    long CountOfLines() const override { return m_module.CountOfLines(); }
    long CountOfDeclarationLines() const override { return m_module.CountOfDeclarationLines(); }
    std::string Lines(long first, long count) const override {
        return m_module.Lines(first, count);
    }
    std::string ProcOfLine(long line, ProcKind& kind) const override {
        ++Lookups;
        return m_module.ProcOfLine(line, kind);
    }
    long ProcStartLine(std::string_view name, ProcKind kind) const override {
        return m_module.ProcStartLine(name, kind);
    }
    long ProcBodyLine(std::string_view name, ProcKind kind) const override {
        return m_module.ProcBodyLine(name, kind);
    }
    long ProcCountLines(std::string_view name, ProcKind kind) const override {
        return m_module.ProcCountLines(name, kind);
    }
    mutable int Lookups = 0;

private:
    MemoryModule m_module;
};

class MembersTest : public CodemodelTest {};

TEST_F(MembersTest, readsEveryProcedureWithItsKindScopeAndLines) {
    host::runState().HostKind = host::HostKind::VBE;
    const Members members(moduleOf(ClassicModule));
    ASSERT_EQ(members.Count(), 7);

    const auto calc = members.Item("Calc0");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->Kind, MemberKind::Function);
    EXPECT_EQ(calc->KindName(), "Function");
    EXPECT_EQ(calc->Scope, MemberScope::Public);
    EXPECT_EQ(calc->StartLine, 3);
    EXPECT_EQ(calc->BodyStartLine, 5);
    EXPECT_EQ(calc->EndLine, 7);
    EXPECT_EQ(calc->LineCount, 5);

    EXPECT_EQ(members.Item("Value3")->Kind, MemberKind::PropertyGet);
    EXPECT_EQ(members.Item("Value1")->Kind, MemberKind::PropertyLet);
    EXPECT_EQ(members.Item("Value2")->Kind, MemberKind::PropertySet);
    EXPECT_EQ(members.Item("Value2")->KindName(), "Property Set");

    const auto f = members.Item("F0");
    EXPECT_EQ(f->Kind, MemberKind::Declarations) << "two words before Function";
    EXPECT_EQ(f->KindName(), "unknown type");
    EXPECT_EQ(f->Scope, MemberScope::Private);
    EXPECT_EQ(members.Item("Notify0")->Scope, MemberScope::Friend);
    EXPECT_EQ(members.Item("Notify0")->Kind, MemberKind::Sub);
    EXPECT_EQ(members.Item("tick0")->Kind, MemberKind::Sub) << "keys ignore case";

    std::vector<std::string> order;
    for (const auto& member : members)
        order.push_back(member->Name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"Calc", "Value", "Value", "Value", "F", "Notify", "Tick"}));
    EXPECT_TRUE(ui().shownMessages().empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(MembersTest, declarationsOnlyModuleHasNoMembers) {
    host::runState().HostKind = host::HostKind::VBE;
    const Members members(moduleOf("Option Explicit\r\nPublic Const A = 1\r\n"));
    EXPECT_EQ(members.Count(), 0);
}

TEST_F(MembersTest, blankModuleIsScannedOnlyInAccess) {
    auto blank = std::make_shared<CountingModule>("   \r\n\r\n  \r\n");
    host::runState().HostKind = host::HostKind::VBE;
    Members members(blank);
    EXPECT_EQ(blank->Lookups, 0) << "the editor's blank module has no code";
    host::runState().HostKind = host::HostKind::Access;
    ASSERT_TRUE(members.Refresh());
    EXPECT_EQ(blank->Lookups, 3);
    EXPECT_EQ(members.Count(), 0);
}

struct AmbiguousCase {
    const char* Name;
    const char* Text;
    MemberKind FirstKind;
    MemberKind SecondKind;
    std::int32_t SecondStart;
    std::int32_t SecondLines;
};

class AmbiguousNames : public CodemodelTest, public ::testing::WithParamInterface<AmbiguousCase> {};

// A real duplicate is warned of, and both procedures are listed so that none of the code is
// missing from a printout.
TEST_P(AmbiguousNames, warnOnceAndListBoth) {
    host::runState().HostKind = host::HostKind::VBE;
    const Members members(moduleOf(GetParam().Text));
    ASSERT_EQ(members.Count(), 3);
    EXPECT_EQ(members.Item("a0")->Kind, GetParam().FirstKind);
    const auto second = members.Item(2);
    EXPECT_EQ(second->Name, "a");
    EXPECT_EQ(second->Kind, GetParam().SecondKind);
    EXPECT_EQ(second->StartLine, GetParam().SecondStart);
    EXPECT_EQ(second->BodyStartLine, GetParam().SecondStart);
    EXPECT_EQ(second->LineCount, GetParam().SecondLines);
    EXPECT_EQ(members.Item(3)->Name, "b");
    ASSERT_EQ(ui().shownMessages().size(), 1u);
    const auto& message = ui().shownMessages()[0];
    EXPECT_EQ(message.Text, "Ambiguous member name 'a' detected. \r\rExample:\r\rSub a()\rEnd "
                            "Sub\r\rFunction a()\rEnd Function\r");
    EXPECT_EQ(message.Icon, platform::MessageIcon::Warning);
    EXPECT_EQ(message.Buttons, platform::MessageButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, AmbiguousNames,
    ::testing::Values(
        AmbiguousCase{"shortSubThenLongFunction",
                      "Sub a()\r\nEnd Sub\r\nFunction a()\r\n  x = 1\r\n  y = 2\r\n  z = 3\r\n"
                      "End Function\r\nSub b()\r\nEnd Sub\r\n",
                      MemberKind::Sub, MemberKind::Function, 3, 5},
        AmbiguousCase{"longFunctionThenShortSub",
                      "Function a()\r\n  x = 1\r\n  y = 2\r\nEnd Function\r\nSub a()\r\nEnd "
                      "Sub\r\nSub b()\r\nEnd Sub\r\n",
                      MemberKind::Function, MemberKind::Sub, 5, 2},
        AmbiguousCase{"sameBranchOfAnIf",
                      "#If VBA7 Then\r\nFunction a()\r\nEnd Function\r\nSub a()\r\n  x = 1\r\n"
                      "End Sub\r\n#End If\r\nSub b()\r\nEnd Sub\r\n",
                      MemberKind::Function, MemberKind::Sub, 4, 3}),
    [](const ::testing::TestParamInfo<AmbiguousCase>& info) {
        return std::string(info.param.Name);
    });

// One procedure written for each branch of conditional compilation is no ambiguity; each is
// listed with its own lines, even when the branches hold only the two declarations.
TEST_F(MembersTest, procedureRepeatedInConditionalBranchesIsListedTwiceWithoutWarning) {
    host::runState().HostKind = host::HostKind::VBE;
    const Members members(moduleOf("#If VBA7 Then\r\n"                                 // 1
                                   "Private Function Add(a As LongPtr) As LongPtr\r\n" // 2
                                   "#Else\r\n"                                         // 3
                                   "Private Function Add(a As Long) As Long\r\n"       // 4
                                   "#End If\r\n"                                       // 5
                                   "    Add = a + 1\r\n"                               // 6
                                   "End Function\r\n"                                  // 7
                                   "#If Mac Then\r\n"                                  // 8
                                   "#ElseIf Win64 Then\r\n"                            // 9
                                   "' 64 bits\r\n"                                     // 10
                                   "Sub Run()\r\n"                                     // 11
                                   "End Sub\r\n"                                       // 12
                                   "#Else\r\n"                                         // 13
                                   "Sub Run()\r\n"                                     // 14
                                   "  x = 1\r\n"                                       // 15
                                   "End Sub\r\n"                                       // 16
                                   "#End If\r\n"));                                    // 17
    ASSERT_EQ(members.Count(), 4);
    EXPECT_TRUE(ui().shownMessages().empty());
    const auto add = members.Item(2);
    EXPECT_EQ(add->Name, "Add");
    EXPECT_EQ(add->Kind, MemberKind::Function);
    EXPECT_EQ(add->Scope, MemberScope::Private);
    EXPECT_EQ(add->StartLine, 4);
    EXPECT_EQ(add->BodyStartLine, 4);
    EXPECT_EQ(add->EndLine, 7);
    EXPECT_EQ(members.Item(1)->StartLine + members.Item(1)->LineCount, add->StartLine);
    const auto run = members.Item(4);
    EXPECT_EQ(run->Name, "Run");
    EXPECT_EQ(run->BodyStartLine, 14);
    EXPECT_EQ(run->EndLine, 17);
    EXPECT_EQ(members.Item("Run0"), members.Item(3));
}

TEST_F(MembersTest, itemsAndRemovalIgnoreWhatIsAbsent) {
    Members members;
    members.Add("One", ProcKind::Proc);
    members.Add("Two", ProcKind::Get);
    members.Add("Three", ProcKind::Proc);
    EXPECT_EQ(members.Count(), 3);
    EXPECT_EQ(members.Item(0), nullptr);
    EXPECT_EQ(members.Item(4), nullptr);
    EXPECT_EQ(members.Item("Two0"), nullptr);
    EXPECT_EQ(members.Item("TWO3")->Name, "Two");

    members.Remove("missing");
    members.Remove(9);
    EXPECT_EQ(members.Count(), 3);
    members.Remove(1);
    EXPECT_EQ(members.Item(1)->Name, "Two");
    members.Remove("three0");
    EXPECT_EQ(members.Count(), 1);
    EXPECT_EQ(members.Item("Two3"), members.Item(1));
    EXPECT_TRUE(ui().shownMessages().empty());
}

TEST_F(MembersTest, settingTheModuleRebuildsTheList) {
    host::runState().HostKind = host::HostKind::VBE;
    Members members(moduleOf(ClassicModule));
    ASSERT_TRUE(members.setCodeModule(moduleOf("Sub Only()\r\nEnd Sub\r\n")));
    EXPECT_EQ(members.Count(), 1);
    ASSERT_TRUE(members.setCodeModule(nullptr));
    EXPECT_EQ(members.Count(), 0);
}

} // namespace
