/*
 * Runs a pop-up colour palette as a modal choice: exec shows the window, spins a local event loop
 * and leaves the outcome in IsCanceled and SelectedColor. The private class holds the state; its
 * layout gives each shown cell a rectangle, and painting, hit testing and arrow keys work from
 * those rectangles. Mouse and keyboard both move one hot cell and end in choose, which stores a
 * colour, switches the grid between fixed and system colours, or opens a colour dialog. The custom
 * colours and the replacement dialog are shared by all palettes in the process.
 */
#include <huepane/frmColorPalette.h>

#include "CustomColorList_p.h"
#include "Drawing_p.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <array>
#include <climits>
#include <cstdlib>

namespace huepane {

using detail::ltrb;

namespace {

constexpr OleColor White = 0xFFFFFF;
// Stands for "no colour": the result after a cancel, and the answer for button cells and for cell
// numbers out of range.
constexpr OleColor NoColor = 0xFFFFFFFF;
constexpr int Left = 4;
constexpr int Right = 139;
constexpr int Width = Left + Right;
// Hit testing counts a cell's right and bottom edges, so 16-pixel cells on a 17-pixel step meet
// without a dead gap: the first column takes x 4 to 20 and the next starts at 21.
constexpr int CellStep = 17;
constexpr int CellSize = 16;
constexpr int GridColumns = 8;
constexpr int SystemCellCount = SystemColorCount;

// Eight columns by six rows, with red in the low byte as translateColor reads it: 0x0080FF is red
// 255, green 128, blue 0, an orange.
constexpr std::array<OleColor, 48> GridColors = {
    0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF, //
    0xE0E0E0, 0x8080FF, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080, 0xFF80FF, //
    0xC0C0C0, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, //
    0x808080, 0x0000C0, 0x0040C0, 0x00C0C0, 0x00C000, 0xC0C000, 0xC00000, 0xC000C0, //
    0x404040, 0x000080, 0x004080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080, //
    0x000000, 0x000040, 0x404080, 0x004040, 0x004000, 0x404000, 0x400000, 0x400040, //
};

// Indexed by system colour number, so the order must match SystemColorRoles in OleColor.cpp, or a
// cell's tip would name another colour than the one it shows.
const char* const SystemColorNames[SystemCellCount] = {
    "Scroll Bars",
    "Desktop",
    "Active Title Bar",
    "Inactive Titl Bar",
    "Menu Bar",
    "Window Background",
    "Window Frame",
    "Menu Text",
    "Window Text",
    "Active Title Bar Text",
    "Active Border",
    "Inactive Border",
    "Application Workspace",
    "Highlight",
    "Highlight Text",
    "Button Face",
    "Button Shadow",
    "Disabled Text",
    "Button Text",
    "Inactive Title Bar Text",
    "Button Highlight",
    "Button Dark Shadow",
    "Button Light Shadow",
    "ToolTip Text",
    "ToolTip",
};

detail::CustomColorList& sharedCustomColors() {
    static detail::CustomColorList list;
    return list;
}

// Empty until setColorDialog fills it; askColorDialog then falls back to the desktop's dialog.
frmColorPalette::ColorDialog& colorDialogOverride() {
    static frmColorPalette::ColorDialog dialog;
    return dialog;
}

// The desktop's colour dialog, opened with its sixteen custom colours black; the user's own
// custom colours of other dialogs are put back afterwards.
std::optional<QColor> desktopColorDialog(QWidget* owner) {
    std::array<QColor, 16> saved;
    const int count = std::min<int>(QColorDialog::customCount(), int(saved.size()));
    for (int i = 0; i < count; ++i) {
        saved[i] = QColorDialog::customColor(i);
        // QColorDialog keeps these slots statically for the whole application, so each one is
        // saved before it is overwritten.
        QColorDialog::setCustomColor(i, QColor(Qt::black));
    }
    QColorDialog dialog(owner);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QColor chosen = dialog.selectedColor();
    // Comes before the early return so that a cancelled dialog restores the slots too. Changes the
    // user made to them in this dialog are dropped.
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, saved[i]);
    if (!accepted || !chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool isGridCell(int cell) {
    return cell >= frmColorPalette::FirstGridCell && cell <= frmColorPalette::LastGridCell;
}
bool isCustomCell(int cell) {
    return cell >= frmColorPalette::FirstCustomCell && cell <= frmColorPalette::LastCustomCell;
}
// Relies on the numbering: NormalCell is the lowest button cell, and the colour cells lie below
// it.
bool isButtonCell(int cell) {
    return cell >= frmColorPalette::NormalCell;
}

} // namespace

// Cells go by number, from 1 to CellCount. A null rectangle marks a cell that is not shown, and
// painting, hit testing and arrow keys skip it for that reason alone.
class frmColorPalettePrivate {
public:
    explicit frmColorPalettePrivate(frmColorPalette& palette)
        : q(palette) {}

