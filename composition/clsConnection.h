#pragma once

#include <cstdint>
#include <string>

namespace quillon::composition {

// One open block keyword on the connection drawer's stack.
struct clsConnection {
    // As pushed: "If", "Case Else", "End Select", "#EndIf".
    std::string Keyword;
    bool isStartKeyword = false;
    bool isMiddleKeyword = false;
    bool isEndKeyword = false;
    // Twips from the left edge of the printable area of its column to the keyword's first
    // character.
    std::int32_t xPos = 0;
    // Twips: the top of the keyword's line; the top margin once carried over a break.
    std::int32_t yPos = 0;
    // The block has been carried over a page or column break.
    bool Continued = false;
    std::int16_t Page = 0;
    std::int16_t Column = 0;

    // What the drawer has drawn of it on the current page or column: the tick, and the part of
    // the block's vertical line that waits to be drawn in one piece (page coordinates).
    bool TickDrawn = false;
    bool LinePending = false;
    double LineX = 0;
    double LineTop = 0;
    double LineBottom = 0;
    int LinePage = 0;
    std::uint32_t LineColor = 0;
};

} // namespace quillon::composition
