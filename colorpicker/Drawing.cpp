#include "Drawing_p.h"

#include <QPainter>
#include <QWidget>

namespace huepane::detail {

QPalette paletteForState(const QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setCurrentColorGroup(!widget.isEnabled()       ? QPalette::Disabled
                                 : widget.isActiveWindow() ? QPalette::Active
                                                           : QPalette::Inactive);
    return palette;
}

QColor sysColor(const QPalette& palette, SystemColor index) {
    return translateColor(systemColor(index), palette);
}

void drawRing(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

void frameRect(QPainter& painter, const QRect& rect, const QColor& color) {
    drawRing(painter, rect, color, color);
}

void drawRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    drawRing(painter, rect, sysColor(palette, SystemColor::Light3D),
             sysColor(palette, SystemColor::DarkShadow3D));
    drawThinRaisedEdge(painter, rect.adjusted(1, 1, -1, -1), palette);
}

void drawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    drawThinSunkenEdge(painter, rect, palette);
    drawRing(painter, rect.adjusted(1, 1, -1, -1), sysColor(palette, SystemColor::DarkShadow3D),
             sysColor(palette, SystemColor::Light3D));
}

void drawThinRaisedEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    drawRing(painter, rect, sysColor(palette, SystemColor::ButtonHighlight),
             sysColor(palette, SystemColor::ButtonShadow));
}

void drawThinSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    drawRing(painter, rect, sysColor(palette, SystemColor::ButtonShadow),
             sysColor(palette, SystemColor::ButtonHighlight));
}

} // namespace huepane::detail
