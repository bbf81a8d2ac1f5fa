#pragma once

#include <huepane/huepane_global.h>

#include <QColor>
#include <QPalette>

namespace huepane {

// Colours are OLE colour values: 0x00BBGGRR for a plain colour, 0x800000nn for system colour nn.
using OleColor = quint32;

inline constexpr OleColor SystemColorFlag = 0x80000000u;

// The Windows system colour indexes a value may name, each with the QPalette role it is painted
// in (from the palette's current colour group unless another is named).
enum class SystemColor : int {
    ScrollBar = 0,            // Midlight
    Desktop = 1,              // Dark
    ActiveCaption = 2,        // Highlight of the active group
    InactiveCaption = 3,      // Mid of the inactive group
    Menu = 4,                 // Window
    Window = 5,               // Base
    WindowFrame = 6,          // Shadow
    MenuText = 7,             // WindowText
    WindowText = 8,           // Text
    CaptionText = 9,          // HighlightedText of the active group
    ActiveBorder = 10,        // Window
    InactiveBorder = 11,      // Window
    AppWorkspace = 12,        // Dark
    Highlight = 13,           // Highlight
    HighlightText = 14,       // HighlightedText
    ButtonFace = 15,          // Button
    ButtonShadow = 16,        // Dark
    GrayText = 17,            // Text of the disabled group
    ButtonText = 18,          // ButtonText
    InactiveCaptionText = 19, // Light of the inactive group
    ButtonHighlight = 20,     // Light
    DarkShadow3D = 21,        // Shadow
    Light3D = 22,             // Midlight
    InfoText = 23,            // ToolTipText
    InfoBackground = 24,      // ToolTipBase
};
inline constexpr int SystemColorCount = 25;

inline constexpr OleColor systemColor(SystemColor index) {
    return SystemColorFlag | static_cast<OleColor>(index);
}

inline constexpr OleColor oleRgb(int red, int green, int blue) {
    return static_cast<OleColor>(red & 0xFF) | static_cast<OleColor>(green & 0xFF) << 8 |
           static_cast<OleColor>(blue & 0xFF) << 16;
}

// The OLE value of a real colour (alpha dropped).
HUEPANE_EXPORT OleColor toOleColor(const QColor& color);

// The real colour an OLE value stands for. System colours come from the palette, in its current
// colour group unless the system colour names a state of its own (grey text is the disabled
// text colour); an index beyond the 25 known ones is black. A value whose high byte is neither
// 0x00 nor 0x80 is read by its low three bytes.
HUEPANE_EXPORT QColor translateColor(OleColor color, const QPalette& palette);

} // namespace huepane
