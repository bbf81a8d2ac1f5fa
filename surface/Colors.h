#pragma once

#include <QRgb>

#include <cstdint>

namespace quillon::surface {

// Colours are Windows colour values: 0x00BBGGRR, or 0x800000nn for system colour nn.
inline constexpr std::uint32_t SystemColorFlag = 0x80000000u;
inline constexpr std::uint32_t SystemColorWindow = SystemColorFlag | 5;
inline constexpr std::uint32_t SystemColorWindowText = SystemColorFlag | 8;
inline constexpr std::uint32_t SystemColorAppWorkspace = SystemColorFlag | 12;

inline constexpr std::uint32_t windowsRgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
           static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

// The opaque RGB a Windows colour value stands for; system colours take the Windows defaults
// (an unknown system colour is black), so output never depends on the desktop theme.
QRgb toRgb(std::uint32_t windowsColor);

} // namespace quillon::surface
