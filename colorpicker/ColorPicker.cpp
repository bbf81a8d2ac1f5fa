#include <huepane/ColorPicker.h>

#include "Drawing_p.h"
#include "VirtualKeys_p.h"

#include <huepane/frmColorPalette.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace huepane {

using detail::ltrb;

namespace {

constexpr OleColor White = 0xFFFFFF;
constexpr double TwipsPerInch = 1440;
constexpr int NewHeightTwips = 315;
constexpr int MinimumHeightTwips = 285;
constexpr int ArrowWidth = 15;
constexpr int DefaultWidth = 80;

enum class BagType { Color, Integer, Boolean, Text };

// The saved form: bag name, the Qt property it holds, its type and default; Enabled last.
struct BagEntry {
    const char* BagName;
    const char* Property;
    BagType Type;
    QVariant Default;
};

const std::array<BagEntry, 12>& bagEntries() {
    static const std::array<BagEntry, 12> entries = {{
        {"DefaultColor", "DefaultColor", BagType::Color, QVariant(uint(White))},
        {"Value", "Color", BagType::Color, QVariant(uint(White))},
        {"Appearance", "Appearance", BagType::Integer, QVariant(int(ColorPicker::ThreeD))},
        {"BackColor", "BackColor", BagType::Color,
         QVariant(uint(systemColor(SystemColor::AppWorkspace)))},
        {"ShowDefault", "ShowDefault", BagType::Boolean, QVariant(true)},
        {"ShowCustomColors", "ShowCustomColors", BagType::Boolean, QVariant(true)},
        {"ShowMoreColors", "ShowMoreColors", BagType::Boolean, QVariant(true)},
        {"DefaultCaption", "DefaultCaption", BagType::Text, QVariant(QStringLiteral("Default"))},
        {"MoreColorsCaption", "MoreColorsCaption", BagType::Text,
         QVariant(QStringLiteral("More Colors..."))},
        {"ShowSysColorButton", "ShowSysColorButton", BagType::Boolean, QVariant(true)},
        {"ShowToolTips", "ShowToolTips", BagType::Boolean, QVariant(true)},
        {"Enabled", "Enabled", BagType::Boolean, QVariant(true)},
    }};
    return entries;
}

// A colour as a container may have stored it: unsigned, or signed as a 32-bit Long.
std::optional<uint> readColor(const QVariant& value) {
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<uint>(static_cast<quint32>(number));
}

std::optional<bool> readBoolean(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The stored value in the property's type, or nothing when it cannot be read as one.
std::optional<QVariant> readBagValue(const BagEntry& entry, const QVariant& value) {
    switch (entry.Type) {
    case BagType::Color:
        if (const auto color = readColor(value))
            return QVariant(*color);
        return std::nullopt;
    case BagType::Integer: {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    case BagType::Boolean:
        if (const auto flag = readBoolean(value))
            return QVariant(*flag);
        return std::nullopt;
    case BagType::Text:
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    }
    return std::nullopt;
}

// A property's value in the bag's type, so that enums compare with their stored integers.
QVariant bagValue(const BagEntry& entry, const QVariant& value) {
    switch (entry.Type) {
    case BagType::Color:
        return QVariant(value.toUInt());
    case BagType::Integer:
        return QVariant(value.toInt());
    case BagType::Boolean:
        return QVariant(value.toBool());
    case BagType::Text:
        return QVariant(value.toString());
    }
    return value;
}

// The control's down-pointing triangle, centred in the glyph box.
void drawArrowGlyph(QPainter& painter, const QRect& box, const QColor& color) {
    constexpr int Width = 7;
    constexpr int Height = (Width + 1) / 2;
    const int left = box.left() + (box.width() - Width) / 2;
    const int top = box.top() + (box.height() - Height) / 2;
    for (int row = 0; row < Height; ++row)
        painter.fillRect(QRect(left + row, top + row, Width - 2 * row, 1), color);
}

// A dotted one-pixel ring that shows on any colour: each dot is the inverse of what it covers.
void drawFocusRect(QPainter& painter, const QRect& rect, const QColor& under) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QColor dot(255 - under.red(), 255 - under.green(), 255 - under.blue());
    for (int x = rect.left(); x <= rect.right(); x += 2) {
        painter.fillRect(QRect(x, rect.top(), 1, 1), dot);
        painter.fillRect(QRect(x, rect.bottom(), 1, 1), dot);
    }
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        painter.fillRect(QRect(rect.left(), y, 1, 1), dot);
        painter.fillRect(QRect(rect.right(), y, 1, 1), dot);
    }
}

} // namespace

