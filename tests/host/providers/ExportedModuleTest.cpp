/*
 * Checks how an exported VBA module file, given as raw bytes and a file name, becomes a module
 * with a name, a type and the source a code pane would show. Tests pass their input through
 * bytesOf into parseExportedModule, then compare the module's fields, its lines joined by
 * allLines, or the text of the reported problems. One table drives headers that must load without
 * a problem, another damaged input that must yield exactly one. Further tests cover line ends,
 * encodings and sizes. No state is shared between tests.
 */
#include "host/providers/ExportedModule.h"

#include "host/model/VBIDE.h"

#include <gtest/gtest.h>

using namespace quillon::host;
using namespace quillon::host::providers;

namespace {

// The span views the caller's characters and copies nothing, so a temporary string lasts only for
// the statement that parses it. A char pointer becomes a view that ends at the first NUL, so input
// with NULs must come as a std::string.
std::span<const std::byte> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

std::string allLines(const ModuleSource& source) {
    return source.lineCount() == 0 ? std::string() : source.joinedLines(1, source.lineCount());
}

std::vector<std::string> messagesOf(const ParsedModuleFile& parsed) {
    std::vector<std::string> messages;
    for (const FileProblem& problem : parsed.Problems)
        messages.push_back(problem.message());
    return messages;
}

struct HeaderCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold just
    // letters, digits and underscores.
    const char* Label;
    const char* FileName;
    const char* Text;
    const char* Name;
    int Type;
    const char* Shown; // what the code pane shows, lines joined by CR LF
};

// GoogleTest finds this by argument-dependent lookup, so it must share the struct's namespace.
// Without it a failure would dump the struct's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.Label;
}

class ExportedHeaders : public ::testing::TestWithParam<HeaderCase> {};

} // namespace

TEST_P(ExportedHeaders, showOnlyTheCode) {
    const HeaderCase& c = GetParam();
    const ParsedModuleFile parsed = parseExportedModule(bytesOf(c.Text), c.FileName);
    ASSERT_TRUE(parsed.Module) << testing::PrintToString(messagesOf(parsed));
    EXPECT_TRUE(parsed.Problems.empty());
    EXPECT_EQ(parsed.Module->Name, c.Name);
    EXPECT_EQ(parsed.Module->Type, c.Type);
    EXPECT_EQ(allLines(parsed.Module->Source), c.Shown);
}