    // Does no range check, so a cell of -1 must be ruled out by the caller, as cellRect and its
    // neighbours do.
    QRect& rect(int cell) { return Rects[cell - 1]; }
    const QRect& rect(int cell) const { return Rects[cell - 1]; }

    // Places the cells for the current Show... settings and sizes the window to fit.
    void layout() {
        // Starting from null rectangles is what hides the cells of a section switched off since
        // the last layout.
        Rects.fill(QRect());
        Separators.clear();
        // The bottom of what has been placed so far; each section adds its height, so the ones
        // below move up when it is left out.
        int h = 0;
        if (ShowDefault) {
            rect(frmColorPalette::DefaultCell) = ltrb(Left, 4, Right, 26);
            h += 26;
        }
        for (int n = frmColorPalette::FirstGridCell; n <= frmColorPalette::LastGridCell; ++n) {
            // Cell 2 is the first grid cell. Cell 11, for example, gives 9, thus column 1 and row
            // 1: x 21, and y 21 below h.
            const int c = (n - 2) % GridColumns;
            const int r = (n - 2) / GridColumns;
            rect(n) = QRect(Left + CellStep * c, h + 4 + CellStep * r, CellSize, CellSize);
        }
        // The bottom of the last row: 4 for the margin, 5 * 17 for the rows above it and 16 for
        // the cell.
        h += 105;
        if (ShowCustomColors) {
            Separators.push_back(h + 2);
            h += 3;
            for (int k = 0; k < frmColorPalette::CustomColorSlots; ++k)
                rect(frmColorPalette::FirstCustomCell + k) =
                    QRect(Left + CellStep * k, h + 2, CellSize, CellSize);
            h += 18;
        }
        // One separator serves both button rows, so it is needed when either is shown.
        if (ShowMoreColors || ShowSysColorButton) {
            Separators.push_back(h + 2);
            h += 3;
            if (ShowSysColorButton) {
                rect(frmColorPalette::NormalCell) = ltrb(Left, h + 2, 68, h + 22);
                rect(frmColorPalette::SystemCell) = ltrb(75, h + 2, Right, h + 22);
                h += 22;
            }
        }
        if (ShowMoreColors) {
            rect(frmColorPalette::MoreColorsCell) = ltrb(Left, h + 2, Right, h + 22);
            h += 22;
        }
        // With everything shown, h runs 26, 131, 152, 177, 199, which makes the window 143 by 203.
        q.setFixedSize(Width, h + 4);
    }

    OleColor color(int cell) const {
        if (cell == frmColorPalette::DefaultCell)
            return DefaultColor;
        if (isGridCell(cell)) {
            const int index = cell - frmColorPalette::FirstGridCell;
            if (!SystemMode)
                return GridColors[index];
            // The system colours fill the first 25 cells of the grid; the 23 left over are white
            // and can still be chosen.
            return index < SystemCellCount ? SystemColorFlag + OleColor(index) : White;
        }
        if (isCustomCell(cell))
            return sharedCustomColors().color(cell - frmColorPalette::FirstCustomCell + 1);
        return NoColor;
    }

    QString name(int cell) const {
        switch (cell) {
        case frmColorPalette::DefaultCell:
            return QStringLiteral("Default");
        case frmColorPalette::NormalCell:
            return QStringLiteral("Normal Colors");
        case frmColorPalette::SystemCell:
            return QStringLiteral("System Colors");
        case frmColorPalette::MoreColorsCell:
            return QStringLiteral("Show Color Dialog");
        default:
            break;
        }
        if (isCustomCell(cell))
            return QStringLiteral("Custom Color %1")
                .arg(cell - frmColorPalette::FirstCustomCell + 1);
        const int index = cell - frmColorPalette::FirstGridCell;
        if (isGridCell(cell) && SystemMode && index < SystemCellCount)
            return QString::fromLatin1(SystemColorNames[index]);
        return QString();
    }

    // Gives -1 for a point on no shown cell, the same value that Hot and Pressed use for none.
    int cellAt(const QPoint& point) const {
        for (int n = 1; n <= frmColorPalette::CellCount; ++n) {
            if (detail::containsWithEdges(rect(n), point))
                return n;
        }
        return -1;
    }

    // Called on every mouse move, hence the repaint only when the cell changes.
    void setHot(int cell) {
        if (cell != Hot) {
            Hot = cell;
            q.update();
        }
    }

