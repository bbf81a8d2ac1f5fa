#pragma once

#include <QPageSize>

#include <optional>
#include <span>
#include <string_view>

namespace quillon::surface {

// Windows paper-size codes (DEVMODE dmPaperSize) and the sheets they stand for, portrait.
inline constexpr int PaperLetter = 1;
inline constexpr int PaperA3 = 8;
inline constexpr int PaperA4 = 9;
inline constexpr int PaperCustom = 256;

enum class PaperUnit { Inch, Millimetre };

struct PaperSizeEntry {
    int Code;
    double Width;
    double Height;
    PaperUnit Unit;
    const char* Name;
};

// The whole table, ascending by code; code 256 (custom) is not in it.
std::span<const PaperSizeEntry> paperSizeTable();
const PaperSizeEntry* findPaperSize(int windowsPaperCode);
// The code of a paper by its name in the table or as libpaper and PAPERSIZE write it ("a4",
// "letter", "B4 (JIS)"), compared without regard to case; nothing for a name it does not know.
std::optional<int> paperCodeOfName(std::string_view name);

struct SheetSize {
    double Width;
    double Height;
};
// Width and height in twips, rounded to whole twips as Windows reports them.
std::optional<SheetSize> paperSizeTwips(int windowsPaperCode);
// The same sheet for Qt's printing and PDF classes; an invalid QPageSize for unknown codes.
QPageSize toPageSize(int windowsPaperCode);

} // namespace quillon::surface
