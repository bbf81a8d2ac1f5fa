#pragma once

#include <huepane/OleColor.h>

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;
class QWidget;

namespace huepane::detail {

// Rectangles given as left, top, right, bottom with right and bottom outside, as the layouts
// of the control and the palette are written.
inline QRect ltrb(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Whether a point lies in such a rectangle, its right and bottom edges included.
inline bool containsWithEdges(const QRect& rect, const QPoint& point) {
    return !rect.isNull() && point.x() >= rect.left() && point.x() <= rect.left() + rect.width() &&
           point.y() >= rect.top() && point.y() <= rect.top() + rect.height();
}

// The widget's palette in the colour group of its state (disabled, inactive window, active).
QPalette paletteForState(const QWidget& widget);

QColor sysColor(const QPalette& palette, SystemColor index);

// A one-pixel ring: top and left lines in one colour, bottom and right in the other.
void drawRing(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight);
// A one-pixel frame just inside the rectangle.
void frameRect(QPainter& painter, const QRect& rect, const QColor& color);

// Three-dimensional edges in the desktop's convention; "thin" edges are one pixel, the others
// two (outer ring, then inner).
void drawRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
void drawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
void drawThinRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette);
void drawThinSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette);

} // namespace huepane::detail
