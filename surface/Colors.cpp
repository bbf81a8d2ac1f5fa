#include "surface/Colors.h"

#include <array>

namespace quillon::surface {
namespace {

// Windows' default system colours, by index (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
constexpr std::array<QRgb, 31> SystemColors = {
    qRgb(0xC8, 0xC8, 0xC8), // scroll bar
    qRgb(0x00, 0x00, 0x00), // desktop
    qRgb(0x99, 0xB4, 0xD1), // active caption
    qRgb(0xBF, 0xCD, 0xDB), // inactive caption
    qRgb(0xF0, 0xF0, 0xF0), // menu
    qRgb(0xFF, 0xFF, 0xFF), // window
    qRgb(0x64, 0x64, 0x64), // window frame
    qRgb(0x00, 0x00, 0x00), // menu text
    qRgb(0x00, 0x00, 0x00), // window text
    qRgb(0x00, 0x00, 0x00), // caption text
    qRgb(0xB4, 0xB4, 0xB4), // active border
    qRgb(0xF4, 0xF7, 0xFC), // inactive border
    qRgb(0xAB, 0xAB, 0xAB), // application workspace
    qRgb(0x33, 0x99, 0xFF), // highlight
    qRgb(0xFF, 0xFF, 0xFF), // highlight text
    qRgb(0xF0, 0xF0, 0xF0), // button face
    qRgb(0xA0, 0xA0, 0xA0), // button shadow
    qRgb(0x6D, 0x6D, 0x6D), // grey text
    qRgb(0x00, 0x00, 0x00), // button text
    qRgb(0x43, 0x4E, 0x54), // inactive caption text
    qRgb(0xFF, 0xFF, 0xFF), // button highlight
    qRgb(0x69, 0x69, 0x69), // 3D dark shadow
    qRgb(0xE3, 0xE3, 0xE3), // 3D light
    qRgb(0x00, 0x00, 0x00), // tooltip text
    qRgb(0xFF, 0xFF, 0xE1), // tooltip background
    qRgb(0x00, 0x00, 0x00), // (unused)
    qRgb(0x00, 0x66, 0xCC), // hot-tracked item
    qRgb(0xB9, 0xD1, 0xEA), // gradient of the active caption
    qRgb(0xD7, 0xE4, 0xF2), // gradient of the inactive caption
    qRgb(0x33, 0x99, 0xFF), // menu highlight
    qRgb(0xF0, 0xF0, 0xF0), // menu bar
};

} // namespace

QRgb toRgb(std::uint32_t windowsColor) {
    if ((windowsColor & 0xFF000000u) == SystemColorFlag) {
        const std::uint32_t index = windowsColor & 0x00FFFFFFu;
        return index < SystemColors.size() ? SystemColors[index] : qRgb(0, 0, 0);
    }
    // The high byte of other values selects palette modes that have no meaning here.
    const auto byte = [windowsColor](int shift) {
        return static_cast<int>((windowsColor >> shift) & 0xFFu);
    };
    return qRgb(byte(0), byte(8), byte(16));
}

} // namespace quillon::surface
