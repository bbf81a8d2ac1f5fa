/*
 * Keeps the program-wide table of which widget shows which window, converts between twips and
 * pixels, and places dialogs on the screen. A view registers its widget under its form, and a
 * dialog shown with that form as owner looks the widget up to centre over it. The table has no
 * lock, so its callers must share one thread.
 */
#include "ui/FormWidgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quillon::ui {
namespace {

constexpr double TwipsPerInch = 1440;

// The QPointer turns null when its widget is deleted, so an entry left behind yields null from
// formWidget, not a dangling pointer.
QHash<const platform::Window*, QPointer<QWidget>>& widgets() {
    static QHash<const platform::Window*, QPointer<QWidget>> map;
    return map;
}

} // namespace

void setFormWidget(const platform::Window* form, QWidget* widget) {
    if (widget)
        widgets().insert(form, widget);
    else
        widgets().remove(form);
}

QWidget* formWidget(const platform::Window* form) {
    return form ? widgets().value(form).data() : nullptr;
}

// Rounds to the nearest pixel: at 96 dpi 100 twips are 6.67 pixels and give 7.
int toPixels(double twips, const QWidget& widget) {
    return static_cast<int>(std::lround(twips * widget.logicalDpiX() / TwipsPerInch));
}

double toTwips(int pixels, const QWidget& widget) {
    return pixels * TwipsPerInch / widget.logicalDpiX();
}

QRect toPixels(const jobs::TwipsRect& rect, const QWidget& widget) {
    return {toPixels(rect.Left, widget), toPixels(rect.Top, widget), toPixels(rect.Width, widget),
            toPixels(rect.Height, widget)};
}

jobs::TwipsRect toTwips(const QRect& rect, const QWidget& widget) {
    return {toTwips(rect.x(), widget), toTwips(rect.y(), widget), toTwips(rect.width(), widget),
            toTwips(rect.height(), widget)};
}

void placeOver(QWidget& window, const QWidget* owner) {
    // The size has to be settled first, since centring depends on it.
    window.adjustSize();
    if (!owner || !owner->isVisible())
        owner = QApplication::activeWindow();
    // The active window may be the dialog itself; it is then centred on the primary screen.
    if (owner == &window)
        owner = nullptr;
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(owner ? owner->frameGeometry().center() : room.center());
    // Whole on the screen: the top left corner wins when the dialog is larger than the room.
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    window.move(frame.topLeft());
}

} // namespace quillon::ui