class ColorPickerPrivate {
public:
    explicit ColorPickerPrivate(ColorPicker& picker)
        : q(picker) {}

    void announce(const char* bagName) {
        if (!Loading)
            emit q.PropertyChanged(QString::fromLatin1(bagName));
    }

    // A property write: store, announce, and repaint when the control shows it.
    template <typename T> void write(T& field, const T& value, const char* bagName, bool repaint) {
        field = value;
        announce(bagName);
        if (repaint)
            q.update();
    }

    bool isThreeD() const { return Appearance == ColorPicker::ThreeD; }

    QPointF toTwips(const QPointF& pixels) const {
        return QPointF(pixels.x() * q.twipsPerPixelX(), pixels.y() * q.twipsPerPixelY());
    }

    ColorPicker& q;
    OleColor DefaultColor = White;
    OleColor Color = White;
    ColorPicker::cpAppearanceConstants Appearance = ColorPicker::ThreeD;
    OleColor BackColor = systemColor(SystemColor::AppWorkspace);
    bool ShowDefault = true;
    bool ShowCustomColors = true;
    bool ShowMoreColors = true;
    QString DefaultCaption = QStringLiteral("Default");
    QString MoreColorsCaption = QStringLiteral("More Colors...");
    bool ShowSysColorButton = true;
    bool ShowToolTips = true;

    bool HasFocus = false;
    bool ArrowPressed = false;
    bool OwnEnabled = true; // last announced state of the widget's own enabled flag
    bool Loading = false;
    bool DroppedDown = false;
};

ColorPicker::ColorPicker(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<ColorPickerPrivate>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // MouseMove is raised without a button held too
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(int(std::ceil(MinimumHeightTwips / twipsPerPixelY())));
    resize(sizeHint());
}

ColorPicker::~ColorPicker() = default;

OleColor ColorPicker::DefaultColor() const {
    return d->DefaultColor;
}
void ColorPicker::setDefaultColor(OleColor color) {
    d->write(d->DefaultColor, color, "DefaultColor", false);
}

OleColor ColorPicker::Color() const {
    return d->Color;
}
void ColorPicker::setColor(OleColor color) {
    d->write(d->Color, color, "Value", true);
}

ColorPicker::cpAppearanceConstants ColorPicker::Appearance() const {
    return d->Appearance;
}
void ColorPicker::setAppearance(cpAppearanceConstants appearance) {
    d->write(d->Appearance, appearance, "Appearance", true);
}

OleColor ColorPicker::BackColor() const {
    return d->BackColor;
}
void ColorPicker::setBackColor(OleColor color) {
    d->write(d->BackColor, color, "BackColor", true);
}

bool ColorPicker::ShowDefault() const {
    return d->ShowDefault;
}
void ColorPicker::setShowDefault(bool show) {
    d->write(d->ShowDefault, show, "ShowDefault", false);
}

bool ColorPicker::ShowCustomColors() const {
    return d->ShowCustomColors;
}
void ColorPicker::setShowCustomColors(bool show) {
    d->write(d->ShowCustomColors, show, "ShowCustomColors", false);
}

bool ColorPicker::ShowMoreColors() const {
    return d->ShowMoreColors;
}
void ColorPicker::setShowMoreColors(bool show) {
    d->write(d->ShowMoreColors, show, "ShowMoreColors", false);
}

QString ColorPicker::DefaultCaption() const {
    return d->DefaultCaption;
}
void ColorPicker::setDefaultCaption(const QString& caption) {
    d->write(d->DefaultCaption, caption, "DefaultCaption", false);
}

QString ColorPicker::MoreColorsCaption() const {
    return d->MoreColorsCaption;
}
void ColorPicker::setMoreColorsCaption(const QString& caption) {
    d->write(d->MoreColorsCaption, caption, "MoreColorsCaption", false);
}