    void close() {
        // Needed besides hide(): after the colour dialog the window is already hidden, so no hide
        // event would come to end the loop.
        if (Loop)
            Loop->quit();
        q.hide();
    }

    void choose(int cell) {
        // Covers the default, grid and custom cells. The Normal and System buttons below leave the
        // palette open, with the result untouched.
        if (cell <= frmColorPalette::LastCustomCell) {
            SelectedColor = color(cell);
            IsCanceled = false;
            close();
        } else if (cell == frmColorPalette::NormalCell || cell == frmColorPalette::SystemCell) {
            const bool system = cell == frmColorPalette::SystemCell;
            if (SystemMode != system) {
                SystemMode = system;
                q.update();
            }
        } else {
            askColorDialog();
        }
    }

    // The palette gives up the mouse while the dialog is up and closes either way.
    void askColorDialog() {
        // Must be set before hide(), or hideEvent would quit the loop and exec would return while
        // the dialog is still open.
        InDialog = true;
        q.hide();
        const frmColorPalette::ColorDialog& dialog = colorDialogOverride();
        // The dialog runs its own event loop, in which the palette may be deleted along with its
        // parent; in that case no member may be touched afterwards.
        QPointer<frmColorPalette> alive(&q);
        const std::optional<QColor> chosen =
            dialog ? dialog(q.parentWidget()) : desktopColorDialog(q.parentWidget());
        if (!alive)
            return;
        InDialog = false;
        // A replacement dialog may also hand back an invalid colour, which counts as a cancel.
        if (chosen && chosen->isValid()) {
            SelectedColor = toOleColor(*chosen);
            sharedCustomColors().add(SelectedColor);
            IsCanceled = false;
        } else {
            SelectedColor = NoColor;
            IsCanceled = true;
        }
        close();
    }

    // Arrow keys: the nearest shown cell in that direction, centre to centre, straight lines
    // preferred over diagonals.
    void moveHot(int dx, int dy) {
        // With no hot cell there is nothing to measure from, so the first arrow key, whichever it
        // is, picks the starting cell.
        if (Hot == -1) {
            setHot(ShowDefault ? frmColorPalette::DefaultCell : frmColorPalette::FirstGridCell);
            return;
        }
        const QPoint from = rect(Hot).center();
        int best = -1;
        int bestScore = INT_MAX;
        for (int n = 1; n <= frmColorPalette::CellCount; ++n) {
            if (n == Hot || rect(n).isNull())
                continue;
            const QPoint offset = rect(n).center() - from;
            const int along = dx != 0 ? offset.x() * dx : offset.y() * dy;
            const int across = std::abs(dx != 0 ? offset.y() : offset.x());
            // Drops cells level with the hot one or behind it. If nothing remains, the hot cell
            // stays where it is; there is no wrapping round.
            if (along <= 0)
                continue;
            // Sideways distance counts double. Down from the default cell, centred at x 71, the
            // fifth column (centre 79) scores 23 + 2 * 8 = 39 and beats the fourth (centre 62)
            // with 23 + 2 * 9 = 41. On a tie the lower cell number wins.
            const int score = along + 2 * across;
            if (score < bestScore) {
                bestScore = score;
                best = n;
            }
        }
        if (best != -1)
            setHot(best);
    }

    void paintCell(QPainter& painter, const QPalette& palette, int n) const {
        const QRect& cell = rect(n);
        const QColor face = detail::sysColor(palette, SystemColor::ButtonFace);
        const QColor grey = detail::sysColor(palette, SystemColor::GrayText);
        const QColor text = detail::sysColor(palette, SystemColor::ButtonText);
        painter.fillRect(cell, face);
        if (n == frmColorPalette::DefaultCell) {
            detail::frameRect(painter, cell.adjusted(3, 3, -3, -3), grey);
            const QRect swatch(cell.left() + 5, cell.top() + 5, 12, 12);
            painter.fillRect(swatch, translateColor(DefaultColor, palette));
            detail::frameRect(painter, swatch, grey);
            painter.setPen(text);
            // The caption is centred in the room right of the swatch, which ends at 5 + 12 = 17
            // pixels from the cell's left.
            painter.drawText(ltrb(cell.left() + 17, cell.top() + 3, cell.left() + cell.width() - 2,
                                  cell.top() + cell.height() - 3),
                             Qt::AlignCenter | Qt::TextSingleLine, DefaultCaption);
        } else if (!isButtonCell(n)) {
            // Two pixels on each side leave a 12-pixel swatch and keep it clear of the edge drawn
            // round a hot or pressed cell.
            const QRect swatch = cell.adjusted(2, 2, -2, -2);
            painter.fillRect(swatch, translateColor(color(n), palette));
            detail::frameRect(painter, swatch, grey);
        } else {
            const QString caption = n == frmColorPalette::NormalCell   ? QStringLiteral("Normal")
                                    : n == frmColorPalette::SystemCell ? QStringLiteral("System")
                                                                       : MoreColorsCaption;
            const int shift = n == Pressed ? 1 : 0;
            painter.setPen(text);
            painter.drawText(cell.translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine,
                             caption);
        }
        // A pressed cell is normally the hot one as well, so the sunken edge has to be tested
        // first.
        if (n == Pressed)
            detail::drawThinSunkenEdge(painter, cell, palette);
        else if (n == Hot)
            detail::drawThinRaisedEdge(painter, cell, palette);
    }

