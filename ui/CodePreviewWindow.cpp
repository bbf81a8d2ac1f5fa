/*
 * Builds the preview window out of Qt widgets and carries calls both ways between it and the
 * jobs::CodePreview logic. Clicks, shortcuts and window events go from the widget straight into
 * the form's handlers, while the form's side reaches the widget through CodePreviewView. Either
 * end can be absent: the widget tests m_form, which detach() clears, before it calls a handler,
 * and the view's methods test m_widget. The form measures in twips and Qt in pixels, so sizes and
 * positions are converted at this border.
 */
#include "ui/CodePreviewWindow.h"

#include "ui/SurfacePreview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace quillon::ui {
namespace {

// The panel's own height; its controls may ask for more.
constexpr double PanelTwips = 360;
constexpr int PanelMargin = 4;
constexpr int DefaultWidth = 900;
constexpr int DefaultHeight = 700;

// Icon is a name in the desktop's icon theme; Fallback is the style's own picture, used when the
// theme has no icon of that name.
struct PageButton {
    const char* Icon;
    QStyle::StandardPixmap Fallback;
    const char* Tip;
};

// The position in this table is the number cmdPage_Click() receives and the slot in m_pages, so
// the order must stay as it is. m_pages has four slots; a longer table needs a larger array there.
constexpr std::array<PageButton, 4> PageButtons = {{
    {"go-first", QStyle::SP_MediaSkipBackward, "First page"},
    {"go-previous", QStyle::SP_MediaSeekBackward, "Previous page"},
    {"go-next", QStyle::SP_MediaSeekForward, "Next page"},
    {"go-last", QStyle::SP_MediaSkipForward, "Last page"},
}};

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// ---- The widget --------------------------------------------------------------------------------

CodePreviewWindow::CodePreviewWindow(jobs::CodePreview& form)
    : m_form(&form) {
    const std::string_view name = form.window().windowName();
    setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_preview = new SurfacePreview(form.VSPrinter(), this);
    m_preview->setObjectName(QStringLiteral("VSPrinter"));
    m_toolbar = makeToolbar();
    // Has to follow makeToolbar(), which creates m_zoomMode.
    setTabOrder(m_preview, m_zoomMode);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_form)
            m_form->cmdClose_Click();
    });
    // The shortcut does not go through the button, so it asks for the button's state itself;
    // setPrintEnabled(false) thereby stops both ways to print.
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, [this] {
        if (m_form && m_print->isEnabled())
            m_form->cmdPrint_Click();
    });
    // Qt holds back the resize event of a hidden widget until it is shown, so Form_Resize() is not
    // called from within this constructor.
    resize(DefaultWidth, DefaultHeight);
}

CodePreviewWindow::~CodePreviewWindow() = default;

// The handlers capture this widget and not the form, so clearing this one pointer silences all of
// them.
void CodePreviewWindow::detach() {
    m_form = nullptr;
}

