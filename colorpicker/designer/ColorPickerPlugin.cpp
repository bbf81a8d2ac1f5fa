/*
 * Answers Qt Designer's questions about the ColorPicker widget so that it can be placed on forms
 * from the widget box. The strings say where the widget is listed and which header generated code
 * includes, createWidget makes the live instance, and domXml describes a newly dropped one. The
 * class name is spelled out in name() and twice in domXml(), and the three must stay equal for
 * Designer to match them.
 */
#include "ColorPickerPlugin.h"

#include <huepane/ColorPicker.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace huepane {

ColorPickerPlugin::ColorPickerPlugin(QObject* parent)
    : QObject(parent) {}

QString ColorPickerPlugin::name() const {
    return QStringLiteral("huepane::ColorPicker");
}

QString ColorPickerPlugin::group() const {
    return QStringLiteral("Huepane");
}

QString ColorPickerPlugin::toolTip() const {
    return QStringLiteral("Colour swatch with a drop-down palette");
}

QString ColorPickerPlugin::whatsThis() const {
    return QStringLiteral("Shows a colour beside a drop-down arrow; the palette under it offers "
                          "48 colours, the system colours, custom colours and the colour dialog.");
}

QString ColorPickerPlugin::includeFile() const {
    return QStringLiteral("huepane/ColorPicker.h");
}

// A small swatch beside an arrow, drawn here so the plugin needs no resource file.
QIcon ColorPickerPlugin::icon() const {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The grey block goes first and stays visible as a one-pixel border and as the divider at x
    // 14: the swatch covers x 2 to 13, the button x 15 to 19, and the arrow is centred on x 17.
    painter.fillRect(QRect(1, 6, 20, 10), QColor(0x80, 0x80, 0x80));
    painter.fillRect(QRect(2, 7, 12, 8), QColor(0xC0, 0x40, 0x40));
    painter.fillRect(QRect(15, 7, 5, 8), QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(Qt::black);
    painter.drawLine(16, 10, 18, 10);
    painter.drawPoint(17, 11);
    return QIcon(pixmap);
}

// With false, Designer does not take the picker as a parent for other widgets dropped on it.
bool ColorPickerPlugin::isContainer() const {
    return false;
}

// The parent passed in owns the new widget by Qt's parent-child rule; the plugin keeps no pointer
// to it.
QWidget* ColorPickerPlugin::createWidget(QWidget* parent) {
    return new ColorPicker(parent);
}

// The default size and the help text of each property in the property editor.
QString ColorPickerPlugin::domXml() const {
    return QStringLiteral(R"(<ui language="c++">
 <widget class="huepane::ColorPicker" name="colorPicker">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>80</width><height>21</height></rect>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>huepane::ColorPicker</class>
   <propertyspecifications>
    <tooltip name="DefaultColor">Returns/Sets  the default color</tooltip>
    <tooltip name="Color">Returns/Sets the selected color</tooltip>
    <tooltip name="Appearance">Returns/sets whether or not an object is painted at run time with 3-D effects.</tooltip>
    <tooltip name="BackColor">Returns/sets the background color used to display text and graphics in an object.</tooltip>
    <tooltip name="ShowDefault">Returns/Sets whether default button will be shown or not</tooltip>
    <tooltip name="ShowCustomColors">Returns/Sets whether custom colors will be shown or not</tooltip>
    <tooltip name="ShowMoreColors">Returns/Sets whether More Colors button will be shown or not</tooltip>
    <tooltip name="DefaultCaption">Returns/Sets the caption in default button</tooltip>
    <tooltip name="MoreColorsCaption">Returns/Sets the caption in the More button</tooltip>
   </propertyspecifications>
  </customwidget>
 </customwidgets>
</ui>
)");
}

} // namespace huepane
