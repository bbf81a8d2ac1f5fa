/*
 * Joins a Qt main window, with a project tree and a code pane, to the form object that decides
 * what they show. The user's actions become calls on m_form, and the form fills the window through
 * the view methods. Changed files take a longer way: the watcher reports paths, m_settle gathers
 * them until they are quiet, settled() hands them to the form, and m_retry repeats reloads that
 * are still pending. m_selecting and m_closingByProgram mark changes made by the program, so that
 * they are not handled as the user's.
 */
#include "ui/CodeBrowserWindow.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "toolbars/basHelp.h"
#include "toolbars/frmAbout.h"
#include "ui/CodePane.h"
#include "ui/Pictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace quillon::ui {
namespace {

using toolbars::ProjectTreeNode;
using toolbars::TreeRef;

// The three parts of a TreeRef are stored on each item under these roles, so refOf() can rebuild
// the reference from the item alone.
constexpr int DocumentRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int ComponentRole = Qt::UserRole + 2;

QPointer<CodeBrowserWindow>& currentWindow() {
    static QPointer<CodeBrowserWindow> window;
    return window;
}

// A null item gives an empty reference; callers recognise it by its empty Document.
TreeRef refOf(const QTreeWidgetItem* item) {
    if (!item)
        return {};
    return {item->data(0, DocumentRole).toString().toStdString(),
            item->data(0, FolderRole).toString().toStdString(),
            item->data(0, ComponentRole).toString().toStdString()};
}

// The line breaks keep the parts apart: document "a" with folder "bc" and document "ab" with
// folder "c" give different keys.
QString keyOf(const TreeRef& ref) {
    return QString::fromStdString(ref.Document + '\n' + ref.Folder + '\n' + ref.Component);
}

const char* const DocumentFilter =
    "Office documents with macros (*.xls *.xla *.xlt *.xlsm *.xlam *.xltm *.xlsb *.doc *.dot "
    "*.docm *.dotm *.ppt *.pot *.pps *.ppa *.pptm *.potm *.ppsm *.ppam *.bin);;All files (*)";

} // namespace

CodeBrowserWindow::CodeBrowserWindow(toolbars::CodeBrowser& form)
    : m_form(form)
    , m_tree(new QTreeWidget)
    , m_pane(new CodePane)
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_status(new QLabel) {
    currentWindow() = this;
    setObjectName(QStringLiteral("CodeBrowser"));
    setAcceptDrops(true);
    setWindowIcon(applicationIcon());

    m_tree->setObjectName(QStringLiteral("ProjectTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setUniformRowHeights(true);
    // The tree refuses drops so that files dropped over it reach the window, which opens them.
    m_tree->setAcceptDrops(false);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_pane);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({280, 820});
    setCentralWidget(m_splitter);
    statusBar()->addWidget(m_status, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { treeSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (refOf(item).isComponent())
            m_pane->setFocus(Qt::OtherFocusReason);
    });
    m_pane->OnSelectionChanged = [this](const toolbars::CodeSelection& selection) {
        m_form.codeSelectionChanged(selection);
    };
    m_pane->OnActivated = [this] { m_form.codePaneActivated(); };

    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleTime);
    connect(&m_settle, &QTimer::timeout, this, [this] { settled(); });
    // Ticks once a second while reloads are pending. A tick during a running operation does
    // nothing and leaves the timer on, so the reload is tried again a second later; the timer
    // stops itself once the form has nothing pending.
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (host::runState().CurrentOperation != host::Operation::Idle)
            return;
        m_form.reloadPending();
        if (!m_form.hasPendingReloads())
            m_retry.stop();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { pathChanged(path); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { pathChanged(path); });

    // Creates m_recentMenu, which setRecentDocuments() uses without a check, so it has to run
    // before the form fills the list.
    buildMenus();
    resize(1100, 760);
}

CodeBrowserWindow::~CodeBrowserWindow() {
    // A window created later has put itself in this place; its entry must survive the end of an
    // older one.
    if (currentWindow() == this)
        currentWindow() = nullptr;
}

CodeBrowserWindow* CodeBrowserWindow::current() {
    return currentWindow();
}

void CodeBrowserWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open =
        file->addAction(openIcon(), tr("&Open..."), this, [this] { chooseDocuments(); });
    open->setShortcut(QKeySequence::Open);
    open->setStatusTip(tr("Open Office documents with macros, each as a project"));
    QAction* openFolder =
        file->addAction(openIcon(), tr("Open &Folder..."), this, [this] { chooseFolder(); });
    openFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    openFolder->setStatusTip(
        tr("Open a folder of modules exported from the VBA editor, or of Access text exports"));
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    QAction* close = file->addAction(closeProjectIcon(), tr("&Close Project"), this,
                                     [this] { m_form.closeSelectedProject(); });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setStatusTip(tr("Close the project selected in the tree"));
    file->addSeparator();
    // Calls the base class's close, not this class's own, which would set m_closingByProgram. The
    // flag stays false, so closeEvent() asks the form first and then ends the application.
    QAction* quit = file->addAction(tr("&Quit"), this, [this] { QMainWindow::close(); });
    quit->setShortcut(QKeySequence::Quit);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("Zoom &In"), QKeySequence::ZoomIn, this, [this] { m_pane->zoomIn(1); });
    view->addAction(tr("Zoom &Out"), QKeySequence::ZoomOut, this, [this] { m_pane->zoomOut(1); });
    // Zooming changes the pane's font, so setting the font from the options again undoes it.
    view->addAction(tr("&Normal Size"), QKeySequence(Qt::CTRL | Qt::Key_0), this,
                    [this] { m_pane->updateFonts(); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Quillon &Manual"), QKeySequence::HelpContents, this,
                    [] { toolbars::ShowHelp(); });
    help->addAction(tr("&About Quillon"), this, [] { host::ShowForm(toolbars::aboutWindow()); });

    QToolBar* standard = addToolBar(tr("Standard"));
    standard->setObjectName(QStringLiteral("Standard"));
    // The tool bar shares the menu's action objects, so that shortcut, status tip and enabled
    // state stay the same in both places.
    standard->addAction(open);
    standard->addAction(openFolder);
    standard->addAction(close);
}

// ---- FormView -----------------------------------------------------------------------------------

void CodeBrowserWindow::show(platform::Window*) {
    // restorePlacement() leaves this property behind; if it was never set it reads as false and
    // the window opens at its normal size.
    if (property("maximised").toBool())
        QMainWindow::showMaximized();
    else
        QMainWindow::show();
}

void CodeBrowserWindow::hide() {
    QMainWindow::hide();
}

void CodeBrowserWindow::close() {
    // Must be set before the close, because closeEvent() runs inside that call and reads it to
    // skip both the form's question and the quitting.
    m_closingByProgram = true;
    QMainWindow::close();
}

bool CodeBrowserWindow::raise() {
    // Raising changes only the stacking order; the activation asks for the keyboard focus as well.
    QMainWindow::raise();
    activateWindow();
    return true;
}

bool CodeBrowserWindow::isActive() const {
    return isActiveWindow();
}

// ---- CodeBrowserView ----------------------------------------------------------------------------

void CodeBrowserWindow::setTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CodeBrowserWindow::setIcon(const platform::Picture& icon) {
    // A picture that yields no pixmap leaves the present icon in place.
    const QPixmap picture = picturePixmap(icon);
    if (!picture.isNull())
        setWindowIcon(QIcon(picture));
}

// Rebuilds the whole tree. Clearing deletes the items, so the expanded places and the selected one
// are first noted as keys and references, then looked up among the new items. A selected place
// that no longer exists is simply not selected again.
void CodeBrowserWindow::setProjects(const std::vector<ProjectTreeNode>& projects) {
    QSet<QString> known;
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        known.insert(keyOf(refOf(*it)));
        if ((*it)->isExpanded())
            expanded.insert(keyOf(refOf(*it)));
    }
    const TreeRef selected = refOf(m_tree->currentItem());
    // Both clearing the tree and setting its current item emit currentItemChanged. Without the
    // flag, treeSelectionChanged() would report these to the form as choices of the user.
    m_selecting = true;
    m_tree->clear();
    QStyle* look = style();
    // The lambda receives itself as its first argument, since it cannot name itself while its type
    // is being deduced; the recursion over the children passes it on.
    const auto add = [&](auto& self, const ProjectTreeNode& node, QTreeWidgetItem* parent) -> void {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        QString text = QString::fromStdString(node.Text);
        switch (node.NodeKind) {
        case ProjectTreeNode::Kind::Project:
            item->setIcon(0, look->standardIcon(QStyle::SP_DriveHDIcon));
            if (node.Locked) {
                text += tr(" (locked for viewing)");
                item->setToolTip(0, tr("The project is locked for viewing: its code cannot be "
                                       "shown"));
                item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            }
            break;
        case ProjectTreeNode::Kind::Folder:
            item->setIcon(0, look->standardIcon(QStyle::SP_DirIcon));
            break;
        case ProjectTreeNode::Kind::Component:
            item->setIcon(0, look->standardIcon(QStyle::SP_FileIcon));
            break;
        }
        item->setText(0, text);
        item->setData(0, DocumentRole, QString::fromStdString(node.Ref.Document));
        item->setData(0, FolderRole, QString::fromStdString(node.Ref.Folder));
        item->setData(0, ComponentRole, QString::fromStdString(node.Ref.Component));
        for (const ProjectTreeNode& child : node.Children)
            self(self, child, item);
        // The second test looks up the key of the project, not of the node. A folder that appears
        // in a project already in the tree therefore starts closed, while the folders of a new
        // project start open.
        const QString key = keyOf(node.Ref);
        // What was open stays open; a project new to the tree opens with its folders.
        item->setExpanded(expanded.contains(key) ||
                          !known.contains(keyOf({node.Ref.Document, {}, {}})));
    };
    for (const ProjectTreeNode& project : projects)
        add(add, project, nullptr);
    if (QTreeWidgetItem* item = itemOf(selected))
        m_tree->setCurrentItem(item);
    m_selecting = false;
}

