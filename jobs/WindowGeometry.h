#pragma once

namespace quillon::jobs {

// A window's or a control's place in twips, from the top-left corner of the screen (a window)
// or of the window's inside (a control).
struct TwipsRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    bool isEmpty() const { return Width <= 0 || Height <= 0; }
    bool operator==(const TwipsRect&) const = default;
};

} // namespace quillon::jobs