// The extension alone does not settle the type: Class1.cls and Sheet1.cls are both exposed, but
// the predeclared id makes Sheet1 a document, as VB_Base does for ThisDocument.cls. In the
// userForm case the caption "End" is a quoted value and must not close the block. Blank lines
// before a header vanish, while one after it belongs to the code, so Spaced.cls shows an empty
// line and then Dim x. The name " A.B " is trimmed and its full stop replaced, giving A_B.
INSTANTIATE_TEST_SUITE_P(
    Editor, ExportedHeaders,
    ::testing::Values(
        HeaderCase{"standardModule", "Module1.bas",
                   "Attribute VB_Name = \"Tools\"\r\nOption Explicit\r\nSub A()\r\nEnd Sub\r\n",
                   "Tools", model::vbext_ct_StdModule, "Option Explicit\r\nSub A()\r\nEnd Sub"},
        HeaderCase{"moduleWithoutName", "Loose.BAS", "Sub A()\r\nEnd Sub\r\n", "Loose",
                   model::vbext_ct_StdModule, "Sub A()\r\nEnd Sub"},
        HeaderCase{"classModule", "Class1.cls",
                   "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                   "Attribute VB_Name = \"Class1\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
                   "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = False\r\n"
                   "Attribute VB_Exposed = True\r\nPublic Value As Long\r\n",
                   "Class1", model::vbext_ct_ClassModule, "Public Value As Long"},
        HeaderCase{"documentModule", "Sheet1.cls",
                   "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                   "Attribute VB_Name = \"Sheet1\"\r\nAttribute VB_PredeclaredId = True\r\n"
                   "Attribute VB_Exposed = True\r\n",
                   "Sheet1", model::vbext_ct_Document, ""},
        HeaderCase{"documentModuleWithBase", "ThisDocument.cls",
                   "Attribute VB_Name = \"ThisDocument\"\r\n"
                   "Attribute VB_Base = \"1Normal.ThisDocument\"\r\nSub Document_Open()\r\nEnd "
                   "Sub\r\n",
                   "ThisDocument", model::vbext_ct_Document, "Sub Document_Open()\r\nEnd Sub"},
        HeaderCase{"documentFile", "Sheet2.doccls", "Attribute VB_Name = \"Sheet2\"\r\n", "Sheet2",
                   model::vbext_ct_Document, ""},
        HeaderCase{
            "userForm", "Dialog.frm",
            "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} Dialog \r\n"
            "   Caption         =   \"End\"\r\n   OleObjectBlob   =   \"Dialog.frx\":0000\r\n"
            "End\r\nAttribute VB_Name = \"Dialog\"\r\nAttribute VB_PredeclaredId = True\r\n"
            "Private Sub UserForm_Click()\r\nEnd Sub\r\n",
            "Dialog", model::vbext_ct_MSForm, "Private Sub UserForm_Click()\r\nEnd Sub"},
        HeaderCase{"nestedFormBlocks", "Main.frm",
                   "VERSION 5.00\r\nObject = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; "
                   "\"MSCOMCTL.OCX\"\r\nBegin VB.Form Main \r\n   Caption = \"Main\"\r\n"
                   "   BeginProperty Font \r\n      Name = \"Arial\"\r\n   EndProperty\r\n"
                   "   Begin VB.CommandButton cmdGo \r\n      Caption = \"Go\"\r\n   End\r\n"
                   "End\r\nAttribute VB_Name = \"Main\"\r\n' code\r\n",
                   "Main", model::vbext_ct_MSForm, "' code"},
        HeaderCase{"blankLinesBeforeHeader", "Spaced.cls",
                   "\r\n\r\nVERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"Spaced\"\r\n"
                   "\r\nDim x\r\n",
                   "Spaced", model::vbext_ct_ClassModule, "\r\nDim x"},
        HeaderCase{"attributesInsideProcedures", "Doc.bas",
                   "Attribute VB_Name = \"Doc\"\r\nPublic Function Item()\r\n"
                   "Attribute Item.VB_UserMemId = 0\r\nEnd Function\r\n",
                   "Doc", model::vbext_ct_StdModule, "Public Function Item()\r\nEnd Function"},
        HeaderCase{"nameWithFullStopAndBlanks", "x.bas", "Attribute VB_Name = \" A.B \"\r\n", "A_B",
                   model::vbext_ct_StdModule, ""},
        HeaderCase{"emptyNameFallsBackToFile", "Spare.bas", "Attribute VB_Name = \"\"\r\nDim y\r\n",
                   "Spare", model::vbext_ct_StdModule, "Dim y"},
        HeaderCase{"emptyFile", "Empty.bas", "", "Empty", model::vbext_ct_StdModule, ""}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.Label; });

// The fourth text mixes the styles: in \r\r\n the first CR ends Sub A() and the CR LF after it
// ends an empty line, so the count is still four. It also lacks a final line end; the other texts
// show that a final one adds no fifth line.
TEST(ExportedLineEnds, crLfLfAndLoneCrCountAlike) {
    const char* const texts[] = {
        "Attribute VB_Name = \"M\"\r\nSub A()\r\n\r\n  x = 1\r\nEnd Sub\r\n",
        "Attribute VB_Name = \"M\"\nSub A()\n\n  x = 1\nEnd Sub\n",
        "Attribute VB_Name = \"M\"\rSub A()\r\r  x = 1\rEnd Sub\r",
        "Attribute VB_Name = \"M\"\nSub A()\r\r\n  x = 1\nEnd Sub",
    };
    for (const char* text : texts) {
        const ParsedModuleFile parsed = parseExportedModule(bytesOf(text), "M.bas");
        ASSERT_TRUE(parsed.Module);
        EXPECT_EQ(parsed.Module->Source.lineCount(), 4) << text;
        EXPECT_EQ(allLines(parsed.Module->Source), "Sub A()\r\n\r\n  x = 1\r\nEnd Sub") << text;
    }
}

