/*
 * Builds the two progress windows and the views through which jobs drive them. A view takes plain
 * strings and bar states and passes them on to its widget; Cancel goes the other way, from the
 * button to the form's cmdAbort_Click(). After construction the view methods test m_widget first,
 * so once the widget is gone they do nothing or return false. Labels change at once, while bars go
 * through LazyBar and change when the event loop runs next.
 */
#include "ui/ProgressWindow.h"

#include "ui/Banner.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon::ui {
namespace {

using Label = jobs::frmProgress::Label;
using Bar = jobs::frmProgress::Bar;

constexpr int ProgressWidth = 400;
constexpr int IndexProgressWidth = 360;
// CustomizeWindowHint switches off the default title bar buttons, so only a title is asked for and
// Cancel is the way out.
constexpr Qt::WindowFlags ToolWindow =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// A long name must not widen the window: the label shows what fits.
QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Ignored makes the layout disregard the width the text would like; the label takes what its
    // cell gives it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // QLabel otherwise guesses the format, and a name holding something like a tag would be read
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A hidden bar keeps its room, so the window does not jump as levels come and go.
QProgressBar* progressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setMaximumHeight(bar->fontMetrics().height());
    QSizePolicy policy = bar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(policy);
    bar->hide();
    return bar;
}

// Centred on the owner's window, or on the screen without one.
void centreOnOwner(QWidget& window, const QWidget* owner) {
    // The owner may be a child widget, so the frame of its top-level window is used. With neither
    // a visible owner nor a screen the rectangle is invalid and the window stays where it is.
    const QRect frame = owner && owner->isVisible() ? owner->window()->frameGeometry()
                        : window.screen()           ? window.screen()->availableGeometry()
                                                    : QRect();
    if (frame.isValid())
        window.move(frame.center() - window.rect().center());
}

void showBar(QProgressBar& bar, const jobs::ProgressBarState& state) {
    // The range goes first, because setValue() ignores a value outside the current range. A
    // maximum below the minimum counts as the minimum, and the value is clamped: 8 in a range of 0
    // to 5 shows as 5.
    bar.setRange(state.Minimum, std::max(state.Minimum, state.Maximum));
    bar.setValue(std::clamp(state.Value, bar.minimum(), bar.maximum()));
    bar.setVisible(state.Visible);
}

} // namespace

// Keeps only the latest state and queues at most one update. Values 1, 2 and 3 set before the
// event loop runs show as a single change to 3.
void LazyBar::set(const jobs::ProgressBarState& state) {
    m_state = state;
    if (m_queued || !m_bar)
        return;
    m_queued = true;
    // The bar is the timer's context, so the update is dropped if the bar is deleted first. The
    // lambda holds this LazyBar's address, so the object must not be moved or copied over while an
    // update is queued; the windows assign theirs in their constructors, before any set().
    QTimer::singleShot(0, m_bar, [this] {
        // Cleared before the bar changes, so a set() that arrives during the repaint queues
        // another update instead of being lost.
        m_queued = false;
        showBar(*m_bar, m_state);
    });
}

// ---- frmProgress ------------------------------------------------------------------------------

