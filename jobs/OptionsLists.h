#pragma once

#include <array>
#include <span>
#include <string_view>

// The fixed lists of the options dialog: names by Windows code, the entries of its lists and
// the sample code of its sample page.
namespace quillon::jobs {

// A name by its Windows code.
struct CodedName {
    int Code;
    std::string_view Name;
};

// Paper names by Windows paper code, 1 to 68 without the unnamed 48 and 49, then 256.
std::span<const CodedName> paperNames();
inline constexpr int PaperCustomCode = 256;
inline constexpr int LastListedPaperCode = 68;
// Paper bin names by Windows bin code, 1 to 12.
std::span<const CodedName> paperBinNames();
std::string_view paperName(int code);
std::string_view paperBinName(int code);

// The header and footer macros offered in the six lists; "{Project Name}" only for VBE hosts.
inline constexpr std::string_view ProjectNameMacro = "{Project Name}";
inline constexpr std::array<std::string_view, 6> HeaderMacros = {
    "{Component Name}", "{Date}", "{Time}", "{Datetime}", "{Page Number}", "{Blank}"};

inline constexpr std::array<std::string_view, 14> FontSizes = {
    "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "26", "28"};

// The elements whose fonts the dialog edits.
inline constexpr std::array<std::string_view, 8> DialogFontElements = {
    "Identifier Text", "Comment Text", "Page Header Text", "Line Number",
    "Keyword Text",    "String Text",  "Constant Text",    "Procedure Header Text"};
// The one element whose colour the dialog does not offer.
inline constexpr std::string_view ColorlessElement = "Procedure Header Text";

inline constexpr std::array<std::string_view, 8> FormPictureExtensions = {
    "GIF", "BMP", "DIB", "JPG", "WWF", "EMF", "ICO", "CUR"};

inline constexpr std::string_view Inches = "Inches";
inline constexpr std::string_view Centimeters = "Centimeters";

// The procedure separators with their option codes.
inline constexpr std::array<CodedName, 3> ProcedureSeparators = {
    {{1, "None"}, {2, "Line"}, {3, "Page"}}};

inline constexpr std::array<std::string_view, 8> PageBorders = {
    "None", "Bottom", "Top", "Top & Bottom", "Box Around", "Columns", "Columns, Top & Bottom",
    "All"};

inline constexpr std::array<std::string_view, 3> CommentIndentStyles = {
    "Align all comments to the first line of code in the procedure",
    "Align comment with the  line of code that follows the comment",
    "Do not indent lines that start with a comment"};

inline constexpr std::string_view HeaderFooterNote =
    "The Header and Footer are composed of three sections. The first section is left-justified, "
    "the second is centered, and the third is right justified.";

// The line of the sample code that stands for a separator between procedures.
inline constexpr std::string_view SampleSeparatorMarker = "ProcLineSeparator";
// The code printed on the sample page, in order.
std::span<const std::string_view> sampleCode();
inline constexpr std::string_view SampleFooterCentre = "Sample page";

// The message of an error code of the sample surface; empty for codes that show none.
std::string_view sampleSurfaceErrorText(int code);

} // namespace quillon::jobs
