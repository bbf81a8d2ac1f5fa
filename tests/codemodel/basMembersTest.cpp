#include "codemodel/basMembers.h"

#include "CodemodelFixture.h"
#include "codemodel/ComponentTypes.h"
#include "codemodel/MemberSelection.h"
#include "codemodel/MemberWorkTable.h"
#include "host/providers/MemoryHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace quillon;
using namespace quillon::codemodel;
using namespace quillon::host::providers;
using quillon::host::model::ProcKind;

namespace {

struct ProcTextCase {
    const char* Name;
    const char* Text;
    MemberKind Kind;
    MemberScope Scope;
};

void PrintTo(const ProcTextCase& c, std::ostream* os) {
    *os << c.Name;
}

class ProcTextCases : public ::testing::TestWithParam<ProcTextCase> {};

TEST_P(ProcTextCases, giveKindAndScopeFromTheFirstLine) {
    EXPECT_EQ(GetProcKind(GetParam().Text), GetParam().Kind);
    EXPECT_EQ(GetProcScope(GetParam().Text), GetParam().Scope);
}

using K = MemberKind;
using S = MemberScope;
INSTANTIATE_TEST_SUITE_P(
    Declarations, ProcTextCases,
    ::testing::Values(
        ProcTextCase{"bareSub", "Sub A()\r\nEnd Sub", K::Sub, S::Private},
        ProcTextCase{"publicFunction", "Public Function F() As Long\r\nEnd Function", K::Function,
                     S::Public},
        ProcTextCase{"friendSub", "Friend Sub A()\r\nEnd Sub", K::Sub, S::Friend},
        ProcTextCase{"staticSub", "Static Sub A()\r\nEnd Sub", K::Sub, S::Private},
        ProcTextCase{"privateStaticFunction", "Private Static Function F()\r\nEnd Function",
                     K::Declarations, S::Private},
        ProcTextCase{"propertyIsNeither", "Public Property Get P()\r\nEnd Property",
                     K::Declarations, S::Public},
        ProcTextCase{"keywordsAreCaseSensitive", "public sub A()\r\nEnd Sub", K::Declarations,
                     S::Private},
        ProcTextCase{"onlyTheFirstLineCounts", "Public X()\r\nSub", K::Declarations, S::Public},
        ProcTextCase{"continuedHeader", "Public Function _\r\n  F()\r\nEnd Function", K::Function,
                     S::Public},
        ProcTextCase{"noLineBreak", "Public Sub A()", K::Declarations, S::Private},
        ProcTextCase{"doubleBlank", "Public  Sub A()\r\nEnd Sub", K::Declarations, S::Public}),
    [](const ::testing::TestParamInfo<ProcTextCase>& info) {
        return std::string(info.param.Name);
    });

class BasMembersTest : public CodemodelTest {};

TEST_F(BasMembersTest, procDetailsRunFromTheDeclarationToTheEnd) {
    auto project = std::make_shared<MemoryVBE>()->addProject({"P", "", "", 0});
    const auto module = project
                            ->addComponent("M", 1,
                                           "Option Explicit\r\n\r\n' Note\r\n' More\r\n"
                                           "Sub A()\r\n  x = 1\r\nEnd Sub\r\n")
                            ->module();
    ProcDetails details;
    ASSERT_TRUE(GetProcDetails(module.get(), "a", ProcKind::Proc, details));
    EXPECT_EQ(details.StartLine, 2);
    EXPECT_EQ(details.BodyStartLine, 5);
    EXPECT_EQ(details.LineCount, 6);
    EXPECT_EQ(details.EndLine, 7);
    EXPECT_EQ(details.Text, "Sub A()\r\n  x = 1\r\nEnd Sub");

    ProcDetails untouched;
    untouched.LineCount = 42;
    EXPECT_FALSE(GetProcDetails(nullptr, "A", ProcKind::Proc, untouched));
    EXPECT_EQ(untouched.LineCount, 42);
    EXPECT_TRUE(reports().empty());

    EXPECT_FALSE(GetProcDetails(module.get(), "Missing", ProcKind::Proc, untouched));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].Procedure, "GetProcDetails");
}

TEST_F(BasMembersTest, hasCodeWhenOneLineIsMoreThanBlanks) {
    MemoryModule blank("B", 0, ModuleSource::fromStoredText("  \r\n\r\n   \r\n"));
    MemoryModule empty("E", 0, ModuleSource::fromStoredText(""));
    MemoryModule code("C", 0, ModuleSource::fromStoredText("\r\n  x\r\n"));
    EXPECT_FALSE(HasCode(nullptr));
    EXPECT_FALSE(HasCode(&blank));
    EXPECT_FALSE(HasCode(&empty));
    EXPECT_TRUE(HasCode(&code));
}

