#pragma once

#include <huepane/OleColor.h>
#include <huepane/huepane_global.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace huepane {

class frmColorPalettePrivate;

// The borderless drop-down of ColorPicker, usable on its own: a default-colour button, a grid
// of 48 colours (or the 25 system colours), 8 custom colours, "Normal" and "System" buttons and
// a button that opens the desktop's colour dialog. exec() shows it as a popup that owns the
// mouse and keyboard until a colour is chosen, the user clicks outside it or presses Escape.
//
// Cells are numbered 1 to 60: 1 the default button, 2 to 49 the grid row by row, 50 to 57 the
// custom colours, 58 "Normal", 59 "System", 60 the colour dialog button. Their rectangles are in
// widget pixels and follow the Show... settings at once; a hidden cell's rectangle is empty.
// Arrow keys move the hot cell, Enter or Space chooses it.
class HUEPANE_EXPORT frmColorPalette : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellCount = 60;
    static constexpr int DefaultCell = 1;
    static constexpr int FirstGridCell = 2;
    static constexpr int LastGridCell = 49;
    static constexpr int FirstCustomCell = 50;
    static constexpr int LastCustomCell = 57;
    static constexpr int NormalCell = 58;
    static constexpr int SystemCell = 59;
    static constexpr int MoreColorsCell = 60;
    static constexpr int CustomColorSlots = 8;

    explicit frmColorPalette(QWidget* parent = nullptr);
    ~frmColorPalette() override;

    OleColor DefaultColor() const;
    void setDefaultColor(OleColor color);
    QString DefaultCaption() const;
    void setDefaultCaption(const QString& caption);
    QString MoreColorsCaption() const;
    void setMoreColorsCaption(const QString& caption);
    bool ShowDefault() const;
    void setShowDefault(bool show);
    bool ShowMoreColors() const;
    void setShowMoreColors(bool show);
    bool ShowCustomColors() const;
    void setShowCustomColors(bool show);
    bool ShowSysColorButton() const;
    void setShowSysColorButton(bool show);
    // Shows each cell's name as its tip.
    bool ShowToolTips() const;
    void setShowToolTips(bool show);

    // Shows the palette with its top-left corner at a point on the screen (pixels) and returns
    // once it has closed; afterwards IsCanceled and SelectedColor hold the result.
    void exec(const QPoint& topLeft);

    // True until a colour is chosen; SelectedColor is the chosen colour (0xFFFFFFFF when the
    // colour dialog was cancelled).
    bool IsCanceled() const;
    OleColor SelectedColor() const;

    QRect cellRect(int cell) const;
    OleColor cellColor(int cell) const;
    QString cellName(int cell) const;
    // The first cell whose rectangle holds the point, edges included; -1 for none.
    int cellAt(const QPoint& point) const;
    int hotCell() const;     // -1 for none
    int pressedCell() const; // -1 for none
    bool isSystemMode() const;

    // The custom colours, shared by every palette of the process: at most 8, the oldest
    // overwritten once all are taken.
    static QList<OleColor> customColors();

    // Asks the user for a colour, owned by the given window; nullopt when cancelled.
    using ColorDialog = std::function<std::optional<QColor>(QWidget* owner)>;
    // Replaces the desktop's colour dialog (an empty function restores it); for hosts with a
    // dialog of their own and for tests.
    static void setColorDialog(ColorDialog dialog);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<frmColorPalettePrivate> d;
};

} // namespace huepane