// Walks the tree from the top and gives the first item with an equal reference. The empty
// reference that refOf() makes for no item ends the search at once.
QTreeWidgetItem* CodeBrowserWindow::itemOf(const TreeRef& node) const {
    if (node.Document.empty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (refOf(*it) == node)
            return *it;
    return nullptr;
}

void CodeBrowserWindow::selectNode(const TreeRef& node) {
    m_selecting = true;
    QTreeWidgetItem* item = itemOf(node);
    // A null item is passed on purpose: it clears the current item when the tree has no such
    // place. Scrolling needs a real item, hence the test below.
    m_tree->setCurrentItem(item);
    if (item)
        m_tree->scrollToItem(item);
    m_selecting = false;
}

void CodeBrowserWindow::showCode(const toolbars::CodePaneContent& content) {
    m_pane->showContent(content);
}

void CodeBrowserWindow::setRecentDocuments(const std::vector<std::string>& paths) {
    m_recentMenu->clear();
    int number = 0;
    for (const std::string& path : paths) {
        const QString file = QString::fromStdString(path);
        // The first nine entries get a digit from 1 to 9 as their access key; number then stays at
        // 9 and later entries show the bare path. The number is filled in before the path, so a
        // "%1" inside a path is not taken for a place marker.
        const QString text = number < 9 ? QStringLiteral("&%1 %2").arg(++number).arg(file) : file;
        m_recentMenu->addAction(text, this, [this, file] { openPaths({file}); });
    }
    m_recentMenu->addSeparator();
    QAction* clear = m_recentMenu->addAction(tr("Clear Recent"), this,
                                             [this] { m_form.clearRecentDocuments(); });
    clear->setEnabled(!paths.empty());
}

void CodeBrowserWindow::setStatus(const std::string& text) {
    m_status->setText(QString::fromStdString(text));
}

void CodeBrowserWindow::watch(const std::vector<std::string>& paths) {
    // Each call replaces the whole set of watched paths. The test for an empty list avoids the
    // warning Qt prints when asked to remove nothing.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    for (const std::string& path : paths) {
        const QString name = QString::fromStdString(path);
        const QFileInfo info(name);
        if (!info.exists())
            continue;
        m_watcher.addPath(name);
        // The modules of a folder change without the folder itself changing; an Access folder
        // keeps them in its sub-folders (forms, reports, modules).
        if (!info.isDir())
            continue;
        // Goes two levels down and no further: for a folder F it watches F, F/forms and
        // F/forms/a.txt, but nothing in a folder below F/forms. A file created later shows up as a
        // change of its directory and is watched itself after the next call.
        for (const QFileInfo& entry :
             QDir(name).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            m_watcher.addPath(entry.absoluteFilePath());
            if (entry.isDir())
                for (const QFileInfo& module :
                     QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
                    m_watcher.addPath(module.absoluteFilePath());
        }
    }
}

void CodeBrowserWindow::restorePlacement(const toolbars::BrowserPlacement& placement) {
    // A width or height of zero or less counts as no stored placement, and the window keeps its
    // present size.
    if (placement.Width > 0 && placement.Height > 0) {
        QRect wanted(placement.Left, placement.Top, placement.Width, placement.Height);
        // A placement on a screen that is gone comes back onto the one there is.
        const QScreen* screen = QGuiApplication::screenAt(wanted.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            // The size is cut to the screen first, so that centring can bring the whole rectangle
            // inside. A stored 2000 by 900 at left 3000, on a single screen with 1920 by 1040
            // free, becomes 1920 by 900 at left 0 and top 70. A rectangle that is only partly
            // outside is centred too.
            wanted.setSize(wanted.size().boundedTo(room.size()));
            if (!room.contains(wanted))
                wanted.moveCenter(room.center());
        }
        setGeometry(wanted);
    }
    // Only noted here for show(), so the geometry set above remains the one to return to from the
    // maximised state.
    setProperty("maximised", placement.Maximised);
    // Uses width(), so the geometry has to be set before. With a window of 1100 and a tree of 280
    // the pane gets 820; with 400 and 300 it asks for 200 instead of 100, and the splitter scales
    // both to fit.
    if (placement.TreeWidth > 0)
        m_splitter->setSizes({placement.TreeWidth, std::max(200, width() - placement.TreeWidth)});
}

toolbars::BrowserPlacement CodeBrowserWindow::placement() const {
    // While maximised, the geometry from before is stored, so that the normal size is not lost. A
    // tree dragged shut gives a TreeWidth of 0, which restorePlacement() passes over.
    const QRect at = isMaximized() ? normalGeometry() : geometry();
    toolbars::BrowserPlacement placement;
    placement.Left = at.left();
    placement.Top = at.top();
    placement.Width = at.width();
    placement.Height = at.height();
    placement.Maximised = isMaximized();
    placement.TreeWidth = m_splitter->sizes().value(0);
    return placement;
}

void CodeBrowserWindow::optionsChanged() {
    m_pane->updateFonts();
}

void CodeBrowserWindow::openPaths(const QStringList& paths) {
    std::vector<std::string> list;
    for (const QString& path : paths)
        list.push_back(path.toStdString());
    m_form.open(list);
}

// ---- Events -------------------------------------------------------------------------------------

void CodeBrowserWindow::closeEvent(QCloseEvent* event) {
    // A true answer from the form keeps the window open. The form is not asked when the program
    // itself closes the window, and such a close does not end the application either.
    if (!m_closingByProgram && m_form.Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_closingByProgram)
        QCoreApplication::quit();
}

void CodeBrowserWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // all_of is true for an empty list, so a drag without any URL has to be ruled out separately.
    // One URL that is not a local file refuses the whole drag.
    if (!urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void CodeBrowserWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    event->acceptProposedAction();
    // Opening may show a message box; the drag ends first.
    QTimer::singleShot(0, this, [this, paths] { openPaths(paths); });
}

void CodeBrowserWindow::chooseDocuments() {
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Documents"), QString(),
                                                            QString::fromLatin1(DocumentFilter));
    if (!files.isEmpty())
        openPaths(files);
}

