#include "composition/basFonts.h"

#include "composition/CompositionState.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "surface/PrintSurface.h"
#include "surface/StyleCollection.h"

#include <cmath>

namespace quillon::composition {

void SetSurfaceFont(surface::PrintSurface& surface, const std::string& name, double size,
                    std::uint32_t color, bool bold, bool italic, bool underline) {
    surface::FontSettings font = surface.Font();
    font.Name = name;
    font.Size = size;
    font.Color = color;
    font.Bold = bold;
    font.Italic = italic;
    font.Underline = underline;
    // A font the surface refuses leaves the one before; the caller carries on in it.
    if (!surface.setFont(font))
        surface.clearError();
}

bool SetFonts(std::string_view element) {
    platform::ErrorTrace trace("basFonts", "SetFonts");
    return trace.run([&] {
        surface::PrintSurface& surface = printSurface();
        const options::clsOptions& options = options::sharedOptions();
        const options::clsFont& font = options.Fonts(element);
        const std::uint32_t color =
            options.ColorMode == 1 ? Black : static_cast<std::uint32_t>(font.Color);
        SetSurfaceFont(surface, font.Name, font.Size, color, font.Bold, font.Italic,
                       font.Underline);
        return true;
    });
}

bool DefineStyle(std::string_view element) {
    platform::ErrorTrace trace("basFonts", "DefineStyle");
    return trace.run([&] {
        if (!SetFonts(element))
            return false;
        surface::PrintSurface& surface = printSurface();
        // Kept for the indent cap of every code line, which should not cost a font change.
        if (element == "Identifier Text")
            compositionState().BlankWidth = surface.TextWidth(" ");
        else if (element == "Line Number")
            compositionState().LineNumberDigitsWidth = std::nearbyint(surface.TextWidth("9999999"));
        surface.Styles().Add(element, surface::StyleFont);
        return true;
    });
}

bool DefineAllStyles() {
    bool all = true;
    for (std::string_view element : StyleElements)
        all = DefineStyle(element) && all;
    return all;
}

void ApplyStyle(std::string_view element) {
    if (surface::PrintSurface* surface = compositionState().PrintSurface)
        surface->Styles().Apply(element);
}

} // namespace quillon::composition