bool ColorPicker::ShowSysColorButton() const {
    return d->ShowSysColorButton;
}
void ColorPicker::setShowSysColorButton(bool show) {
    d->write(d->ShowSysColorButton, show, "ShowSysColorButton", false);
}

bool ColorPicker::ShowToolTips() const {
    return d->ShowToolTips;
}
void ColorPicker::setShowToolTips(bool show) {
    d->write(d->ShowToolTips, show, "ShowToolTips", false);
}

bool ColorPicker::Enabled() const {
    return !testAttribute(Qt::WA_ForceDisabled);
}

void ColorPicker::loadProperties(const QVariantMap& bag) {
    d->Loading = true;
    for (const BagEntry& entry : bagEntries()) {
        const auto stored = bag.find(QLatin1String(entry.BagName));
        std::optional<QVariant> value;
        if (stored != bag.end())
            value = readBagValue(entry, *stored);
        setProperty(entry.Property, value.value_or(entry.Default));
    }
    d->OwnEnabled = Enabled();
    d->Loading = false;
    update();
}

QVariantMap ColorPicker::saveProperties() const {
    QVariantMap bag;
    for (const BagEntry& entry : bagEntries()) {
        const QVariant value = bagValue(entry, property(entry.Property));
        if (value != entry.Default)
            bag.insert(QLatin1String(entry.BagName), value);
    }
    return bag;
}

QRect ColorPicker::arrowRect() const {
    const int w = width();
    const int h = height();
    return d->isThreeD() ? ltrb(w - ArrowWidth, 2, w - 2, h - 2) : ltrb(w - ArrowWidth, 0, w, h);
}

double ColorPicker::twipsPerPixelX() const {
    return TwipsPerInch / logicalDpiX();
}
double ColorPicker::twipsPerPixelY() const {
    return TwipsPerInch / logicalDpiY();
}

QSize ColorPicker::sizeHint() const {
    return QSize(DefaultWidth, int(std::lround(NewHeightTwips / twipsPerPixelY())));
}

QSize ColorPicker::minimumSizeHint() const {
    return QSize(ArrowWidth + 12, minimumHeight());
}

void ColorPicker::dropDown() {
    if (d->DroppedDown)
        return;
    d->DroppedDown = true;
    QPointer<ColorPicker> self(this);
    QPointer<frmColorPalette> palette(new frmColorPalette(this));
    palette->setDefaultColor(d->DefaultColor);
    palette->setDefaultCaption(d->DefaultCaption);
    palette->setMoreColorsCaption(d->MoreColorsCaption);
    palette->setShowDefault(d->ShowDefault);
    palette->setShowMoreColors(d->ShowMoreColors);
    palette->setShowCustomColors(d->ShowCustomColors);
    palette->setShowSysColorButton(d->ShowSysColorButton);
    palette->setShowToolTips(d->ShowToolTips);

    // Under the control; above it when it would run past the bottom of the screen.
    const QPoint controlTopLeft = mapToGlobal(QPoint(0, 0));
    QPoint topLeft(controlTopLeft.x(), controlTopLeft.y() + height());
    const QRect screenArea = screen()->geometry();
    if (topLeft.y() + palette->height() > screenArea.y() + screenArea.height())
        topLeft.setY(controlTopLeft.y() - palette->height());

    palette->exec(topLeft);
    if (!self)
        return;
    if (palette) {
        if (!palette->IsCanceled())
            d->Color = palette->SelectedColor(); // the container learns of it through Click
        delete palette;
    }
    d->DroppedDown = false;
    update();
    emit Click();
}