namespace {

// Writes each character as one 16-bit unit without surrogate pairs, so the text must stay at or
// below U+FFFF. The euro sign U+20AC splits into 0x20 and 0xAC, which little-endian output stores
// as AC 20.
std::string utf16(std::u32string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char32_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

} // namespace

TEST(ExportedEncodings, byteOrderMarksWinOverTheCodePage) {
    const std::string expected = "' caf\xC3\xA9 \xE2\x82\xAC";
    const std::u32string text = U"Attribute VB_Name = \"M\"\r\n' caf\u00e9 \u20ac\r\n";
    // The mark is a literal of its own because a hex escape takes in every hex digit that follows:
    // \xBF would swallow the A of Attribute.
    const std::string marked[] = {
        "\xEF\xBB\xBF"
        "Attribute VB_Name = \"M\"\r\n' caf\xC3\xA9 \xE2\x82\xAC\r\n",
        utf16(text, false),
        utf16(text, true),
    };
    for (const std::string& input : marked) {
        // Code page 1251 has no é, so the expected text cannot come out if the bytes are read
        // through that page.
        const ParsedModuleFile parsed = parseExportedModule(bytesOf(input), "M.bas", 1251);
        ASSERT_TRUE(parsed.Module);
        EXPECT_EQ(allLines(parsed.Module->Source), expected);
    }
}

TEST(ExportedEncodings, unmarkedTextIsInTheCodePage) {
    // CC needs a follower between 80 and BF to be UTF-8, and EE is not one, so the code page
    // decides. Without an argument that is Windows-1252, where E9 is é and 80 the euro sign; in
    // 1251 they are й and Ђ.
    const std::string bytes = "Attribute VB_Name = \"\xCC\xEE\xE4\"\r\n' caf\xE9 \x80\r\n";
    const ParsedModuleFile western = parseExportedModule(bytesOf(bytes), "M.bas");
    EXPECT_EQ(western.Module->Name, "\xC3\x8C\xC3\xAE\xC3\xA4"); // Windows-1252: Ìîä
    EXPECT_EQ(allLines(western.Module->Source), "' caf\xC3\xA9 \xE2\x82\xAC");
    const ParsedModuleFile cyrillic = parseExportedModule(bytesOf(bytes), "M.bas", 1251);
    EXPECT_EQ(cyrillic.Module->Name, "\xD0\x9C\xD0\xBE\xD0\xB4"); // Мод
    EXPECT_EQ(allLines(cyrillic.Module->Source), "' caf\xD0\xB9 \xD0\x82");
}

TEST(ExportedEncodings, unmarkedUtf8BeyondAsciiIsReadAsUtf8) {
    const std::string utf8 =
        "Attribute VB_Name = \"M\"\r\n' caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n";
    const ParsedModuleFile parsed = parseExportedModule(bytesOf(utf8), "M.bas", 1251);
    ASSERT_TRUE(parsed.Module);
    EXPECT_EQ(allLines(parsed.Module->Source), "' caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    // Bytes that only look like UTF-8 in part (a lead byte without its follower, an overlong
    // form, a surrogate) stay in the code page.
    const std::pair<std::string, std::string> western[] = {
        {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}};
    // The choice is made for the whole text, not for each character: in C3 A9 E9 the first two
    // bytes form a valid é, but the lone E9 sends all three to Windows-1252, giving Ã, © and é. ED
    // A0 80 would encode the surrogate U+D800.
    for (const auto& [bytes, text] : western) {
        const ParsedModuleFile module =
            parseExportedModule(bytesOf("Attribute VB_Name = \"M\"\r\n'" + bytes), "M.bas");
        ASSERT_TRUE(module.Module);
        EXPECT_EQ(allLines(module.Module->Source), "'" + text);
    }
}

namespace {

struct DamageCase {
    const char* Label;
    const char* FileName;
    // Cases with NUL bytes build this with an explicit length, since a bare literal would be cut
    // at its first NUL.
    std::string Bytes;
    bool Loads;
    const char* Message;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.Label;
}

class ExportedDamage : public ::testing::TestWithParam<DamageCase> {};

} // namespace

TEST_P(ExportedDamage, saysWhatIsWrong) {
    const DamageCase& c = GetParam();
    const ParsedModuleFile parsed = parseExportedModule(bytesOf(c.Bytes), c.FileName);
    EXPECT_EQ(parsed.Module.has_value(), c.Loads);
    ASSERT_EQ(parsed.Problems.size(), 1u);
    // A problem either costs the whole module or stands beside a loaded one, as with the truncated
    // UTF-16 file, so Skipped and Loads are opposites.
    EXPECT_EQ(parsed.Problems[0].Skipped, !c.Loads);
    EXPECT_EQ(parsed.Problems[0].message(), c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, ExportedDamage,
    ::testing::Values(
        DamageCase{"unterminatedBegin", "C.cls",
                   "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nAttribute VB_Name = \"C\"\r\n",
                   false, "C.cls: damaged header: the block begun on line 2 has no End"},
        DamageCase{"unterminatedNestedBlock", "F.frm",
                   "VERSION 5.00\nBegin VB.Form F\n  Begin VB.Label L\n  End\n  BeginProperty "
                   "Font\nEnd\n",
                   false, "F.frm: damaged header: the block begun on line 2 has no End"},
        DamageCase{"binaryGarbage", "B.bas", std::string("Sub A()\0\x01\x02", 10), false,
                   "B.bas: not a text file (it holds NUL characters; UTF-16 text needs a "
                   "byte-order mark)"},
        DamageCase{"utf16WithoutMark", "U.bas", std::string("S\0u\0b\0", 6), false,
                   "U.bas: not a text file (it holds NUL characters; UTF-16 text needs a "
                   "byte-order mark)"},
        DamageCase{"utf32", "W.bas", std::string("\xFF\xFE\0\0S\0\0\0", 8), false,
                   "W.bas: UTF-32 text is not supported"},
        DamageCase{"truncatedUtf16", "T.bas",
                   std::string("\xFF\xFE"
                               "S\0u\0b\0 \0A",
                               11),
                   true, "T.bas: the UTF-16 text ends in half a character, which was dropped"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.Label; });

// Built here, not in the table, so the other tests' processes don't build them.
TEST(ExportedDamage, sizesOverTheLimitsAreRefused) {
    const ParsedModuleFile lines =
        parseExportedModule(bytesOf(std::string(MaxModuleLines + 1, '\n')), "L.bas");
    EXPECT_FALSE(lines.Module);
    ASSERT_EQ(lines.Problems.size(), 1u);
    EXPECT_EQ(lines.Problems[0].message(),
              "L.bas: too many lines for a module (more than 1000000)");

    // 64 MiB is 67,108,864 bytes, so this input is a single byte over, and the message reports its
    // actual size.
    const ParsedModuleFile large =
        parseExportedModule(bytesOf(std::string(MaxModuleFileBytes + 1, 'x')), "H.bas");
    EXPECT_FALSE(large.Module);
    ASSERT_EQ(large.Problems.size(), 1u);
    EXPECT_EQ(large.Problems[0].message(),
              "H.bas: too large for a module file (67108865 bytes; the limit is 64 MiB)");
}

TEST(ExportedDamage, survivesAHugeLineAndAMarkAlone) {
    const std::string huge = "Attribute VB_Name = \"Big\"\r\n' " + std::string(4'000'000, 'x');
    const ParsedModuleFile big = parseExportedModule(bytesOf(huge), "Big.bas");
    ASSERT_TRUE(big.Module);
    EXPECT_EQ(big.Module->Source.lineCount(), 1);
    // The apostrophe and the blank add two to the 4,000,000 letters. The line has no line end, yet
    // it counts.
    EXPECT_EQ(big.Module->Source.line(1).size(), 4'000'002u);

    // Nothing is left to decode after the mark, which gives a module with no lines rather than a
    // refusal.
    const ParsedModuleFile markOnly = parseExportedModule(bytesOf("\xFF\xFE"), "Mark.bas");
    ASSERT_TRUE(markOnly.Module);
    EXPECT_EQ(markOnly.Module->Source.lineCount(), 0);
}
