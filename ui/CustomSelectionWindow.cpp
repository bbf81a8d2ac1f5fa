/*
 * Shows a custom selection form as a tool window: a tree between two rows of buttons, with a
 * print-what list in the upper one. User actions go to the form's handlers, and the form's side
 * sets caption, list and loading state through the view methods. The tree's content comes from a
 * SelectionTreeModel over the form's own nodes, which asks the view to expand or select through
 * two callbacks. Closing by the user is turned into a delayed unload of the form's window, because
 * that destroys this widget.
 */
#include "ui/CustomSelectionWindow.h"

#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillon::ui {
namespace {

// Sizes at design in twips; 15 twips a pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;
// In pixels these are 229 by 281 and, for the Access form, 309 by 302.
constexpr QSize VbeDesignSize(3435 / TwipsPerPixel, 4215 / TwipsPerPixel);
constexpr QSize AccessDesignSize(4635 / TwipsPerPixel, 4530 / TwipsPerPixel);
// 30 twips between the controls of a tool bar.
constexpr int ToolSpacing = 2;

// The layout is a QHBoxLayout in each case, which the constructor relies on when it casts
// top->layout() and bottom->layout() to add a stretch.
QWidget* toolBar(QWidget* parent, const char* name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(ToolSpacing, ToolSpacing, ToolSpacing, ToolSpacing);
    layout->setSpacing(ToolSpacing);
    return bar;
}

} // namespace

// Builds the widgets first and connects them afterwards, since the connections find the buttons by
// object name. The names given to addButton() and those used further down must therefore stay the
// same.
CustomSelectionWindow::CustomSelectionWindow(platform::Window& window,
                                             selection::CustomSelectionForm& form)
    : m_window(window)
    , m_form(form) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(QString::fromUtf8(window.windowName().data(),
                                    static_cast<qsizetype>(window.windowName().size())));
    // One class serves both forms; the window's name decides the size, and a name other than the
    // Access one gets the VBE size.
    resize(window.windowName() == "frmAccessCustomSelection" ? AccessDesignSize : VbeDesignSize);

    QWidget* top = toolBar(this, "tbTopToolbar");
    addButton(top, "cmdOptions", "Options", "preferences-system",
              QStyle::SP_FileDialogDetailedView);
    m_printWhat = new QComboBox(top);
    m_printWhat->setObjectName(QStringLiteral("cboPrintWhat"));
    m_printWhat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->layout()->addWidget(m_printWhat);
    addButton(top, "cmdPreview", "Preview", "document-print-preview",
              QStyle::SP_FileDialogContentsView);
    addButton(top, "cmdPrint", "Print", "document-print", QStyle::SP_DialogApplyButton);
    addButton(top, "cmdExport", "Export", "document-save-as", QStyle::SP_DialogSaveButton);
    static_cast<QHBoxLayout*>(top->layout())->addStretch();

    m_model = new SelectionTreeModel(form.trwCustomSelection(), this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("trwCustomSelection"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Lets Qt measure one row and take its height for the rest, which spares work in large trees
    // but requires rows of equal height.
    m_tree->setUniformRowHeights(true);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->header()->setStretchLastSection(true);
    // Mouse events arrive at the viewport and key events at the tree itself, so eventFilter() has
    // to watch both.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);

    QWidget* bottom = toolBar(this, "tbBottomToolbar");
    m_loadingSensitive = {
        addButton(bottom, "cmdRefresh", "Refresh Treeview", "view-refresh",
                  QStyle::SP_BrowserReload),
        addButton(bottom, "cmdSave", "Save Selection", "document-save",
                  QStyle::SP_DialogSaveButton),
        addButton(bottom, "cmdOpen", "Restore Selection", "document-open",
                  QStyle::SP_DialogOpenButton),
    };
    static_cast<QHBoxLayout*>(bottom->layout())->addStretch();
    // These two sit in the upper bar and were created earlier, so they are looked up by name.
    // Options and Export are not in the list and stay enabled while the tree loads.
    for (const char* name : {"cmdPreview", "cmdPrint"})
        m_loadingSensitive.push_back(findChild<QToolButton*>(QString::fromLatin1(name)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_tree, 1);
    layout->addWidget(bottom);

    // The callbacks use m_tree, so they are set once it exists.
    m_model->OnExpand = [this](const QModelIndex& index) { m_tree->expand(index); };
    m_model->OnSelect = [this](const QModelIndex& index) { m_tree->setCurrentIndex(index); };
    // Qt emits this for expansions made through OnExpand as well as for those by the user, so the
    // form's handler hears of both.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (selection::TreeNode* node = SelectionTreeModel::nodeOf(index))
            m_form.trwCustomSelection_Expand(*node);
    });
    connect(m_tree, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { clickNode(index); });
    connect(m_printWhat, &QComboBox::activated, this,
            [this](int index) { m_form.cboPrintWhat_Click(index); });
    // Ties the button of the given name to a handler of the form, kept as a member pointer and
    // called on m_form at each click.
    const auto on = [this](const char* name, void (selection::CustomSelectionForm::*handler)()) {
        connect(findChild<QToolButton*>(QString::fromLatin1(name)), &QToolButton::clicked, this,
                [this, handler] { (m_form.*handler)(); });
    };
    on("cmdOptions", &selection::CustomSelectionForm::cmdOptions_Click);
    on("cmdPreview", &selection::CustomSelectionForm::cmdPreview_Click);
    on("cmdPrint", &selection::CustomSelectionForm::cmdPrint_Click);
    on("cmdExport", &selection::CustomSelectionForm::cmdExport_Click);
    on("cmdRefresh", &selection::CustomSelectionForm::cmdRefresh_Click);
    on("cmdSave", &selection::CustomSelectionForm::cmdSave_Click);
    on("cmdOpen", &selection::CustomSelectionForm::cmdOpen_Click);
}

