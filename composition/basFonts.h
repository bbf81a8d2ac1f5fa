#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::surface {
class PrintSurface;
}

// The fonts of the printed elements on the print surface: applied directly, or stored as named
// styles at the start of a job and applied by name for every token.
namespace quillon::composition {

// The ten elements that are styles of the surface during a job, in the order they are defined.
inline constexpr std::array<std::string_view, 10> StyleElements = {
    "Identifier Text",       "Comment Text", "Line Number",   "Page Header Text", "Keyword Text",
    "Procedure Header Text", "String Text",  "Constant Text", "Default",          "TOC"};

inline constexpr std::uint32_t Black = 0;

// Sets the surface's font; failures (no such size, say) are cleared silently.
void SetSurfaceFont(surface::PrintSurface& surface, const std::string& name, double size,
                    std::uint32_t color, bool bold, bool italic, bool underline);
// The element's font on the job's surface, in black when the options print in monochrome
// (ColorMode 1). An element the options do not hold is reported; false then.
bool SetFonts(std::string_view element);
// SetFonts, then stores the surface's font as the style named after the element.
bool DefineStyle(std::string_view element);
// DefineStyle for the ten style elements in order.
bool DefineAllStyles();
// The element's stored style; a style not defined is ignored.
void ApplyStyle(std::string_view element);

} // namespace quillon::composition
