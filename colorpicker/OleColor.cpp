#include <huepane/OleColor.h>

#include <array>

namespace huepane {

namespace {

struct PaletteColor {
    // The group to read, or -1 for the palette's current group.
    int Group;
    QPalette::ColorRole Role;
};

constexpr int Current = -1;

// The 25 system colours as roles of a QPalette. Roles that Qt draws the same part with are
// the natural choice (window text, button face, highlight, tool tips); the title bar colours
// borrow the highlight and mid tones of the active and inactive groups; the desktop and the
// application workspace take the dark tone that Qt's MDI area paints its background with; the
// four 3-D tones follow Qt's own ladder (Light, Midlight, Dark, Shadow).
constexpr std::array<PaletteColor, SystemColorCount> SystemColorRoles = {{
    {Current, QPalette::Midlight},                 // ScrollBar
    {Current, QPalette::Dark},                     // Desktop
    {QPalette::Active, QPalette::Highlight},       // ActiveCaption
    {QPalette::Inactive, QPalette::Mid},           // InactiveCaption
    {Current, QPalette::Window},                   // Menu
    {Current, QPalette::Base},                     // Window
    {Current, QPalette::Shadow},                   // WindowFrame
    {Current, QPalette::WindowText},               // MenuText
    {Current, QPalette::Text},                     // WindowText
    {QPalette::Active, QPalette::HighlightedText}, // CaptionText
    {Current, QPalette::Window},                   // ActiveBorder
    {Current, QPalette::Window},                   // InactiveBorder
    {Current, QPalette::Dark},                     // AppWorkspace
    {Current, QPalette::Highlight},                // Highlight
    {Current, QPalette::HighlightedText},          // HighlightText
    {Current, QPalette::Button},                   // ButtonFace
    {Current, QPalette::Dark},                     // ButtonShadow
    {QPalette::Disabled, QPalette::Text},          // GrayText
    {Current, QPalette::ButtonText},               // ButtonText
    {QPalette::Inactive, QPalette::Light},         // InactiveCaptionText
    {Current, QPalette::Light},                    // ButtonHighlight
    {Current, QPalette::Shadow},                   // DarkShadow3D
    {Current, QPalette::Midlight},                 // Light3D
    {Current, QPalette::ToolTipText},              // InfoText
    {Current, QPalette::ToolTipBase},              // InfoBackground
}};

} // namespace

OleColor toOleColor(const QColor& color) {
    const QRgb rgb = color.rgb();
    return oleRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QColor translateColor(OleColor color, const QPalette& palette) {
    if ((color & 0xFF000000u) == SystemColorFlag) {
        const OleColor index = color & 0x00FFFFFFu;
        if (index >= SystemColorRoles.size())
            return QColor(Qt::black);
        const PaletteColor& entry = SystemColorRoles[index];
        const auto group = entry.Group == Current ? palette.currentColorGroup()
                                                  : static_cast<QPalette::ColorGroup>(entry.Group);
        return palette.color(group, entry.Role);
    }
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

} // namespace huepane
