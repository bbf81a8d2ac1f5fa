#include "surface/PaperSizes.h"

#include "platform/TextRoutines.h"
#include "surface/Units.h"

#include <QSizeF>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quillon::surface {
namespace {

constexpr PaperUnit In = PaperUnit::Inch;
constexpr PaperUnit Mm = PaperUnit::Millimetre;

// Codes 48 and 49 are reserved by Windows and have no sheet.
constexpr std::array<PaperSizeEntry, 66> Table = {{
    {1, 8.5, 11, In, "Letter"},
    {2, 8.5, 11, In, "Letter Small"},
    {3, 11, 17, In, "Tabloid"},
    {4, 17, 11, In, "Ledger"},
    {5, 8.5, 14, In, "Legal"},
    {6, 5.5, 8.5, In, "Statement"},
    {7, 7.25, 10.5, In, "Executive"},
    {8, 297, 420, Mm, "A3"},
    {9, 210, 297, Mm, "A4"},
    {10, 210, 297, Mm, "A4 Small"},
    {11, 148, 210, Mm, "A5"},
    {12, 257, 364, Mm, "B4 (JIS)"},
    {13, 182, 257, Mm, "B5 (JIS)"},
    {14, 8.5, 13, In, "Folio"},
    {15, 215, 275, Mm, "Quarto"},
    {16, 10, 14, In, "10x14"},
    {17, 11, 17, In, "11x17"},
    {18, 8.5, 11, In, "Note"},
    {19, 3.875, 8.875, In, "Envelope #9"},
    {20, 4.125, 9.5, In, "Envelope #10"},
    {21, 4.5, 10.375, In, "Envelope #11"},
    {22, 4.75, 11, In, "Envelope #12"},
    {23, 5, 11.5, In, "Envelope #14"},
    {24, 17, 22, In, "C size sheet"},
    {25, 22, 34, In, "D size sheet"},
    {26, 34, 44, In, "E size sheet"},
    {27, 110, 220, Mm, "Envelope DL"},
    {28, 162, 229, Mm, "Envelope C5"},
    {29, 324, 458, Mm, "Envelope C3"},
    {30, 229, 324, Mm, "Envelope C4"},
    {31, 114, 162, Mm, "Envelope C6"},
    {32, 114, 229, Mm, "Envelope C65"},
    {33, 250, 353, Mm, "Envelope B4"},
    {34, 176, 250, Mm, "Envelope B5"},
    {35, 176, 125, Mm, "Envelope B6"},
    {36, 110, 230, Mm, "Envelope Italy"},
    {37, 3.875, 7.5, In, "Envelope Monarch"},
    {38, 3.625, 6.5, In, "6 3/4 Envelope"},
    {39, 14.875, 11, In, "US Std Fanfold"},
    {40, 8.5, 12, In, "German Std Fanfold"},
    {41, 8.5, 13, In, "German Legal Fanfold"},
    {42, 250, 353, Mm, "B4 (ISO)"},
    {43, 100, 148, Mm, "Japanese Postcard"},
    {44, 9, 11, In, "9x11"},
    {45, 10, 11, In, "10x11"},
    {46, 15, 11, In, "15x11"},
    {47, 220, 220, Mm, "Envelope Invite"},
    {50, 9.5, 12, In, "Letter Extra"},
    {51, 9.5, 15, In, "Legal Extra"},
    {52, 11.69, 18, In, "Tabloid Extra"},
    {53, 9.27, 12.69, In, "A4 Extra"},
    {54, 8.5, 11, In, "Letter Transverse"},
    {55, 210, 297, Mm, "A4 Transverse"},
    {56, 9.5, 12, In, "Letter Extra Transverse"},
    {57, 227, 356, Mm, "SuperA/A4"},
    {58, 305, 487, Mm, "SuperB/A3"},
    {59, 8.5, 12.69, In, "Letter Plus"},
    {60, 210, 330, Mm, "A4 Plus"},
    {61, 148, 210, Mm, "A5 Transverse"},
    {62, 182, 257, Mm, "B5 (JIS) Transverse"},
    {63, 322, 445, Mm, "A3 Extra"},
    {64, 174, 235, Mm, "A5 Extra"},
    {65, 201, 276, Mm, "B5 (ISO) Extra"},
    {66, 420, 594, Mm, "A2"},
    {67, 297, 420, Mm, "A3 Transverse"},
    {68, 322, 445, Mm, "A3 Extra Transverse"},
}};

double toTwips(double value, PaperUnit unit) {
    return std::round(value * (unit == PaperUnit::Inch ? TwipsPerInch : TwipsPerMillimetre));
}

} // namespace

std::span<const PaperSizeEntry> paperSizeTable() {
    return Table;
}

const PaperSizeEntry* findPaperSize(int windowsPaperCode) {
    const auto* it =
        std::lower_bound(Table.begin(), Table.end(), windowsPaperCode,
                         [](const PaperSizeEntry& entry, int code) { return entry.Code < code; });
    return it != Table.end() && it->Code == windowsPaperCode ? &*it : nullptr;
}

std::optional<int> paperCodeOfName(std::string_view name) {
    for (const PaperSizeEntry& entry : Table)
        if (platform::equalsIgnoreAsciiCase(name, entry.Name))
            return entry.Code;
    // libpaper's names where they differ from the table's: its B sizes are ISO.
    static constexpr std::pair<std::string_view, int> aliases[] = {
        {"b4", 42}, {"b5", 34}, {"c5", 28}, {"dl", 27}, {"10x14", 16}, {"11x17", 17}};
    for (const auto& [alias, code] : aliases)
        if (platform::equalsIgnoreAsciiCase(name, alias))
            return code;
    return std::nullopt;
}

std::optional<SheetSize> paperSizeTwips(int windowsPaperCode) {
    const PaperSizeEntry* entry = findPaperSize(windowsPaperCode);
    if (!entry)
        return std::nullopt;
    return SheetSize{toTwips(entry->Width, entry->Unit), toTwips(entry->Height, entry->Unit)};
}

QPageSize toPageSize(int windowsPaperCode) {
    const PaperSizeEntry* entry = findPaperSize(windowsPaperCode);
    if (!entry)
        return {};
    const auto unit = entry->Unit == PaperUnit::Inch ? QPageSize::Inch : QPageSize::Millimeter;
    return QPageSize(QSizeF(entry->Width, entry->Height), unit, QString::fromLatin1(entry->Name));
}

} // namespace quillon::surface