    frmColorPalette& q;
    OleColor DefaultColor = White;
    QString DefaultCaption = QStringLiteral("Default");
    QString MoreColorsCaption = QStringLiteral("More Colors...");
    bool ShowDefault = true;
    bool ShowMoreColors = true;
    bool ShowCustomColors = true;
    bool ShowSysColorButton = true;
    bool ShowToolTips = true;

    std::array<QRect, frmColorPalette::CellCount> Rects;
    std::vector<int> Separators; // the y of each separator's upper line
    int Hot = -1;
    // While this is not -1, mouse moves leave Hot alone, so the pressed cell stays marked as the
    // pointer is dragged away.
    int Pressed = -1;
    bool SystemMode = false;
    bool IsCanceled = true;
    OleColor SelectedColor = NoColor;
    bool InDialog = false;
    // Points at a local variable of exec and is null outside it, so it must be tested before use.
    QEventLoop* Loop = nullptr;
};

frmColorPalette::frmColorPalette(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , d(std::make_unique<frmColorPalettePrivate>(*this)) {
    // Without tracking, move events come only with a button held, and the hot cell would not
    // follow a free pointer.
    setMouseTracking(true);
    // Tells Qt not to clear the background, which obliges paintEvent to fill the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    d->layout();
}

// Deleting the palette while exec is running ends its loop; exec then finds its guard pointer null
// and leaves the members alone.
frmColorPalette::~frmColorPalette() {
    if (d->Loop)
        d->Loop->quit();
}

OleColor frmColorPalette::DefaultColor() const {
    return d->DefaultColor;
}
void frmColorPalette::setDefaultColor(OleColor color) {
    d->DefaultColor = color;
    update();
}

QString frmColorPalette::DefaultCaption() const {
    return d->DefaultCaption;
}
void frmColorPalette::setDefaultCaption(const QString& caption) {
    d->DefaultCaption = caption;
    update();
}

QString frmColorPalette::MoreColorsCaption() const {
    return d->MoreColorsCaption;
}
void frmColorPalette::setMoreColorsCaption(const QString& caption) {
    d->MoreColorsCaption = caption;
    update();
}

bool frmColorPalette::ShowDefault() const {
    return d->ShowDefault;
}
void frmColorPalette::setShowDefault(bool show) {
    d->ShowDefault = show;
    d->layout();
}

bool frmColorPalette::ShowMoreColors() const {
    return d->ShowMoreColors;
}
void frmColorPalette::setShowMoreColors(bool show) {
    d->ShowMoreColors = show;
    d->layout();
}

bool frmColorPalette::ShowCustomColors() const {
    return d->ShowCustomColors;
}
void frmColorPalette::setShowCustomColors(bool show) {
    d->ShowCustomColors = show;
    d->layout();
}

bool frmColorPalette::ShowSysColorButton() const {
    return d->ShowSysColorButton;
}
// Governs the Normal and System buttons together. With both hidden the grid keeps to the fixed
// colours, since exec starts in that mode.
void frmColorPalette::setShowSysColorButton(bool show) {
    d->ShowSysColorButton = show;
    d->layout();
}

bool frmColorPalette::ShowToolTips() const {
    return d->ShowToolTips;
}
void frmColorPalette::setShowToolTips(bool show) {
    d->ShowToolTips = show;
}

// Blocks until the palette closes. Takes a screen position, as the popup is a window of its own.
// Each run starts afresh as cancelled, so closing without a choice needs no further marking, and
// the caller reads the result after the return.
void frmColorPalette::exec(const QPoint& topLeft) {
    d->Hot = -1;
    d->Pressed = -1;
    d->SystemMode = false;
    d->IsCanceled = true;
    d->SelectedColor = NoColor;
    d->InDialog = false;

    QPointer<frmColorPalette> alive(this);
    QEventLoop loop;
    d->Loop = &loop;
    move(topLeft);
    show();
    loop.exec();
    // The palette may have been deleted inside the loop, and d with it.
    if (alive)
        d->Loop = nullptr;
}

bool frmColorPalette::IsCanceled() const {
    return d->IsCanceled;
}
OleColor frmColorPalette::SelectedColor() const {
    return d->SelectedColor;
}

QRect frmColorPalette::cellRect(int cell) const {
    return cell >= 1 && cell <= CellCount ? d->rect(cell) : QRect();
}

OleColor frmColorPalette::cellColor(int cell) const {
    return cell >= 1 && cell <= CellCount ? d->color(cell) : NoColor;
}

QString frmColorPalette::cellName(int cell) const {
    return cell >= 1 && cell <= CellCount ? d->name(cell) : QString();
}

int frmColorPalette::cellAt(const QPoint& point) const {
    return d->cellAt(point);
}
int frmColorPalette::hotCell() const {
    return d->Hot;
}
int frmColorPalette::pressedCell() const {
    return d->Pressed;
}
bool frmColorPalette::isSystemMode() const {
    return d->SystemMode;
}

QList<OleColor> frmColorPalette::customColors() {
    return sharedCustomColors().colors();
}

void frmColorPalette::setColorDialog(ColorDialog dialog) {
    colorDialogOverride() = std::move(dialog);
}

// Grid cells have no name while the fixed colours are shown, so there, as between cells, an old
// tip is hidden. Passing the cell's rectangle lets Qt drop the tip once the mouse leaves that
// cell.
bool frmColorPalette::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int cell = d->cellAt(help->pos());
        const QString name = cell != -1 && d->ShowToolTips ? d->name(cell) : QString();
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, this, d->rect(cell));
        return true;
    }
    return QWidget::event(event);
}