// Tree and viewport are deleted later, by the QWidget destructor; without the filters their last
// events no longer come to this object.
CustomSelectionWindow::~CustomSelectionWindow() {
    m_tree->viewport()->removeEventFilter(this);
    m_tree->removeEventFilter(this);
}

void CustomSelectionWindow::install() {
    selection::frmVBECustomSelection::useView<CustomSelectionWindow>();
    selection::frmAccessCustomSelection::useView<CustomSelectionWindow>();
}

// The tip doubles as the button's text. fallback is a QStyle::StandardPixmap passed as an int,
// used when the icon theme lacks the named icon.
QToolButton* CustomSelectionWindow::addButton(QWidget* bar, const char* name, const char* tip,
                                              const char* theme, int fallback) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    button->setText(QString::fromLatin1(tip));
    button->setIcon(
        QIcon::fromTheme(QString::fromLatin1(theme),
                         style()->standardIcon(static_cast<QStyle::StandardPixmap>(fallback))));
    button->setAutoRaise(true);
    bar->layout()->addWidget(button);
    return button;
}

// Shared by the mouse and the space bar. An index without a node is ignored.
void CustomSelectionWindow::clickNode(const QModelIndex& index) {
    if (selection::TreeNode* node = SelectionTreeModel::nodeOf(index))
        m_form.trwCustomSelection_NodeClick(*node);
}

// The mouse release is passed on, so the tree still selects the node and emits clicked. The filter
// sees the release first, so trwCustomSelection_Click() runs ahead of the node's handler.
bool CustomSelectionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Any click in the tree, on a node or not, chooses "Custom Selection".
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_form.trwCustomSelection_Click();
    // The space bar stands in for a click on the current node: it calls both handlers and returns
    // true, which keeps the tree from acting on the key too.
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        m_tree->currentIndex().isValid()) {
        clickNode(m_tree->currentIndex());
        m_form.trwCustomSelection_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomSelectionWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

// Replaces the whole list. Each entry's code is stored as item data, while cboPrintWhat_Click() is
// given the position and not the code. Filling the list does not call it, as activated answers to
// the user alone.
void CustomSelectionWindow::setPrintWhatList(
    const std::vector<selection::PrintWhatEntry>& entries) {
    m_printWhat->clear();
    for (const selection::PrintWhatEntry& entry : entries)
        m_printWhat->addItem(QString::fromStdString(entry.Text), entry.Code);
}

void CustomSelectionWindow::setPrintWhatIndex(int index) {
    m_printWhat->setCurrentIndex(index);
}

// Locks the tree and the buttons that must wait for it while nodes are being loaded, and frees
// them with false.
void CustomSelectionWindow::setLoading(bool loading) {
    m_tree->setEnabled(!loading);
    for (QToolButton* button : m_loadingSensitive)
        button->setEnabled(!loading);
}

void CustomSelectionWindow::show(platform::Window*) {
    QWidget::show();
}

// The class name is needed: a plain hide() would call this method again without end.
void CustomSelectionWindow::hide() {
    QWidget::hide();
}

// Sets m_closing before hiding, so that a close event arriving later takes the ordinary Qt path
// and does not ask for another unload.
void CustomSelectionWindow::close() {
    m_closing = true;
    QWidget::hide();
}

bool CustomSelectionWindow::raise() {
    QWidget::raise();
    activateWindow();
    return true;
}

bool CustomSelectionWindow::isActive() const {
    return isActiveWindow();
}

void CustomSelectionWindow::closeEvent(QCloseEvent* event) {
    // The window's unload destroys this widget, so it runs once the event is over; a window
    // whose tree is loading stays.
    if (m_closing)
        return QWidget::closeEvent(event);
    // Ignoring the event keeps Qt from closing the window by itself; it is hidden at once and
    // unloaded afterwards.
    event->ignore();
    if (m_form.isLoading())
        return;
    QWidget::hide();
    platform::Window* window = &m_window;
    // Queued to the application object, so the unload runs from the event loop and not inside this
    // widget's own event. The QPointer turns null if the widget has been destroyed in the
    // meantime, and the window pointer is then left untouched.
    QMetaObject::invokeMethod(
        qApp,
        [view = QPointer<CustomSelectionWindow>(this), window] {
            if (view)
                window->unload();
        },
        Qt::QueuedConnection);
}

} // namespace quillon::ui
