#include "host/providers/ModuleSource.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::host::providers;
using quillon::host::model::ProcKind;

namespace {

// The stored text of a module as its stream holds it, Attribute lines included.
const char* const DemoModule = "Attribute VB_Name = \"Demo\"\r\n"
                               "Option Explicit\r\n"
                               "' module header comment\r\n"
                               "Private Declare Function GetTickCount Lib \"kernel32\" _\r\n"
                               "    () As Long\r\n"
                               "' comment glued to the last declaration\r\n"
                               "\r\n"
                               "' Foo: doc comment\r\n"
                               "Public Sub Foo()\r\n"
                               "    Debug.Print GetTickCount\r\n"
                               "End Sub\r\n"
                               "' comment glued to End Sub\r\n"
                               "\r\n"
                               "' Value accessors\r\n"
                               "Public Property Get Value() As Long\r\n"
                               "Attribute Value.VB_Description = \"The value\"\r\n"
                               "    Value = 1\r\n"
                               "End Property\r\n"
                               "\r\n"
                               "Public Property Let Value(ByVal v As Long)\r\n"
                               "End Property\r\n"
                               "Function Bar() As Long\r\n"
                               "    Bar = 2\r\n"
                               "End Function\r\n"
                               "\r\n";

struct ProcCase {
    const char* Label;
    const char* Name;
    ProcKind Kind;
    long Start;
    long Body;
    long Count;
};

void PrintTo(const ProcCase& c, std::ostream* os) {
    *os << c.Label;
}

class WorkedExample : public ::testing::TestWithParam<ProcCase> {
protected:
    ModuleSource source = ModuleSource::fromStoredText(DemoModule);
};

} // namespace

TEST(WorkedExampleModule, hidesAttributesAndCountsLines) {
    const ModuleSource source = ModuleSource::fromStoredText(DemoModule);
    EXPECT_EQ(source.lineCount(), 23);
    EXPECT_EQ(source.declarationLines(), 5);
    EXPECT_EQ(source.joinedLines(3, 2),
              "Private Declare Function GetTickCount Lib \"kernel32\" _\r\n    () As Long");
    EXPECT_EQ(source.line(15), "    Value = 1");
    EXPECT_EQ(source.line(23), "");
    ASSERT_EQ(source.procedures().size(), 4u);
}

TEST_P(WorkedExample, procedureLines) {
    const ProcCase& c = GetParam();
    const ProcedureRange& p = source.procedure(c.Name, c.Kind);
    EXPECT_EQ(p.StartLine, c.Start);
    EXPECT_EQ(p.BodyLine, c.Body);
    EXPECT_EQ(p.EndLine - p.StartLine + 1, c.Count);
}