void CodeBrowserWindow::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open a Folder of Exported Modules or Access Text Exports"));
    if (!folder.isEmpty())
        openPaths({folder});
}

void CodeBrowserWindow::treeSelectionChanged() {
    if (m_selecting)
        return;
    const TreeRef ref = refOf(m_tree->currentItem());
    if (!ref.Document.empty())
        m_form.nodeSelected(ref);
}

void CodeBrowserWindow::pathChanged(const QString& path) {
    // A file saved by replacing it leaves the watcher; it watches the new one.
    if (QFileInfo::exists(path) && !m_watcher.files().contains(path) &&
        !m_watcher.directories().contains(path))
        m_watcher.addPath(path);
    // A path is queued once however often it changes, and also when the file is gone, so that the
    // form hears of that too.
    if (!m_changed.contains(path))
        m_changed.append(path);
    // Starting again resets the timer, which all paths share: changes at 0, 100 and 300 ms are
    // handed over together at 700 ms.
    m_settle.start();
}

void CodeBrowserWindow::settled() {
    std::vector<std::string> changed;
    for (const QString& path : std::as_const(m_changed))
        changed.push_back(path.toStdString());
    // Emptied before the form is called, so that paths changing while the form works begin a new
    // batch and are not wiped afterwards.
    m_changed.clear();
    m_form.documentsChanged(changed);
    // A retry timer already running is left alone; starting it again would put off its next tick.
    if (m_form.hasPendingReloads() && !m_retry.isActive())
        m_retry.start();
}

} // namespace quillon::ui
