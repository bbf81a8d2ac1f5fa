#pragma once

#include "jobs/WindowGeometry.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace quillon::platform {
class Window;
}

// What the Qt views of the program's windows share: which widget shows which window, so a
// window shown with an owner finds the owner's widget, and the twips the windows' logic works in.
namespace quillon::ui {

// The widget showing a window of the program, while it exists; null for none.
void setFormWidget(const platform::Window* form, QWidget* widget);
QWidget* formWidget(const platform::Window* form);

// Twips to pixels of the widget's screen, and back.
int toPixels(double twips, const QWidget& widget);
double toTwips(int pixels, const QWidget& widget);
QRect toPixels(const jobs::TwipsRect& rect, const QWidget& widget);
jobs::TwipsRect toTwips(const QRect& rect, const QWidget& widget);

// Centres a dialog over its owner (else over the active window, else on the primary screen),
// kept whole on the owner's screen.
void placeOver(QWidget& window, const QWidget* owner);

// Holds a window's widget for its view. The window may unload, and so drop its view, from one of
// the widget's own event handlers (its Close button, its close event): the widget is hidden at
// once and deleted once control is back in the event loop.
template <class Widget> class WidgetHolder {
public:
    explicit WidgetHolder(Widget* widget)
        : m_widget(widget) {}
    ~WidgetHolder() {
        if (!m_widget)
            return;
        m_widget->detach();
        m_widget->hide();
        m_widget->deleteLater();
    }
    WidgetHolder(const WidgetHolder&) = delete;
    WidgetHolder& operator=(const WidgetHolder&) = delete;

    // Null once something else (a parent) has deleted it.
    Widget* get() const { return m_widget.data(); }
    Widget* operator->() const { return m_widget.data(); }
    explicit operator bool() const { return !m_widget.isNull(); }

private:
    QPointer<Widget> m_widget;
};

} // namespace quillon::ui