INSTANTIATE_TEST_SUITE_P(R4, WorkedExample,
                         ::testing::Values(ProcCase{"Foo", "Foo", ProcKind::Proc, 6, 8, 6},
                                           ProcCase{"ValueGet", "Value", ProcKind::Get, 12, 14, 5},
                                           ProcCase{"ValueLet", "value", ProcKind::Let, 17, 18, 3},
                                           ProcCase{"BarTakesTrailingBlank", "Bar", ProcKind::Proc,
                                                    20, 20, 4}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(WorkedExampleModule, procOfLine) {
    const ModuleSource source = ModuleSource::fromStoredText(DemoModule);
    struct {
        long Line;
        const char* Name;
        ProcKind Kind;
    } const cases[] = {{4, "", ProcKind::Proc},      {7, "Foo", ProcKind::Proc},
                       {11, "Foo", ProcKind::Proc},  {15, "Value", ProcKind::Get},
                       {17, "Value", ProcKind::Let}, {23, "Bar", ProcKind::Proc},
                       {1, "", ProcKind::Proc},      {5, "", ProcKind::Proc}};
    for (const auto& c : cases) {
        const ProcedureRange* p = source.procedureOfLine(c.Line);
        EXPECT_EQ(p ? p->Name : std::string(), c.Name) << "line " << c.Line;
        if (p) {
            EXPECT_EQ(p->Kind, c.Kind) << "line " << c.Line;
        }
    }
}

TEST(WorkedExampleModule, missingKindRaisesAnError) {
    const ModuleSource source = ModuleSource::fromStoredText(DemoModule);
    EXPECT_THROW(source.procedure("Value", ProcKind::Set), Error);
    EXPECT_THROW(source.procedure("Value", ProcKind::Proc), Error);
}

TEST(WorkedExampleModule, previousReadingStartsAtTheLineBelowEnd) {
    const ModuleSource source =
        ModuleSource::fromStoredText(DemoModule, CommentOwnership::FollowNextScope);
    EXPECT_EQ(source.declarationLines(), 4);
    EXPECT_EQ(source.procedure("Foo", ProcKind::Proc).StartLine, 5);
    EXPECT_EQ(source.procedure("Value", ProcKind::Get).StartLine, 11);
    ASSERT_NE(source.procedureOfLine(11), nullptr);
    EXPECT_EQ(source.procedureOfLine(11)->Name, "Value");
}

TEST(ModuleSource, emptyModule) {
    const ModuleSource source = ModuleSource::fromStoredText("Attribute VB_Name = \"Sheet1\"\r\n");
    EXPECT_EQ(source.lineCount(), 0);
    EXPECT_EQ(source.declarationLines(), 0);
    EXPECT_TRUE(source.procedures().empty());
    EXPECT_EQ(source.joinedLines(1, 0), "");
}

TEST(ModuleSource, declarationsOnly) {
    const ModuleSource source = ModuleSource::fromStoredText(
        "Option Explicit\r\n' the counter\r\nPublic Counter As Long\r\n\r\n");
    EXPECT_EQ(source.lineCount(), 4);
    EXPECT_EQ(source.declarationLines(), 3);
    EXPECT_TRUE(source.procedures().empty());
    EXPECT_EQ(source.procedureOfLine(4), nullptr);
}

TEST(ModuleSource, headersOfEveryShape) {
    const ModuleSource source = ModuleSource::fromStoredText("Private Static Function F() As Long\n"
                                                             "End Function\n"
                                                             "Friend Sub G()\n"
                                                             "    s = \"End Sub\" ' End Sub\n"
                                                             "' End Sub\n"
                                                             "End Sub\n"
                                                             "Public Static Property Set Item( _\n"
                                                             "        ByVal o As Object)\n"
                                                             "End Property  ' trailing comment\n"
                                                             "Sub H(): End Sub\n");
    ASSERT_EQ(source.procedures().size(), 4u);
    const ProcedureRange& f = source.procedure("f", ProcKind::Proc);
    EXPECT_EQ(f.StartLine, 1);
    EXPECT_EQ(f.EndLine, 2);
    const ProcedureRange& g = source.procedure("G", ProcKind::Proc);
    EXPECT_EQ(g.BodyLine, 3);
    EXPECT_EQ(g.EndLine, 6);
    const ProcedureRange& item = source.procedure("Item", ProcKind::Set);
    EXPECT_EQ(item.BodyLine, 7);
    EXPECT_EQ(item.EndLine, 9);
    EXPECT_EQ(source.procedure("H", ProcKind::Proc).BodyLine, 10);
}

TEST(ModuleSource, lineEndsOfEveryKindAndContinuedAttributes) {
    const ModuleSource source =
        ModuleSource::fromStoredText("a\rb\nc\r\nx = 1 + _\nAttribute y = 2\n");
    EXPECT_EQ(source.lines(),
              (std::vector<std::string>{"a", "b", "c", "x = 1 + _", "Attribute y = 2"}));
}

TEST(ModuleSource, commentsOnlyPreambleBeforeABlankLineIsTheDeclarations) {
    EXPECT_EQ(
        ModuleSource::fromStoredText("' header\r\n\r\nSub A()\r\nEnd Sub\r\n").declarationLines(),
        1);
    EXPECT_EQ(
        ModuleSource::fromStoredText("' doc of A\r\nSub A()\r\nEnd Sub\r\n").declarationLines(), 0);
}

TEST(ModuleSource, declareStatementsAreNotProcedures) {
    const ModuleSource source = ModuleSource::fromStoredText(
        "Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\n"
        "Public Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
        "Sub Main()\nEnd Sub\n");
    ASSERT_EQ(source.procedures().size(), 1u);
    EXPECT_EQ(source.declarationLines(), 2);
}

TEST(ModuleSource, linesOutOfRangeRaise) {
    const ModuleSource source = ModuleSource::fromStoredText("a\r\nb\r\n");
    EXPECT_THROW(source.joinedLines(0, 1), Error);
    EXPECT_THROW(source.joinedLines(3, 1), Error);
    EXPECT_THROW(source.joinedLines(1, -1), Error);
    EXPECT_EQ(source.joinedLines(2, 5), "b");
}

// A name is found in any case and by kind; of two procedures with one name the first counts,
// in whatever script the name is written.
TEST(ModuleSource, findTakesTheFirstProcedureOfTheNameAndKindInAnyCase) {
    const ModuleSource source = ModuleSource::fromStoredText("Sub Twice()\n"
                                                             "End Sub\n"
                                                             "Property Get Value()\n"
                                                             "End Property\n"
                                                             "Sub TWICE()\n"
                                                             "End Sub\n"
                                                             "Sub \xC3\x84nderung()\n" // Änderung
                                                             "End Sub\n"
                                                             "Sub \xE2\x84\xAA"
                                                             "elvin()\n" // Kelvin sign
                                                             "End Sub\n"
                                                             "Sub kelvin()\n"
                                                             "End Sub\n");
    struct Case {
        const char* Name;
        ProcKind Kind;
        long Start; // 0: not found
    };
    const Case cases[] = {
        {"twice", ProcKind::Proc, 1},   {"TWICE", ProcKind::Proc, 1},
        {"value", ProcKind::Get, 3},    {"Value", ProcKind::Let, 0},
        {"Value", ProcKind::Proc, 0},   {"\xC3\xA4NDERUNG", ProcKind::Proc, 7}, // äNDERUNG
        {"KELVIN", ProcKind::Proc, 9}, // the Kelvin sign folds to k, and comes first
        {"Missing", ProcKind::Proc, 0},
    };
    for (const Case& c : cases) {
        const ProcedureRange* found = source.find(c.Name, c.Kind);
        EXPECT_EQ(found ? found->StartLine : 0, c.Start) << c.Name;
    }
}