void ColorPicker::paintEvent(QPaintEvent*) {
    const QPalette palette = detail::paletteForState(*this);
    const int w = width();
    const int h = height();
    const bool threeD = d->isThreeD();
    QPainter painter(this);

    painter.fillRect(rect(), translateColor(d->BackColor, palette));
    if (threeD)
        detail::drawSunkenEdge(painter, rect(), palette);
    else
        detail::frameRect(painter, rect(), detail::sysColor(palette, SystemColor::WindowFrame));

    const QRect arrow = arrowRect();
    painter.fillRect(arrow, detail::sysColor(palette, SystemColor::ButtonFace));
    QRect glyph;
    if (!threeD) {
        detail::frameRect(painter, arrow, detail::sysColor(palette, SystemColor::ButtonShadow));
        glyph = arrow.adjusted(1, 0, 0, -1);
    } else if (!d->ArrowPressed) {
        detail::drawRaisedEdge(painter, arrow, palette);
        glyph = arrow.adjusted(0, 0, 0, -1);
    } else {
        detail::frameRect(painter, arrow, detail::sysColor(palette, SystemColor::ButtonShadow));
        glyph = arrow.adjusted(2, 0, 0, -1);
    }
    drawArrowGlyph(painter, glyph, detail::sysColor(palette, SystemColor::ButtonText));

    const QRect swatch = threeD ? ltrb(4, 4, w - 17, h - 4) : ltrb(3, 3, w - 17, h - 3);
    const QColor color = translateColor(d->Color, palette);
    painter.fillRect(swatch, color);
    detail::frameRect(painter, swatch, detail::sysColor(palette, SystemColor::GrayText));

    if (d->HasFocus) {
        const int m = threeD ? 6 : 5;
        drawFocusRect(painter, ltrb(m, m, w - 19, h - m), color);
    }
}

void ColorPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resize();
}

void ColorPicker::mousePressEvent(QMouseEvent* event) {
    const QPointF twips = d->toTwips(event->position());
    emit MouseDown(detail::buttonCode(event->button()), detail::shiftState(event->modifiers()),
                   float(twips.x()), float(twips.y()));
    if (event->button() == Qt::LeftButton &&
        detail::containsWithEdges(arrowRect(), event->position().toPoint())) {
        d->ArrowPressed = true;
        update();
    }
}

void ColorPicker::mouseMoveEvent(QMouseEvent* event) {
    const QPointF twips = d->toTwips(event->position());
    emit MouseMove(detail::buttonCode(event->buttons()), detail::shiftState(event->modifiers()),
                   float(twips.x()), float(twips.y()));
    // Leaving the arrow lets it up for good; coming back does not press it again.
    if (d->ArrowPressed && !detail::containsWithEdges(arrowRect(), event->position().toPoint())) {
        d->ArrowPressed = false;
        update();
    }
}

void ColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF twips = d->toTwips(event->position());
    emit MouseUp(detail::buttonCode(event->button()), detail::shiftState(event->modifiers()),
                 float(twips.x()), float(twips.y()));
    if (event->button() != Qt::LeftButton)
        return;
    if (d->ArrowPressed) {
        d->ArrowPressed = false;
        repaint();
    }
    if (rect().contains(event->position().toPoint()))
        dropDown();
}

void ColorPicker::mouseDoubleClickEvent(QMouseEvent*) {
    emit DblClick();
}

void ColorPicker::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(detail::virtualKeyCode(event->key(), event->modifiers()),
                 detail::shiftState(event->modifiers()));
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
    // The keys that open a combo box open the palette, so the control works without a mouse.
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    if (key == Qt::Key_F4 || key == Qt::Key_Space ||
        (alt && (key == Qt::Key_Down || key == Qt::Key_Up))) {
        event->accept();
        dropDown();
        return;
    }
    QWidget::keyPressEvent(event); // Escape, Enter, Tab reach the dialog around the control
}

void ColorPicker::keyReleaseEvent(QKeyEvent* event) {
    emit KeyUp(detail::virtualKeyCode(event->key(), event->modifiers()),
               detail::shiftState(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

void ColorPicker::focusInEvent(QFocusEvent* event) {
    d->HasFocus = true;
    update();
    QWidget::focusInEvent(event);
}

void ColorPicker::focusOutEvent(QFocusEvent* event) {
    d->HasFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void ColorPicker::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        // A parent's state changes isEnabled() too; only the control's own flag is a property.
        if (Enabled() != d->OwnEnabled) {
            d->OwnEnabled = Enabled();
            d->announce("Enabled");
        }
        update();
        break;
    case QEvent::ActivationChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

} // namespace huepane
