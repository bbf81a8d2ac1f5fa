#pragma once

#include <huepane/frmColorPalette.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace huepane::test {

// Mouse events sent straight to a widget, as Qt delivers them to a popup that owns the mouse
// (points outside the widget included).
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& point,
                      Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = {},
                      Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, held,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}
inline void mouseMove(QWidget* widget, const QPoint& point, Qt::MouseButtons held = {}) {
    sendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, held);
}
inline void mousePress(QWidget* widget, const QPoint& point,
                       Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonPress, point, button, button);
}
inline void mouseRelease(QWidget* widget, const QPoint& point,
                         Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonRelease, point, button, {});
}
// A user's click: the pointer arrives, then presses and releases.
inline void mouseClick(QWidget* widget, const QPoint& point) {
    mouseMove(widget, point);
    mousePress(widget, point);
    mouseRelease(widget, point);
}

// Runs the user's actions on the palette once its modal loop is running, from inside
// `open`, which shows it. Returns whether the palette was still open after the actions; a
// palette left open is then closed, so a failing test cannot hang.
inline bool whileOpen(const std::function<frmColorPalette*()>& findPalette,
                      const std::function<void(frmColorPalette&)>& actions,
                      const std::function<void()>& open) {
    bool stillOpen = false;
    QObject scope; // the actions never outlive this call
    QTimer::singleShot(0, &scope, [&] {
        QPointer<frmColorPalette> palette = findPalette();
        if (!palette)
            return;
        actions(*palette);
        stillOpen = palette && palette->isVisible();
        if (stillOpen)
            palette->hide();
    });
    open();
    return stillOpen;
}

inline bool whileOpen(frmColorPalette& palette,
                      const std::function<void(frmColorPalette&)>& actions) {
    return whileOpen([&] { return &palette; }, actions, [&] { palette.exec(QPoint(100, 100)); });
}

// A stand-in for the desktop's colour dialog: answers with a preset colour or a cancel and
// counts its calls.
struct ScriptedColorDialog {
    std::optional<QColor> Answer;
    int Calls = 0;
    QWidget* Owner = nullptr;

    ScriptedColorDialog() {
        frmColorPalette::setColorDialog([this](QWidget* owner) {
            ++Calls;
            Owner = owner;
            return Answer;
        });
    }
    ~ScriptedColorDialog() { frmColorPalette::setColorDialog({}); }
    ScriptedColorDialog(const ScriptedColorDialog&) = delete;
    ScriptedColorDialog& operator=(const ScriptedColorDialog&) = delete;
};

} // namespace huepane::test