// Creates the controls from left to right and stores them in the members the setters use later.
// The stretch between Print and Close takes the spare width, which keeps Close against the right
// margin that placeControls() sets.
QWidget* CodePreviewWindow::makeToolbar() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picToolbar"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(PanelMargin, 2, PanelMargin, 2);

    m_zoomMode = new QComboBox(panel);
    m_zoomMode->setObjectName(QStringLiteral("cmbZoomMode"));
    m_zoomMode->setToolTip(QStringLiteral("Zoom mode"));
    m_zoomMode->setAccessibleName(QStringLiteral("Zoom mode"));
    m_zoom = new QComboBox(panel);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom"));
    m_zoom->setAccessibleName(QStringLiteral("Zoom"));
    m_zoom->setMaxVisibleItems(16);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // setList() cannot set off the click handlers.
    connect(m_zoomMode, &QComboBox::activated, this, [this](int index) {
        if (!m_form)
            return;
        // The handler is given no index, so the choice must be in the form's own list before it
        // runs.
        m_form->cmbZoomMode.setCurrentIndex(index);
        m_form->cmbZoomMode_Click();
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        if (!m_form)
            return;
        m_form->cmbZoom.setCurrentIndex(index);
        m_form->cmbZoom_Click();
    });
    row->addWidget(m_zoomMode);
    row->addWidget(m_zoom);
    row->addSpacing(8);

    for (std::size_t i = 0; i < PageButtons.size(); ++i) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("cmdPage%1").arg(i));
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(PageButtons[i].Icon),
                                         style()->standardIcon(PageButtons[i].Fallback)));
        button->setToolTip(QString::fromLatin1(PageButtons[i].Tip));
        button->setAccessibleName(QString::fromLatin1(PageButtons[i].Tip));
        button->setAutoRaise(true);
        // Reached with Tab but not focused by a click, so paging with the mouse leaves the
        // keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (m_form)
                m_form->cmdPage_Click(static_cast<int>(i));
        });
        m_pages[i] = button;
        row->addWidget(button);
    }

    m_pageLabel = new QLabel(panel);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // Room for five-digit page numbers, so that the controls beside the label do not shift as the
    // numbers grow.
    m_pageLabel->setMinimumWidth(
        m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("00000 of 00000")) +
        2 * PanelMargin);
    row->addWidget(m_pageLabel);

    m_print = new QToolButton(panel);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setText(QStringLiteral("Print"));
    m_print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    m_print->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_print->setToolTip(QStringLiteral("Print pages of this document (Ctrl+P)"));
    m_print->setAutoRaise(true);
    m_print->setFocusPolicy(Qt::TabFocus);
    connect(m_print, &QToolButton::clicked, this, [this] {
        if (m_form)
            m_form->cmdPrint_Click();
    });
    row->addWidget(m_print);
    row->addStretch();

    m_close = new QPushButton(qText(jobs::CodePreview::CloseCaptionIdle), panel);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_form)
            m_form->cmdClose_Click();
    });
    row->addWidget(m_close);
    return panel;
}

void CodePreviewWindow::setCloseCaption(const std::string& caption) {
    m_close->setText(qText(caption));
}

void CodePreviewWindow::setPrintEnabled(bool enabled) {
    m_print->setEnabled(enabled);
}

// The viewport is set as well as the window, because a cursor of its own would hide the one it
// inherits. unsetCursor() goes back to inheriting.
void CodePreviewWindow::setBusyPointer(bool busy) {
    for (QWidget* widget : {static_cast<QWidget*>(this), m_preview->viewport()}) {
        if (busy)
            widget->setCursor(Qt::BusyCursor);
        else
            widget->unsetCursor();
    }
}

// A new label is also the moment at which the preview takes up new pages, so a caller that changes
// the label sets off both.
void CodePreviewWindow::setPageLabel(const std::string& text) {
    m_pageLabel->setText(qText(text));
    m_preview->takeNewPages();
}

// Makes a combo box match the form's list: items, choice and enabled state. The items are rebuilt
// only when their count or one of their texts differs, so a mere change of choice leaves them in
// place.
void CodePreviewWindow::setList(jobs::CodePreviewWindowView::List which,
                                const jobs::DropDownList& list) {
    QComboBox* box = which == jobs::CodePreviewWindowView::List::ZoomMode ? m_zoomMode : m_zoom;
    // clear(), addItem() and setCurrentIndex() would otherwise announce index changes that no user
    // made.
    const QSignalBlocker quiet(box);
    bool same = box->count() == list.count();
    for (int i = 0; same && i < list.count(); ++i)
        same = box->itemText(i) == qText(list.itemText(i));
    if (!same) {
        box->clear();
        for (const std::string& item : list.items())
            box->addItem(qText(item));
    }
    box->setCurrentIndex(list.currentIndex());
    box->setEnabled(list.isEnabled());
}

void CodePreviewWindow::refreshSurface() {
    m_preview->refresh();
}

// The larger of the panel's fixed height and what its controls ask for. 360 twips are a quarter of
// an inch, 24 pixels at 96 dots per inch, so tall fonts or icons make the panel grow.
double CodePreviewWindow::toolbarHeight() const {
    return std::max(PanelTwips, toTwips(m_toolbar->sizeHint().height(), *this));
}

// Puts the preview where the form wants it and the panel along the bottom edge over the full
// width. closeRight is the wanted right edge of the Close button, measured from the window's left.
void CodePreviewWindow::placeControls(const jobs::TwipsRect& surface, double closeRight) {
    m_preview->setGeometry(toPixels(surface, *this));
    const int panel = toPixels(toolbarHeight(), *this);
    m_toolbar->setGeometry(0, height() - panel, width(), panel);
    // With a window 900 pixels wide and closeRight at 880 pixels the margin is 20; an edge beyond
    // the window gives 0 and not a negative margin.
    const int right = std::max(0, width() - toPixels(closeRight, *this));
    QMargins margins = m_toolbar->layout()->contentsMargins();
    margins.setRight(right);
    m_toolbar->layout()->setContentsMargins(margins);
}

