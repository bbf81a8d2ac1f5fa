#pragma once

#include <string>
#include <string_view>

// Page decorations the options ask for: the cover sheet, the watermark and the separation
// between procedures.
namespace quillon::composition {

// The cover sheet's failure message begins with this.
inline constexpr std::string_view CoverSheetFailure =
    "Failure to render the Coversheet file. Error = ";

// Prints the cover sheet file (option CoverSheetFileName) as the job's first page, without
// header and footer, in Courier New 11 bold blue: an RTF file as laid-out RTF, a text file line
// by line. "<Project Name>", "<Project Version>", "<Today>" (any case) and environment variables
// in per-cent signs are filled in; in RTF they are escaped, so they never become markup. A file
// that cannot be opened gives a message and an empty cover page. False when a failure was
// reported.
bool PrintCverSheet();
// Draws the watermark picture (option WatermarkBitmapFile) at its own size in the middle of the
// page, once per page, beneath what is printed after it. An unreadable file is reported once per
// document.
bool PrintWaterMark();
// Separates two procedures as the option ProcedureSeparator says: a thin line 100 twips below
// the current position in the colour of "Identifier Text" (and printing goes on 100 twips lower),
// or a new page.
bool DrawProcSeparatorLine();

// The cover-sheet text with its placeholders and environment variables filled in; rtf escapes
// every value for RTF. Environment variables are expanded before the project's values go in, so
// text from the document is never expanded.
std::string fillCoverSheet(std::string text, bool rtf);

} // namespace quillon::composition