void frmColorPalette::paintEvent(QPaintEvent*) {
    const QPalette palette = detail::paletteForState(*this);
    QPainter painter(this);
    painter.fillRect(rect(), detail::sysColor(palette, SystemColor::ButtonFace));
    // A shadow line with a highlight line under it makes the separator look engraved.
    for (const int y : d->Separators) {
        painter.fillRect(ltrb(Left, y, Right, y + 1),
                         detail::sysColor(palette, SystemColor::ButtonShadow));
        painter.fillRect(ltrb(Left, y + 1, Right, y + 2),
                         detail::sysColor(palette, SystemColor::ButtonHighlight));
    }
    for (int n = 1; n <= CellCount; ++n) {
        if (!d->rect(n).isNull())
            d->paintCell(painter, palette, n);
    }
    detail::drawThinRaisedEdge(painter, rect(), palette);
}

void frmColorPalette::mousePressEvent(QMouseEvent* event) {
    // The popup sees every press; one outside it waits for its release, which closes.
    if (d->Pressed == -1)
        d->setHot(d->cellAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && d->Hot != -1) {
        d->Pressed = d->Hot;
        update();
    }
}

void frmColorPalette::mouseMoveEvent(QMouseEvent* event) {
    if (d->Pressed == -1)
        d->setHot(d->cellAt(event->position().toPoint()));
}

void frmColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (d->Pressed != -1) {
        const int cell = d->Pressed;
        // Cleared before choose, which may open the colour dialog and not return until that is
        // closed.
        d->Pressed = -1;
        update();
        // The release has to fall on the cell that was pressed; dragging off it takes the press
        // back.
        if (detail::containsWithEdges(d->rect(cell), point))
            d->choose(cell);
    }
    // choose may already have closed the window. Otherwise a release outside closes it as a
    // cancel, even when the press began on a cell.
    if (isVisible() && !rect().contains(point))
        d->close();
}

void frmColorPalette::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        d->close();
        break;
    case Qt::Key_Left:
        d->moveHot(-1, 0);
        break;
    case Qt::Key_Right:
        d->moveHot(1, 0);
        break;
    case Qt::Key_Up:
        d->moveHot(0, -1);
        break;
    case Qt::Key_Down:
        d->moveHot(0, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Goes the same way as a mouse click, so the keyboard also works the Normal, System and
        // dialog buttons.
        if (d->Hot != -1)
            d->choose(d->Hot);
        break;
    default:
        break;
    }
}

void frmColorPalette::hideEvent(QHideEvent* event) {
    // Qt closes a popup itself when the application loses the focus: that cancels.
    if (!d->InDialog && d->Loop)
        d->Loop->quit();
    QWidget::hideEvent(event);
}

} // namespace huepane
