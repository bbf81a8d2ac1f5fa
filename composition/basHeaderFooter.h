#pragma once

#include <string>
#include <string_view>

// The page header and footer: three sections each (left, centre, right), every section a macro
// or literal text, expanded whenever a page begins.
namespace quillon::composition {

// A section is a macro only when it equals the macro's name exactly.
inline constexpr std::string_view MacroComponentName = "{Component Name}";
inline constexpr std::string_view MacroProjectName = "{Project Name}";
inline constexpr std::string_view MacroDate = "{Date}";
inline constexpr std::string_view MacroTime = "{Time}";
inline constexpr std::string_view MacroDatetime = "{Datetime}";
inline constexpr std::string_view MacroPageNumber = "{Page Number}";
inline constexpr std::string_view MacroBlank = "{Blank}";

// The value of one section: the macro's expansion, or the text itself. A value that cannot be
// read (no component being printed, say) is "Not known".
std::string GetMacroValue(std::string_view text);
// The expansions of the "Header Codes" sections joined by "|"; empty after a reported failure.
std::string GetHeaderText();
// The same for "Footer Codes".
std::string GetFooterText();
// Sets the header, footer and header font of the page being started on the job's surface: none
// on cover sheet and table-of-contents pages. False when a failure was reported.
bool PrintPageHeaderFooter();

} // namespace quillon::composition
