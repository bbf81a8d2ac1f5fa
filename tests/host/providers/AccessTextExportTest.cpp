#include "host/providers/AccessTextExport.h"

#include <gtest/gtest.h>

using namespace quillon::host::providers;

namespace {

std::span<const std::byte> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

std::string allLines(const ModuleSource& source) {
    return source.lineCount() == 0 ? std::string() : source.joinedLines(1, source.lineCount());
}

const char* const FormWithCode = "Version =20\r\n"
                                 "VersionRequired =20\r\n"
                                 "Begin Form\r\n"
                                 "    Width =5669\r\n"
                                 "    PrtMip = Begin\r\n"
                                 "        0x68010000 ,\r\n"
                                 "    End\r\n"
                                 "    Begin Section\r\n"
                                 "        Name =\"Detail\"\r\n"
                                 "        Begin\r\n"
                                 "            Begin CommandButton\r\n"
                                 "                Caption =\"End\"\r\n"
                                 "            End\r\n"
                                 "        End\r\n"
                                 "    End\r\n"
                                 "End\r\n"
                                 "CodeBehindForm\r\n"
                                 "Attribute VB_GlobalNameSpace = False\r\n"
                                 "Attribute VB_Creatable = True\r\n"
                                 "Attribute VB_PredeclaredId = True\r\n"
                                 "Attribute VB_Exposed = False\r\n"
                                 "Option Compare Database\r\n"
                                 "\r\n"
                                 "Private Sub Form_Load()\r\n"
                                 "End Sub\r\n";

struct AccessCase {
    const char* Label;
    const char* FileName;
    std::string Text;
    const char* Name; // empty: no module
    int Type;
    const char* Shown;
};

void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.Label;
}

class AccessObjects : public ::testing::TestWithParam<AccessCase> {};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

} // namespace

TEST_P(AccessObjects, giveTheirModules) {
    const AccessCase& c = GetParam();
    const ParsedModuleFile parsed = parseAccessExport(bytesOf(c.Text), c.FileName);
    EXPECT_TRUE(parsed.Problems.empty());
    if (*c.Name == '\0') {
        EXPECT_FALSE(parsed.Module);
        return;
    }
    ASSERT_TRUE(parsed.Module);
    EXPECT_EQ(parsed.Module->Name, c.Name);
    EXPECT_EQ(parsed.Module->Type, c.Type);
    EXPECT_EQ(allLines(parsed.Module->Source), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    SaveAsText, AccessObjects,
    ::testing::Values(
        AccessCase{"standardModule", "Pricing.txt",
                   "Option Compare Database\r\nOption Explicit\r\n\r\nSub A()\r\nEnd Sub\r\n",
                   "Pricing", acStandardModule,
                   "Option Compare Database\r\nOption Explicit\r\n\r\nSub A()\r\nEnd Sub"},
        AccessCase{"classModuleByAttributes", "Customer.bas",
                   "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
                   "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n"
                   "Option Compare Database\r\n",
                   "Customer", acClassModule, "Option Compare Database"},
        AccessCase{"classModuleFromTheEditor", "Customer.cls",
                   "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                   "Attribute VB_Name = \"clsCustomer\"\r\nOption Compare Database\r\n",
                   "clsCustomer", acClassModule, "Option Compare Database"},
        AccessCase{"formWithCode", "Orders.bas", FormWithCode, "Form_Orders", acClassModule,
                   "Option Compare Database\r\n\r\nPrivate Sub Form_Load()\r\nEnd Sub"},
        AccessCase{"formFileNamedAfterItsModule", "Form_Orders.txt", FormWithCode, "Form_Orders",
                   acClassModule,
                   "Option Compare Database\r\n\r\nPrivate Sub Form_Load()\r\nEnd Sub"},
        AccessCase{"report", "Sales.bas", replaced(FormWithCode, "Begin Form", "Begin Report"),
                   "Report_Sales", acClassModule,
                   "Option Compare Database\r\n\r\nPrivate Sub Form_Load()\r\nEnd Sub"},
        AccessCase{"formWithoutCode", "Splash.bas",
                   "Version =20\r\nBegin Form\r\n    Caption =\"Hi\"\r\nEnd\r\n", "", 0, ""},
        AccessCase{"query", "qryAll.bas",
                   "Operation =1\r\nOption =0\r\nBegin InputTables\r\n    Name =\"T\"\r\nEnd\r\n",
                   "", 0, ""},
        AccessCase{"codeBehindFormOnly", "Bare.txt", "Version =20\r\nCodeBehindForm\r\n",
                   "Form_Bare", acClassModule, ""}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return info.param.Label; });

TEST(AccessDamage, anObjectCutShortIsReported) {
    const std::string cut =
        "Version =20\r\nBegin Form\r\n    Begin Section\r\n        Height =1\r\n";
    const ParsedModuleFile parsed = parseAccessExport(bytesOf(cut), "Cut.bas");
    EXPECT_FALSE(parsed.Module);
    ASSERT_EQ(parsed.Problems.size(), 1u);
    EXPECT_EQ(parsed.Problems[0].message(),
              "Cut.bas: damaged object text: the Begin block on line 2 has no End, and no "
              "CodeBehindForm line was found");
}

TEST(AccessDamage, codeIsFoundEvenWhenTheBlocksDoNotBalance) {
    const std::string odd = "Version =20\r\nBegin Form\r\n    Begin\r\nEnd\r\nCodeBehindForm\r\n"
                            "Sub A()\r\nEnd Sub\r\n";
    const ParsedModuleFile parsed = parseAccessExport(bytesOf(odd), "Odd.bas");
    ASSERT_TRUE(parsed.Module);
    EXPECT_EQ(parsed.Module->Source.lineCount(), 2);
}

TEST(AccessEncodings, utf16FormsAndAnsiModulesReadAlike) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string_view(FormWithCode)) {
        utf16 += c;
        utf16 += '\0';
    }
    const ParsedModuleFile wide = parseAccessExport(bytesOf(utf16), "Orders.bas");
    const ParsedModuleFile ansi = parseAccessExport(bytesOf(FormWithCode), "Orders.bas");
    ASSERT_TRUE(wide.Module);
    ASSERT_TRUE(ansi.Module);
    EXPECT_EQ(allLines(wide.Module->Source), allLines(ansi.Module->Source));
    EXPECT_EQ(wide.Module->Name, "Form_Orders");
}
