/*
 * Shows the floating toolbar and turns mouse and button events into calls on the
 * toolbars::frmToolbar given to it. The grip does not move the window itself: it reports the
 * pointer to the form, and new positions come in through moveTo. Moves from elsewhere are reported
 * to the form by moveEvent. Widgets work in pixels and the form in twips, so coordinates are
 * converted on the way between them.
 */
#include "ui/FloatingToolbar.h"

#include "ui/Pictures.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillon::ui {
namespace {

constexpr int TwipsPerInch = 1440;

// The grip: presses and moves of any button go to the toolbar's logic, in twips within the grip.
class Grip final : public QWidget {
public:
    Grip(toolbars::frmToolbar& form, QWidget* parent, int (*toTwips)(const QWidget&, int))
        : QWidget(parent)
        , m_form(form)
        , m_toTwips(toTwips) {
        setCursor(Qt::SizeAllCursor);
        setToolTip("Drag to move");
    }

protected:
    // buttons() gives all the buttons held, not just the one pressed. The base handler, which
    // would ignore the event and let it pass on to the toolbar, is not called.
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        m_form.picMove_MouseDown(static_cast<int>(event->buttons().toInt()),
                                 m_toTwips(*this, at.x()), m_toTwips(*this, at.y()));
    }
    // Mouse tracking is off, so these events come only while a button is held.
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        m_form.picMove_MouseMove(static_cast<int>(event->buttons().toInt()),
                                 m_toTwips(*this, at.x()), m_toTwips(*this, at.y()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        // A grip 20 pixels high gets lines at 4, 7, 10, 13 and 16.
        for (int y = 4; y < height() - 3; y += 3)
            painter.drawLine(2, y, width() - 3, y);
    }

private:
    toolbars::frmToolbar& m_form;
    int (*m_toTwips)(const QWidget&, int);
};

// At 96 dpi 10 pixels are 10 * 1440 / 96 = 150 twips. The division truncates, and the lower bound
// of 1 keeps it from dividing by zero.
int widgetTwips(const QWidget& widget, int pixels) {
    return pixels * TwipsPerInch / std::max(1, widget.logicalDpiX());
}

} // namespace

FloatingToolbar::FloatingToolbar(toolbars::frmToolbar& form)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_form(form) {
    setObjectName("frmToolbar");
    setFixedSize(toPixels(toolbars::frmToolbar::WidthTwips),
                 toPixels(toolbars::frmToolbar::HeightTwips));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);

    m_grip = new Grip(form, this, widgetTwips);
    m_grip->setObjectName("picMove");
    m_grip->setFixedSize(toPixels(toolbars::frmToolbar::GripWidth),
                         toPixels(toolbars::frmToolbar::GripHeight));
    layout->addWidget(m_grip);

    // The command bar's pictures, so both toolbars look alike.
    using Command = toolbars::ToolbarCommand;
    const auto addButton = [&](const char* name, const QString& tip, Command command,
                               void (toolbars::frmToolbar::*click)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setIcon(commandIcon(command));
        button->setAutoRaise(true);
        // click is copied into the slot, since addButton's parameters are gone by the time the
        // button is pressed.
        connect(button, &QToolButton::clicked, this, [this, click] { (m_form.*click)(); });
        layout->addWidget(button);
        return button;
    };
    addButton("cmdOptions", "Options", Command::Options, &toolbars::frmToolbar::cmdOptions_Click);
    m_printWhat = new QComboBox(this);
    m_printWhat->setObjectName("cboPrintWhat");
    m_printWhat->setToolTip("What to print");
    // The stretch gives the list the width the buttons leave.
    layout->addWidget(m_printWhat, 1);
    // Only the user's choice reaches the logic, not the list being filled.
    connect(m_printWhat, &QComboBox::activated, this,
            [this](int index) { m_form.cboPrintWhat_Click(index); });
    addButton("cmdPreview", "Preview", Command::Preview, &toolbars::frmToolbar::cmdPreview_Click);
    addButton("cmdPrint", "Print", Command::Print, &toolbars::frmToolbar::cmdPrint_Click);
    addButton("cmdExport", "Export", Command::Export, &toolbars::frmToolbar::cmdExport_Click);
    addButton("cmdHelp", "Help", Command::Help, &toolbars::frmToolbar::cmdHelp_Click);
    auto* about = addButton("cmdAbout", {}, Command::About, &toolbars::frmToolbar::cmdAbout_Click);
    // About shows its caption in place of the picture addButton gave it.
    about->setIcon({});
    about->setText("&About");
    about->setAutoRaise(false);
}

// Searches the child buttons by object name; null when none has it.
QToolButton* FloatingToolbar::button(const char* name) const {
    return findChild<QToolButton*>(name);
}

int FloatingToolbar::toTwips(int pixels) const {
    return widgetTwips(*this, pixels);
}

// Truncates as well, so a round trip can lose twips: at 96 dpi 100 twips give 6 pixels, and those
// give 90 twips.
int FloatingToolbar::toPixels(int twips) const {
    return twips * std::max(1, logicalDpiX()) / TwipsPerInch;
}

// While m_moving is set moveEvent does not report; otherwise the form would get its own position
// back, rounded to whole pixels.
void FloatingToolbar::moveTo(int leftTwips, int topTwips) {
    m_moving = true;
    move(toPixels(leftTwips), toPixels(topTwips));
    m_moving = false;
}

// A selected of -1 leaves the list without a current entry.
void FloatingToolbar::setPrintWhatEntries(const std::vector<std::string>& captions, int selected) {
    m_printWhat->clear();
    for (const std::string& caption : captions)
        m_printWhat->addItem(QString::fromStdString(caption));
    m_printWhat->setCurrentIndex(selected);
}

// A toolbar that was visible has to be shown again afterwards.
void FloatingToolbar::setTopmost() {
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing the flags hides the window and may forget its place.
    move(at);
}

// The owner is not used: the toolbar stays a window without a parent.
void FloatingToolbar::show(platform::Window*) {
    QWidget::show();
}

void FloatingToolbar::hide() {
    QWidget::hide();
}

// Just hides, so the widget lives on and can be shown again.
void FloatingToolbar::close() {
    QWidget::hide();
}

bool FloatingToolbar::raise() {
    QWidget::raise();
    activateWindow();
    return true;
}

bool FloatingToolbar::isActive() const {
    return isActiveWindow();
}

void FloatingToolbar::paintEvent(QPaintEvent*) {
    // Without a window frame its edge would vanish against the window below.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so without
    // the -1 the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FloatingToolbar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (!m_moving)
        m_form.Form_Moved(toTwips(pos().x()), toTwips(pos().y()));
}

} // namespace quillon::ui
