#pragma once

#include "toolbars/CodeBrowser.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillon::ui {

class CodePane;

// The code browser's window: menus (File, View, Help), the "Standard" tool bar, the project tree
// beside the code pane, and a status line. Documents dropped on it open; documents it opened
// are watched and read again when they change on disk. The command bar joins it as a tool bar.
class CodeBrowserWindow final : public QMainWindow, public toolbars::CodeBrowserView {
public:
    // Milliseconds a changed document must stay quiet before it is read again.
    static constexpr int SettleTime = 400;

    explicit CodeBrowserWindow(toolbars::CodeBrowser& form);
    ~CodeBrowserWindow() override;

    // The browser window open now, for the command bar to join; null when none is.
    static CodeBrowserWindow* current();
    // The browser this window shows.
    toolbars::CodeBrowser& form() { return m_form; }

    // FormView.
    void show(platform::Window* owner) override;
    void hide() override;
    void close() override;
    bool raise() override;
    bool isActive() const override;

    // CodeBrowserView.
    void setTitle(const std::string& title) override;
    void setIcon(const platform::Picture& icon) override;
    void setProjects(const std::vector<toolbars::ProjectTreeNode>& projects) override;
    void selectNode(const toolbars::TreeRef& node) override;
    void showCode(const toolbars::CodePaneContent& content) override;
    void setRecentDocuments(const std::vector<std::string>& paths) override;
    void setStatus(const std::string& text) override;
    void watch(const std::vector<std::string>& paths) override;
    void restorePlacement(const toolbars::BrowserPlacement& placement) override;
    toolbars::BrowserPlacement placement() const override;
    void optionsChanged() override;

    QTreeWidget* projectTree() const { return m_tree; }
    CodePane* codePane() const { return m_pane; }
    QMenu* recentMenu() const { return m_recentMenu; }
    // The tree's item of a place; null when it has none.
    QTreeWidgetItem* itemOf(const toolbars::TreeRef& node) const;

    // File > Open and Open Folder, without their dialogs.
    void openPaths(const QStringList& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void chooseDocuments();
    void chooseFolder();
    void treeSelectionChanged();
    void pathChanged(const QString& path);
    void settled();

    toolbars::CodeBrowser& m_form;
    QTreeWidget* m_tree;
    CodePane* m_pane;
    QSplitter* m_splitter;
    QLabel* m_status;
    QMenu* m_recentMenu = nullptr;
    QFileSystemWatcher m_watcher;
    // Paths that changed, waiting to settle; and the timer that retries reloads held back by a
    // running job.
    QStringList m_changed;
    QTimer m_settle;
    QTimer m_retry;
    bool m_selecting = false;
    bool m_closingByProgram = false;
};

} // namespace quillon::ui
