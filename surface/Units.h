#pragma once

namespace quillon::surface {

// Every position and size on the surface is in twips.
inline constexpr double TwipsPerInch = 1440;
inline constexpr double TwipsPerPoint = 20;
inline constexpr double TwipsPerMillimetre = TwipsPerInch / 25.4;
// Pictures take the size a 96-dpi screen gives their pixels, whatever resolution they record.
inline constexpr double TwipsPerPicturePixel = 15;

} // namespace quillon::surface
