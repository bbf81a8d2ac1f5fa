#pragma once

#include <huepane/OleColor.h>
#include <huepane/huepane_global.h>

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace huepane {

class ColorPickerPrivate;

// A colour swatch beside a drop-down arrow, like a one-line combo box. Releasing the mouse on
// it (or F4, Alt+Down or Space) drops down the palette (frmColorPalette); the colour chosen
// there becomes Color, and Click follows every drop-down, chosen or cancelled, so a container
// reads Color again on Click.
//
// Colours are OLE colours (OleColor.h), translated from the widget's palette whenever the
// control paints. Every property write other than through the palette emits PropertyChanged
// with the property's bag name, so a container can mark its form as changed.
class HUEPANE_EXPORT ColorPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint DefaultColor READ DefaultColor WRITE setDefaultColor)
    Q_PROPERTY(uint Color READ Color WRITE setColor USER true)
    Q_PROPERTY(cpAppearanceConstants Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool ShowDefault READ ShowDefault WRITE setShowDefault)
    Q_PROPERTY(bool ShowCustomColors READ ShowCustomColors WRITE setShowCustomColors)
    Q_PROPERTY(bool ShowMoreColors READ ShowMoreColors WRITE setShowMoreColors)
    Q_PROPERTY(QString DefaultCaption READ DefaultCaption WRITE setDefaultCaption)
    Q_PROPERTY(QString MoreColorsCaption READ MoreColorsCaption WRITE setMoreColorsCaption)
    Q_PROPERTY(bool ShowSysColorButton READ ShowSysColorButton WRITE setShowSysColorButton)
    Q_PROPERTY(bool ShowToolTips READ ShowToolTips WRITE setShowToolTips)
    // The widget's own enabled state, as QWidget's "enabled" sets it; Designer shows that one.
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled DESIGNABLE false)

public:
    // Any value other than ThreeD is drawn flat; a stored form may hold any integer, hence the
    // fixed underlying type.
    enum cpAppearanceConstants : int { Flat = 1, ThreeD = 2 };
    Q_ENUM(cpAppearanceConstants)

    // Mouse buttons and shift states as the events report them.
    enum MouseButton { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum ShiftState { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

    explicit ColorPicker(QWidget* parent = nullptr);
    ~ColorPicker() override;

    OleColor DefaultColor() const;
    void setDefaultColor(OleColor color);
    OleColor Color() const;
    void setColor(OleColor color);
    cpAppearanceConstants Appearance() const;
    void setAppearance(cpAppearanceConstants appearance);
    OleColor BackColor() const;
    void setBackColor(OleColor color);
    bool ShowDefault() const;
    void setShowDefault(bool show);
    bool ShowCustomColors() const;
    void setShowCustomColors(bool show);
    bool ShowMoreColors() const;
    void setShowMoreColors(bool show);
    QString DefaultCaption() const;
    void setDefaultCaption(const QString& caption);
    QString MoreColorsCaption() const;
    void setMoreColorsCaption(const QString& caption);
    bool ShowSysColorButton() const;
    void setShowSysColorButton(bool show);
    bool ShowToolTips() const;
    void setShowToolTips(bool show);
    bool Enabled() const;

    // The saved form of the properties, keyed by bag name ("Value" for Color). Loading takes
    // each missing or unreadable value as its default and announces nothing; saving leaves out
    // every property equal to its default.
    void loadProperties(const QVariantMap& bag);
    QVariantMap saveProperties() const;

    // The arrow button in widget pixels, as last laid out for the current size and appearance.
    QRect arrowRect() const;

    // Twips per pixel of the screen the control is on; the mouse events report twips.
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Drops down the palette under the control (above it near the bottom of the screen) and
    // returns when it has closed; then raises Click.
    void dropDown();

signals:
    void PropertyChanged(const QString& bagName);
    void Click();
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void Resize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<ColorPickerPrivate> d;
};

} // namespace huepane
