#pragma once

#include <cstdint>
#include <string>

namespace quillon::options {

// The font of one printed element.
struct clsFont {
    std::string Name;
    std::int16_t Size = 0; // points
    // A Windows colour value: red in the low byte, then green, then blue.
    std::int32_t Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

} // namespace quillon::options