ProgressWindow::ProgressWindow(jobs::frmProgress& form)
    : m_form(&form) {
    setObjectName(QStringLiteral("frmProgress"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // A child widget does not fill its background by default; as a panel the owner would show
    // through.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 8);
    column->addWidget(new Banner(this));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 6, 10, 0);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(2);
    // The order must match the values of Label, since valueLabel() uses the enum as an index into
    // m_values. The bars depend on Bar in the same way.
    const QString names[] = {QStringLiteral("Project"), QStringLiteral("Component"),
                             QStringLiteral("Member"), QStringLiteral("Page")};
    for (int i = 0; i < 4; ++i) {
        // Each caption and value take an even row and the bar the odd row below: Component (1) is
        // in row 2 with its bar in row 3. Page, in row 6, has no bar.
        grid->addWidget(new QLabel(names[i], this), 2 * i, 0);
        // The ui:: is needed because the member function valueLabel() hides the free one.
        m_values[static_cast<std::size_t>(i)] = ui::valueLabel(this);
        grid->addWidget(m_values[static_cast<std::size_t>(i)], 2 * i, 1);
        if (i < 3) {
            m_bars[static_cast<std::size_t>(i)] = LazyBar(progressBar(this));
            grid->addWidget(m_bars[static_cast<std::size_t>(i)].bar(), 2 * i + 1, 1);
        }
    }
    column->addLayout(grid);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdAbort"));
    // detach() clears m_form, after which a click does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_form)
            m_form->cmdAbort_Click();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->setContentsMargins(10, 4, 10, 0);
    column->addLayout(buttons);
    setFixedWidth(ProgressWidth);
    adjustSize();
}

QLabel* ProgressWindow::valueLabel(Label label) const {
    return m_values.at(static_cast<std::size_t>(label));
}

QProgressBar* ProgressWindow::bar(Bar which) const {
    return m_bars.at(static_cast<std::size_t>(which)).bar();
}

void ProgressWindow::setBar(Bar which, const jobs::ProgressBarState& state) {
    m_bars.at(static_cast<std::size_t>(which)).set(state);
}

// Chooses between panel and window anew at each call, as the owner may have appeared or gone since
// the last one. Changing the parent hides a widget, so setParent() is called only when needed and
// show() comes after it.
void ProgressWindow::showWith(QWidget* owner) {
    if (owner && owner->isVisible()) {
        if (parentWidget() != owner || isWindow())
            setParent(owner, Qt::Widget);
        // The area last given to centreOver() is used again, even if it came while the window was
        // hidden or was no panel.
        centreOver(m_area);
    } else {
        if (parentWidget() || !isWindow())
            setParent(nullptr, ToolWindow);
        centreOnOwner(*this, nullptr);
    }
    show();
    raise();
}

// Remembers the area in every case but moves only a panel.
void ProgressWindow::centreOver(const jobs::TwipsRect& area) {
    m_area = area;
    if (!isPanel())
        return;
    // An empty area means the whole owner. The rectangle is in the owner's coordinates, because
    // move() on a child is relative to its parent.
    const QRect over = area.isEmpty() ? parentWidget()->rect() : toPixels(area, *this);
    move(over.center() - rect().center());
}

ProgressView::ProgressView(jobs::frmProgress& form)
    : m_widget(new ProgressWindow(form)) {
    setFormWidget(&form, m_widget.get());
}

void ProgressView::show(platform::Window* owner) {
    if (m_widget)
        m_widget->showWith(formWidget(owner));
}

// Out of its owner while hidden: the owner may close and take it along.
void ProgressView::hide() {
    if (!m_widget)
        return;
    m_widget->hide();
    if (m_widget->isPanel())
        m_widget->setParent(nullptr, ToolWindow);
}

// Returns whether there was a widget to raise. A panel is not activated, as activateWindow() would
// act on the owner's whole window.
bool ProgressView::raise() {
    if (!m_widget)
        return false;
    m_widget->raise();
    if (m_widget->isWindow())
        m_widget->activateWindow();
    return true;
}

// A panel has no activation of its own, so it counts as active while the window around it is.
bool ProgressView::isActive() const {
    return m_widget && m_widget->isVisible() && m_widget->window()->isActiveWindow();
}

void ProgressView::setLabel(Label label, const std::string& text) {
    if (m_widget)
        m_widget->valueLabel(label)->setText(qText(text));
}

void ProgressView::setBar(Bar bar, const jobs::ProgressBarState& state) {
    if (m_widget)
        m_widget->setBar(bar, state);
}

// A panel cannot be minimised by itself and gives false.
bool ProgressView::isMinimised() const {
    return m_widget && m_widget->isWindow() && m_widget->isMinimized();
}

void ProgressView::setCaption(const std::string& caption) {
    if (m_widget)
        m_widget->setWindowTitle(qText(caption));
}

void ProgressView::centreOver(const jobs::TwipsRect& area) {
    if (m_widget)
        m_widget->centreOver(area);
}

// ---- frmIndexProgress --------------------------------------------------------------------------

IndexProgressWindow::IndexProgressWindow(jobs::frmIndexProgress& form)
    : QFrame(nullptr, ToolWindow)
    , m_form(&form) {
    setObjectName(QStringLiteral("frmIndexProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(new Banner(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    body->addWidget(m_message);
    m_word = ui::valueLabel(this);
    m_word->setObjectName(QStringLiteral("lblIndexWord"));
    m_word->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Leaves room for a line of text while no word is shown.
    m_word->setMinimumHeight(m_word->fontMetrics().height() + 6);
    body->addWidget(m_word);
    m_bar = LazyBar(progressBar(this));
    m_bar.bar()->setObjectName(QStringLiteral("pbrIndex"));
    body->addWidget(m_bar.bar());
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdAbort"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_form)
            m_form->cmdAbort_Click();
    });
    body->addWidget(m_cancel, 0, Qt::AlignRight);
    column->addLayout(body);
    setFixedWidth(IndexProgressWidth);
    adjustSize();
}

// Unlike ProgressWindow this stays a window even with an owner: the ToolWindow flags are passed
// again because setParent() without them would turn it into a child inside the owner.
void IndexProgressWindow::showWith(QWidget* owner) {
    if (parentWidget() != owner)
        setParent(owner, ToolWindow);
    centreOnOwner(*this, owner);
    show();
    raise();
}

IndexProgressView::IndexProgressView(jobs::frmIndexProgress& form)
    : m_widget(new IndexProgressWindow(form)) {
    setFormWidget(&form, m_widget.get());
}

void IndexProgressView::show(platform::Window* owner) {
    if (m_widget)
        m_widget->showWith(formWidget(owner));
}

// Leaves the owner once hidden, since a Qt parent deletes its children and this widget is to be
// shown again.
void IndexProgressView::hide() {
    if (!m_widget)
        return;
    m_widget->hide();
    if (m_widget->parentWidget())
        m_widget->setParent(nullptr, ToolWindow);
}

bool IndexProgressView::raise() {
    if (!m_widget)
        return false;
    m_widget->raise();
    m_widget->activateWindow();
    return true;
}

bool IndexProgressView::isActive() const {
    return m_widget && m_widget->isActiveWindow();
}

void IndexProgressView::setMessage(const std::string& text) {
    if (m_widget)
        m_widget->messageLabel()->setText(qText(text));
}

void IndexProgressView::setIndexWord(const std::string& text) {
    if (m_widget)
        m_widget->indexWordLabel()->setText(qText(text));
}

void IndexProgressView::setBar(const jobs::ProgressBarState& state) {
    if (m_widget)
        m_widget->setBar(state);
}

void IndexProgressView::setCaption(const std::string& caption) {
    if (m_widget)
        m_widget->setWindowTitle(qText(caption));
}

} // namespace quillon::ui