// A true result from Form_QueryUnload() is a veto and keeps the window open. Otherwise the close
// is accepted and the form's window unloaded; m_form is tested again in case it was cleared during
// the query.
void CodePreviewWindow::closeEvent(QCloseEvent* event) {
    if (m_form && m_form->Form_QueryUnload(true)) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_form)
        m_form->window().unload();
}

// The window has no layout of its own, so the form is told the new size in twips; preview and
// panel get their places through placeControls().
void CodePreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_form)
        m_form->Form_Resize(toTwips(width(), *this), toTwips(height(), *this));
}

// Qt reports gaining and losing activation with the same event, so isActiveWindow() picks out the
// gain.
void CodePreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_form)
        m_form->Form_Activate();
}

// ---- The view ----------------------------------------------------------------------------------

CodePreviewView::CodePreviewView(jobs::CodePreview& form)
    : m_form(&form.window())
    , m_widget(new CodePreviewWindow(form)) {
    setFormWidget(m_form, m_widget.get());
}

// The body runs before the members are destroyed, so the link to the form's window is undone while
// m_widget still exists.
CodePreviewView::~CodePreviewView() {
    setFormWidget(m_form, nullptr);
}

void CodePreviewView::show(platform::Window*) {
    if (m_widget)
        m_widget->show();
}

void CodePreviewView::hide() {
    if (m_widget)
        m_widget->hide();
}

// Returns false when there is no widget to bring forward. A minimized window is restored first,
// since raising alone would leave it minimized.
bool CodePreviewView::raise() {
    if (!m_widget)
        return false;
    if (m_widget->isMinimized())
        m_widget->showNormal();
    m_widget->raise();
    m_widget->activateWindow();
    return true;
}

bool CodePreviewView::isActive() const {
    return m_widget && m_widget->isActiveWindow();
}

void CodePreviewView::setCaption(const std::string& caption) {
    if (m_widget)
        m_widget->setWindowTitle(qText(caption));
}

void CodePreviewView::setCloseCaption(const std::string& caption) {
    if (m_widget)
        m_widget->setCloseCaption(caption);
}

void CodePreviewView::setPrintEnabled(bool enabled) {
    if (m_widget)
        m_widget->setPrintEnabled(enabled);
}

// The widget knows two states only: every pointer other than Default shows as the busy cursor.
void CodePreviewView::setMousePointer(platform::MousePointer pointer) {
    if (m_widget)
        m_widget->setBusyPointer(pointer != platform::MousePointer::Default);
}

void CodePreviewView::setPageLabel(const std::string& text) {
    if (m_widget)
        m_widget->setPageLabel(text);
}

void CodePreviewView::setSurfaceVisible(bool visible) {
    if (m_widget)
        m_widget->surfacePreview()->setVisible(visible);
}

void CodePreviewView::setList(List which, const jobs::DropDownList& list) {
    if (m_widget)
        m_widget->setList(which, list);
}

void CodePreviewView::refreshSurface() {
    if (m_widget)
        m_widget->refreshSurface();
}

// An empty rectangle means that there is no widget or no screen to measure.
jobs::TwipsRect CodePreviewView::screenArea() const {
    if (!m_widget || !m_widget->screen())
        return {};
    return toTwips(m_widget->screen()->availableGeometry(), *m_widget.get());
}

void CodePreviewView::placeWindow(const jobs::TwipsRect& frame) {
    if (!m_widget)
        return;
    const QRect pixels = toPixels(frame, *m_widget.get());
    m_widget->move(pixels.topLeft());
    m_widget->resize(pixels.size());
}

// Without a widget there are no controls to ask, so the panel's fixed height is the answer.
double CodePreviewView::toolbarHeight() const {
    return m_widget ? m_widget->toolbarHeight() : PanelTwips;
}

void CodePreviewView::placeControls(const jobs::TwipsRect& surface, double closeRight) {
    if (m_widget)
        m_widget->placeControls(surface, closeRight);
}

} // namespace quillon::ui
