#include "jobs/OptionsLists.h"

#include <algorithm>

namespace quillon::jobs {
namespace {

// "\275" and "\276" stand in the names as written, a backslash and three digits.
constexpr CodedName PaperNames[] = {
    {1, "Letter 8 1/2 x 11 in"},
    {2, "Letter Small 8 1/2 x 11 in"},
    {3, "Tabloid 11 x 17 in"},
    {4, "Ledger 17 x 11 in"},
    {5, "Legal 8 1/2 x 14 in"},
    {6, "Statement 5 1/2 x 8 1/2 in"},
    {7, "Executive 7 1/4 x 10 1/2 in"},
    {8, "A3 297 x 420 mm"},
    {9, "A4 210 x 297 mm"},
    {10, "A4 Small 210 x 297 mm"},
    {11, "A5 148 x 210 mm"},
    {12, "B4 (JIS) 250 x 354"},
    {13, "B5 (JIS) 182 x 257 mm"},
    {14, "Folio 8 1/2 x 13 in"},
    {15, "Quarto 215 x 275 mm"},
    {16, "10x14 in"},
    {17, "11x17 in"},
    {18, "Note 8 1/2 x 11 in"},
    {19, "Envelope #9 3 7/8 x 8 7/8"},
    {20, "Envelope #10 4 1/8 x 9 1/2"},
    {21, "Envelope #11 4 1/2 x 10 3/8"},
    {22, "Envelope #12 4 \\276 x 11"},
    {23, "Envelope #14 5 x 11 1/2"},
    {24, "C size sheet"},
    {25, "D size sheet"},
    {26, "E size sheet"},
    {27, "Envelope DL 110 x 220mm"},
    {28, "Envelope C5 162 x 229 mm"},
    {29, "Envelope C3  324 x 458 mm"},
    {30, "Envelope C4  229 x 324 mm"},
    {31, "Envelope C6  114 x 162 mm"},
    {32, "Envelope C65 114 x 229 mm"},
    {33, "Envelope B4  250 x 353 mm"},
    {34, "Envelope B5  176 x 250 mm"},
    {35, "Envelope B6  176 x 125 mm"},
    {36, "Envelope 110 x 230 mm"},
    {37, "Envelope Monarch 3.875 x 7.5 in"},
    {38, "6 3/4 Envelope 3 5/8 x 6 1/2 in"},
    {39, "US Std Fanfold 14 7/8 x 11 in"},
    {40, "German Std Fanfold 8 1/2 x 12 in"},
    {41, "German Legal Fanfold 8 1/2 x 13 in"},
    {42, "B4 (ISO) 250 x 353 mm"},
    {43, "Japanese Postcard 100 x 148 mm"},
    {44, "9 x 11 in"},
    {45, "10 x 11 in"},
    {46, "15 x 11 in"},
    {47, "Envelope Invite 220 x 220 mm"},
    {50, "Letter Extra 9 \\275 x 12 in"},
    {51, "Legal Extra 9 \\275 x 15 in"},
    {52, "Tabloid Extra 11.69 x 18 in"},
    {53, "A4 Extra 9.27 x 12.69 in"},
    {54, "Letter Transverse 8 \\275 x 11 in"},
    {55, "A4 Transverse 210 x 297 mm"},
    {56, "Letter Extra Transverse 9\\275 x 12 in"},
    {57, "SuperA/SuperA/A4 227 x 356 mm"},
    {58, "SuperB/SuperB/A3 305 x 487 mm"},
    {59, "Letter Plus 8.5 x 12.69 in"},
    {60, "A4 Plus 210 x 330 mm"},
    {61, "A5 Transverse 148 x 210 mm"},
    {62, "B5 (JIS) Transverse 182 x 257 mm"},
    {63, "A3 Extra 322 x 445 mm"},
    {64, "A5 Extra 174 x 235 mm"},
    {65, "B5 (ISO) Extra 201 x 276 mm"},
    {66, "A2 420 x 594 mm"},
    {67, "A3 Transverse 297 x 420 mm"},
    {68, "A3 Extra Transverse 322 x 445 mm"},
    {PaperCustomCode, "Custom"},
};

constexpr CodedName PaperBinNames[] = {
    {1, "Upper"},    {2, "Lower"},     {3, "Middle"},          {4, "Manual"},
    {5, "Envelope"}, {6, "EnvManual"}, {7, "Auto(Default)"},   {8, "Tractor"},
    {9, "SmallFmt"}, {10, "LargeFmt"}, {11, "Large Capacity"}, {12, "Cassete"},
};

// Quotes are the sample's own: the string and comment tokens of the language.
constexpr std::string_view SampleCode[] = {
    "Rem This is sample comment with REM statement",
    "m_Message = \"Hello\" : Rem Another comment on a multi statements",
    "",
    "Private m_Sample  AS Boolean",
    "Const CONSTANTS_1 = 123456789",
    "Const CONSTANTS_2 = &HEA00FFF&",
    "Const STRINGS     = \"Sample text\"",
    SampleSeparatorMarker,
    "Public Property Let Sample(ByVal Show As Boolean)",
    "'Show property determines whether or not a form",
    "  If Not gbShow = bShow Then",
    "    If bShow Then",
    "       With frmPoolMgr",
    "'1st  line comment",
    "'Another sample comment",
    "         .Show:",
    "        End With",
    "     Else",
    "        Unload frmPoolMgr",
    "    End If",
    "  end if",
    "Label:",
    "End Property",
    SampleSeparatorMarker,
    "Private Sub Command1_Click()",
    "   Dim s$",
    "   On Error Resume Next",
    "   Open App.Path & '\\readme.txt' For Binary As #1",
    "   If Err > 0 Then s = 'Sorry, can't find Readme.txt.'",
    "   MsgBox s, vbInformation, 'Readme.txt'",
    "   On Error GoTo 0",
    "End Sub",
    "Page1",
    "",
    "",
};

std::string_view nameOf(std::span<const CodedName> names, int code) {
    const auto it = std::find_if(names.begin(), names.end(),
                                 [code](const CodedName& entry) { return entry.Code == code; });
    return it == names.end() ? std::string_view() : it->Name;
}

} // namespace

std::span<const CodedName> paperNames() {
    return PaperNames;
}

std::span<const CodedName> paperBinNames() {
    return PaperBinNames;
}

std::string_view paperName(int code) {
    return nameOf(PaperNames, code);
}

std::string_view paperBinName(int code) {
    return nameOf(PaperBinNames, code);
}

std::span<const std::string_view> sampleCode() {
    return SampleCode;
}

std::string_view sampleSurfaceErrorText(int code) {
    switch (code) {
    case 1:
        return "Cannot open file";
    case 2:
        return "Line too long";
    case 3:
        return "Cannot access Printer";
    case 4:
        return "Printer fails to respond";
    case 5:
        return "User aborted printing";
    default:
        return {};
    }
}

} // namespace quillon::jobs