TEST_F(BasMembersTest, projectIsProtectedWhenLocked) {
    MemoryProject locked({"L", "", "", host::model::vbext_pp_locked});
    MemoryProject open({"O", "", "", host::model::vbext_pp_none});
    EXPECT_TRUE(IsProjectProtected(&locked));
    EXPECT_FALSE(IsProjectProtected(&open));
    EXPECT_FALSE(IsProjectProtected(nullptr));
}

TEST_F(BasMembersTest, projectVersionComesFromTheProjectFile) {
    const std::string path = std::string(QUILLON_BINARY_DIR) + "/codemodel-version-test.vbp";
    {
        std::ofstream file(path, std::ios::binary);
        file << "Type=Exe\r\nmajorver=9\r\nMajorVer=2\r\n\r\nMinorVer=10\r\nName=\"x=y\"\r\n";
    }
    MemoryProject project({"P", "", path, 0});
    EXPECT_EQ(ProjectVersion(&project), "Version 2.10.");
    std::remove(path.c_str());
    EXPECT_EQ(ProjectVersion(&project), "Version ..");
    MemoryProject unsaved({"P", "", "", 0});
    EXPECT_EQ(ProjectVersion(&unsaved), "Version ..");
}

TEST_F(BasMembersTest, memberRowsGoToTheTableOfTheCurrentHost) {
    memberWorkTable(host::HostKind::VBE).Clear();
    memberWorkTable(host::HostKind::Access).Clear();
    host::runState().HostKind = host::HostKind::Access;
    ASSERT_TRUE(AddMemberToList("Calc", 12, 4, 13, 254, "Function", 2, "Utilities", 0));
    EXPECT_EQ(memberWorkTable(host::HostKind::VBE).Count(), 0);
    ASSERT_EQ(memberWorkTable(host::HostKind::Access).Count(), 1);
    const MemberRow& row = memberWorkTable(host::HostKind::Access).Row(1);
    std::vector<std::string> columns;
    for (int c = 0; c < MemberWorkTable::ColumnCount; ++c)
        columns.push_back(row.Text(c));
    EXPECT_EQ(columns, (std::vector<std::string>{"000012", "4", "13", "Calc", "254", "Function",
                                                 "2", "Utilities", "0"}));
}

// Records the questions and leaves out one member.
class RecordingSelection : public MemberSelection {
public:
    bool isMemberSelected(const host::model::VBComponent& component, const Member* member,
                          MemberKind kind, std::string_view key) override {
        Asked.push_back(component.Name() + "|" + (member ? member->Name : "-") + "|" +
                        std::to_string(static_cast<int>(kind)) + "|" + std::string(key));
        PointerWhileAsked =
            dynamic_cast<platform::HeadlessUserInterface&>(platform::userInterface())
                .mousePointer();
        return !member || member->Name != "Skipped";
    }
    std::vector<std::string> Asked;
    platform::MousePointer PointerWhileAsked = platform::MousePointer::Default;
};

class PrintListTest : public CodemodelTest {
protected:
    void SetUp() override {
        CodemodelTest::SetUp();
        host::runState().HostKind = host::HostKind::VBE;
        memberWorkTable(host::HostKind::VBE).Clear();
        m_project = std::make_shared<MemoryVBE>()->addProject({"P", "", "", 0});
    }
    void TearDown() override {
        setMemberSelection(nullptr);
        CodemodelTest::TearDown();
    }
    std::shared_ptr<MemoryProject> m_project;
};

