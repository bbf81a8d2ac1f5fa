/*
 * Runs one QToolBar on behalf of clsToolbar and reports where it stands, also after the user has
 * dragged it. The placement setters write their value to both m_wanted and m_seen and then act on
 * the bar: position and row go through place(), while left and top move it just when it floats.
 * The getters read livePlacement(), which measures the bar while the window is visible and
 * otherwise returns m_seen. The event filter keeps m_seen fresh, so the last state outlives the
 * bar.
 */
#include "ui/CommandBar.h"

#include "ui/Pictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <set>

namespace quillon::ui {
namespace {

using toolbars::BarPosition;

// Floating has no area of its own and falls to the top one; place() deals with floating bars
// before it asks here.
Qt::ToolBarArea areaOf(BarPosition position) {
    switch (position) {
    case BarPosition::Left:
        return Qt::LeftToolBarArea;
    case BarPosition::Right:
        return Qt::RightToolBarArea;
    case BarPosition::Bottom:
        return Qt::BottomToolBarArea;
    case BarPosition::Top:
    case BarPosition::Floating:
        break;
    }
    return Qt::TopToolBarArea;
}

// The default also covers Qt::NoToolBarArea, so a bar that is in no area counts as being at the
// top.
BarPosition positionOf(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::LeftToolBarArea:
        return BarPosition::Left;
    case Qt::RightToolBarArea:
        return BarPosition::Right;
    case Qt::BottomToolBarArea:
        return BarPosition::Bottom;
    default:
        return BarPosition::Top;
    }
}

bool isHorizontal(Qt::ToolBarArea area) {
    return area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
}

// The docked bars of an area other than the one given.
std::vector<QToolBar*> otherBars(const QMainWindow& window, const QToolBar* bar,
                                 Qt::ToolBarArea area) {
    std::vector<QToolBar*> others;
    for (QToolBar* other : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (other != bar && !other->isFloating() && !other->isHidden() &&
            window.toolBarArea(other) == area)
            others.push_back(other);
    return others;
}

} // namespace

// The bar starts hidden, in step with the default Visible of Placement, until setVisible() or
// place() shows it. Both bar and window are watched, since either one's events can change the
// placement. The window owns the bar as its parent and may delete it first; the QPointer members
// then turn null.
CommandBar::CommandBar(toolbars::clsToolbar& bar, QMainWindow& window)
    : m_bar(bar)
    , m_window(&window)
    , m_toolBar(new QToolBar(QString::fromLatin1(toolbars::clsToolbar::BarName), &window)) {
    m_toolBar->setObjectName(QString::fromLatin1(toolbars::clsToolbar::BarName));
    m_toolBar->hide();
    window.addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->hide();
    m_toolBar->installEventFilter(this);
    window.installEventFilter(this);
}

CommandBar::~CommandBar() {
    deleteBar();
}

// Adds either the print-what combo or a button. A button without a caption takes its description
// as text, and it shows text instead of a picture when its style asks for that or no icon was
// found.
void CommandBar::addControl(const toolbars::CommandBarControl& control) {
    if (!m_toolBar)
        return;
    const toolbars::ToolbarCommand command = control.Command;
    if (control.Type == toolbars::ControlType::ComboBox) {
        m_combo = new QComboBox(m_toolBar);
        m_combo->setObjectName(QStringLiteral("PrintWhat"));
        m_combo->setAccessibleName(QString::fromStdString(control.Caption));
        m_combo->setToolTip(QString::fromStdString(control.TooltipText));
        m_combo->setStatusTip(QString::fromStdString(control.DescriptionText));
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        if (control.Width > 0)
            m_combo->setMinimumWidth(control.Width);
        if (control.DropDownWidth > 0)
            m_combo->view()->setMinimumWidth(control.DropDownWidth);
        QAction* action = m_toolBar->addWidget(m_combo);
        action->setText(QString::fromStdString(control.Caption));
        connect(m_combo, &QComboBox::activated, this, [this] { m_bar.cbePrintWhat_Click(); });
        return;
    }
    const std::string& text = control.Caption.empty() ? control.DescriptionText : control.Caption;
    QAction* action = m_toolBar->addAction(commandIcon(command), QString::fromStdString(text));
    action->setToolTip(QString::fromStdString(control.TooltipText));
    action->setStatusTip(QString::fromStdString(control.DescriptionText));
    // The command is copied into the handler, because control is a reference that need not last
    // until the click.
    connect(action, &QAction::triggered, this, [this, command] { m_bar.click(command); });
    auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action));
    if (button) {
        button->setObjectName(QString::fromStdString(control.DescriptionText));
        if (control.Style == toolbars::ButtonStyleCaption || action->icon().isNull())
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void CommandBar::addComboItem(const std::string& text) {
    if (m_combo)
        m_combo->addItem(QString::fromStdString(text));
}

// The caller counts from 1 and Qt from 0. In a list of three items index 3 selects Qt's item 2,
// while 0 or 4 gives -1, which clears the choice.
void CommandBar::setListIndex(int index) {
    if (m_combo)
        m_combo->setCurrentIndex(index >= 1 && index <= m_combo->count() ? index - 1 : -1);
}

// Qt's -1 for no choice becomes 0, the counterpart of setListIndex().
int CommandBar::listIndex() const {
    return m_combo ? m_combo->currentIndex() + 1 : 0;
}

void CommandBar::setPosition(BarPosition position) {
    m_wanted.Position = m_seen.Position = position;
    place();
}

BarPosition CommandBar::position() const {
    return livePlacement().Position;
}

void CommandBar::setRowIndex(int row) {
    m_wanted.RowIndex = m_seen.RowIndex = row;
    place();
}

int CommandBar::rowIndex() const {
    return livePlacement().RowIndex;
}

// On a docked bar the value is only kept in m_wanted, where makeFloating() finds it later;
// remember() then puts the measured place back into m_seen if the window is visible.
void CommandBar::setLeft(int left) {
    m_wanted.Left = m_seen.Left = left;
    if (m_toolBar && m_toolBar->isFloating())
        m_toolBar->move(m_wanted.Left, m_wanted.Top);
    remember();
}

int CommandBar::left() const {
    return livePlacement().Left;
}

void CommandBar::setTop(int top) {
    m_wanted.Top = m_seen.Top = top;
    if (m_toolBar && m_toolBar->isFloating())
        m_toolBar->move(m_wanted.Left, m_wanted.Top);
    remember();
}

int CommandBar::top() const {
    return livePlacement().Top;
}

void CommandBar::setVisible(bool visible) {
    m_wanted.Visible = m_seen.Visible = visible;
    if (m_toolBar)
        m_toolBar->setVisible(visible);
    remember();
}

bool CommandBar::visible() const {
    return livePlacement().Visible;
}

// The state is saved before the bar goes, so the getters still answer afterwards. A second call,
// such as the destructor's after an explicit one, does no harm: m_toolBar is null by then and
// m_seen stays as it was.
void CommandBar::deleteBar() {
    remember();
    if (m_window)
        m_window->removeEventFilter(this);
    delete m_toolBar.data();
}

// Docks the bar anew from m_wanted, and does nothing once window or bar is gone. The steps in
// between can send events that overwrite m_seen, which is why they read m_wanted and remember()
// comes last.
void CommandBar::place() {
    if (!m_window || !m_toolBar)
        return;
    if (m_wanted.Position == BarPosition::Floating) {
        makeFloating();
        remember();
        return;
    }
    QMainWindow& window = *m_window;
    // A floating bar is a window of its own and must become a plain child widget before it can be
    // docked.
    if (m_toolBar->isWindow())
        m_toolBar->setWindowFlags(Qt::Widget);
    // The old break is cleared first, so that the row depends on the test of RowIndex below alone.
    if (window.toolBarBreak(m_toolBar))
        window.removeToolBarBreak(m_toolBar);
    window.removeToolBar(m_toolBar);
    const Qt::ToolBarArea area = areaOf(m_wanted.Position);
    // Row 1 joins the first row of the area; a later row starts one of its own after the others.
    if (m_wanted.RowIndex > 1 && !otherBars(window, m_toolBar, area).empty())
        window.addToolBarBreak(area);
    window.addToolBar(area, m_toolBar);
    // Removing the bar and changing its window flags both hide it, so the wanted visibility is
    // applied after them.
    m_toolBar->setVisible(m_wanted.Visible);
    remember();
}

// Called from place(), which has made sure that window and bar exist. A bar in no area is docked
// at the top first, so that the main window manages it before it is lifted out.
void CommandBar::makeFloating() {
    QMainWindow& window = *m_window;
    if (window.toolBarArea(m_toolBar) == Qt::NoToolBarArea)
        window.addToolBar(Qt::TopToolBarArea, m_toolBar);
    // The window a bar becomes when the user drags it out of its area.
    m_toolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    m_toolBar->move(m_wanted.Left, m_wanted.Top);
    m_toolBar->adjustSize();
    m_toolBar->setVisible(m_wanted.Visible);
}

// Measures the bar as it is now. A floating bar reports its own position and keeps the default row
// 1; a docked one gets its row from comparing its edge with those of the other bars in the area.
CommandBar::Placement CommandBar::livePlacement() const {
    // Only a window on the screen has laid its bars out; one that is hidden may be on its way
    // out, its layout half gone.
    if (!m_window || !m_toolBar || !m_window->isVisible())
        return m_seen;
    const QMainWindow& window = *m_window;
    Placement placement;
    placement.Visible = !m_toolBar->isHidden();
    if (m_toolBar->isFloating()) {
        placement.Position = BarPosition::Floating;
        placement.Left = m_toolBar->x();
        placement.Top = m_toolBar->y();
        return placement;
    }
    const Qt::ToolBarArea area = window.toolBarArea(m_toolBar);
    placement.Position = positionOf(area);
    placement.Left = m_toolBar->geometry().left();
    placement.Top = m_toolBar->geometry().top();
    // Rows are numbered from the window's edge: the first row of the top area is the highest.
    const auto across = [&](const QToolBar* bar) {
        // Bars of one row share this coordinate. It is negated for the bottom and right areas,
        // where the outermost row has the largest value and must sort first.
        const int at = isHorizontal(area) ? bar->geometry().top() : bar->geometry().left();
        return area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea ? -at : at;
    };
    // A set, so that several bars in one row count once. In the top area, other bars at 0, 0 and
    // 26 and this one at 26 give the rows 0 and 26, hence row 2.
    std::set<int> rows;
    for (const QToolBar* other : otherBars(window, m_toolBar, area))
        rows.insert(across(other));
    const int own = across(m_toolBar);
    rows.insert(own);
    placement.RowIndex = static_cast<int>(std::distance(rows.begin(), rows.find(own))) + 1;
    return placement;
}

void CommandBar::remember() {
    m_seen = livePlacement();
}

// Only observes: the events go on to their receivers whatever is done here.
bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
    // Sent while the window is still on the screen: the last look before it goes.
    case QEvent::Close:
        remember();
        break;
    case QEvent::WindowActivate:
        // The bar is watched by the same filter, so the test leaves just the activation of the
        // main window.
        if (watched == m_window)
            m_bar.followPrintWhat();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillon::ui