TEST_F(PrintListTest, listsTheDeclarationsThenEachSelectedMember) {
    const auto component = m_project->addComponent(
        "Sheet1", host::model::vbext_ct_Document,
        "Option Explicit\r\nDim a\r\nPrivate Sub Skipped()\r\nEnd Sub\r\nPublic Function "
        "Kept()\r\nEnd Function\r\n");
    auto selection = std::make_shared<RecordingSelection>();
    setMemberSelection(selection);

    ASSERT_TRUE(AddComponentMembersToPrintList(component, "P.Sheet1"));
    EXPECT_EQ(selection->Asked, (std::vector<std::string>{"Sheet1|-|-1|P.Sheet1  [Declarations]",
                                                          "Sheet1|Skipped|255|P.Sheet1",
                                                          "Sheet1|Kept|254|P.Sheet1"}));
    const MemberWorkTable& table = memberWorkTable(host::HostKind::VBE);
    ASSERT_EQ(table.Count(), 2);
    const MemberRow& declarations = table.Row(1);
    EXPECT_EQ(declarations.Name, "(Declarations)");
    EXPECT_EQ(declarations.StartLine, 1);
    EXPECT_EQ(declarations.LineCount, 2);
    EXPECT_EQ(declarations.BodyStartLine, 1);
    EXPECT_EQ(declarations.Kind, -1);
    EXPECT_EQ(declarations.KindName, "");
    EXPECT_EQ(declarations.Scope, -1);
    EXPECT_EQ(declarations.ComponentName, "Sheet1");
    EXPECT_EQ(declarations.ComponentType, 100);
    EXPECT_EQ(table.Row(2).Name, "Kept");
    EXPECT_EQ(table.Row(2).KindName, "Function");
    EXPECT_EQ(table.Row(2).Scope, 2);
    EXPECT_EQ(selection->PointerWhileAsked, platform::MousePointer::Hourglass);
    EXPECT_EQ(ui().mousePointer(), platform::MousePointer::Default);
}

TEST_F(PrintListTest, declarationsOnlyModuleStillGetsItsDeclarationsRow) {
    const auto component =
        m_project->addComponent("Module1", 1, "Option Explicit\r\nPublic Const A = 1\r\n");
    ASSERT_TRUE(AddComponentMembersToPrintList(component, ""));
    ASSERT_EQ(memberWorkTable(host::HostKind::VBE).Count(), 1);
    EXPECT_TRUE(memberWorkTable(host::HostKind::VBE).Row(1).isDeclarations());
}

TEST_F(PrintListTest, moduleWithoutCodeAddsNothing) {
    ASSERT_TRUE(AddComponentMembersToPrintList(m_project->addComponent("Blank", 1, "  \r\n"), ""));
    ASSERT_TRUE(AddComponentMembersToPrintList(nullptr, ""));
    EXPECT_EQ(memberWorkTable(host::HostKind::VBE).Count(), 0);
}

TEST_F(PrintListTest, lockedProjectIsReportedAndAddsNothing) {
    auto locked =
        std::make_shared<MemoryVBE>()->addProject({"L", "", "", host::model::vbext_pp_locked});
    const auto component = locked->addComponent("Module1", 1, "Sub A()\r\nEnd Sub\r\n");
    EXPECT_FALSE(AddComponentMembersToPrintList(component, ""));
    EXPECT_EQ(memberWorkTable(host::HostKind::VBE).Count(), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].Number, ErrProjectUnviewable);
    EXPECT_EQ(ui().mousePointer(), platform::MousePointer::Default);
}

TEST(MemberVocabulary, namesKindsAndLabels) {
    struct Row {
        MemberKind Kind;
        const char* Name;
        const char* Label;
    };
    for (const Row& row :
         {Row{K::PropertyLet, "Property Let", "  [Property Let]"},
          Row{K::PropertySet, "Property Set", "  [Property Set]"},
          Row{K::PropertyGet, "Property Get", "  [Property Get]"},
          Row{K::Function, "Function", "  [Function]"}, Row{K::Sub, "Sub", "  [Sub]"},
          Row{K::Proc, "unknown type", "  [Declarations]"},
          Row{K::Declarations, "unknown type", "  [Declarations]"},
          Row{static_cast<K>(7), "unknown type", "  [Declarations]"}}) {
        EXPECT_EQ(memberKindName(row.Kind), row.Name);
        EXPECT_EQ(GetMemberTypeName(row.Kind), row.Label);
    }
}

TEST(ComponentVocabulary, namesEveryTypeAndItsExtension) {
    const auto& table = componentTypes();
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].Type, table[i].Type);
    struct Row {
        int Type;
        const char* Name;
        const char* Extension;
    };
    for (const Row& row :
         {Row{1, "Module", "BAS"}, Row{2, "Class", "CLS"}, Row{3, "Form", ""},
          Row{4, "Res File", "RES"}, Row{5, "Form", "FRM"}, Row{6, "MDI Form", "MDI"},
          Row{7, "Property Page", "PAG"}, Row{8, "User Control", "CTL"}, Row{9, "Document", "DOB"},
          Row{10, "Related Doc", "REL"}, Row{11, "Designer", "DSR"}, Row{100, "Document", ""},
          Row{0, "Unknown", ""}, Row{12, "Unknown", ""}}) {
        EXPECT_EQ(componentTypeName(row.Type), row.Name) << row.Type;
        EXPECT_EQ(componentTypeExtension(row.Type), row.Extension) << row.Type;
    }
}

} // namespace
