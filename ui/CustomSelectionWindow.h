#pragma once

#include "platform/Window.h"
#include "selection/CustomSelectionForm.h"
#include "ui/SelectionTreeModel.h"

#include <QWidget>

class QComboBox;
class QToolButton;
class QTreeView;

namespace quillon::ui {

// The custom selection window: a small tool window with the top tool bar (Options, the
// print-what list, Preview, Print, Export), the selection tree with the picture of each node's
// mark, and the bottom tool bar (Refresh, Save Selection, Restore Selection). A click on a node
// or Space on the current one ticks it; expanding a component loads its members. While the tree
// loads, the tree and the commands that would change it are disabled. Its controls carry the
// window's control names, so tests find them.
class CustomSelectionWindow final : public QWidget, public selection::CustomSelectionView {
public:
    // The view of either selection window (frmVBECustomSelection, frmAccessCustomSelection).
    template <class Frm>
    explicit CustomSelectionWindow(Frm& window)
        : CustomSelectionWindow(window, window) {}
    CustomSelectionWindow(platform::Window& window, selection::CustomSelectionForm& form);
    ~CustomSelectionWindow() override;

    // From now on both selection windows show this view.
    static void install();

    selection::TreeObserver* treeObserver() override { return m_model; }
    void setCaption(const std::string& caption) override;
    void setPrintWhatList(const std::vector<selection::PrintWhatEntry>& entries) override;
    void setPrintWhatIndex(int index) override;
    void setLoading(bool loading) override;
    void show(platform::Window* owner) override;
    void hide() override;
    void close() override;
    bool raise() override;
    bool isActive() const override;

    QTreeView* tree() const { return m_tree; }
    SelectionTreeModel* model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(QWidget* bar, const char* name, const char* tip, const char* theme,
                           int fallback);
    void clickNode(const QModelIndex& index);

    platform::Window& m_window;
    selection::CustomSelectionForm& m_form;
    SelectionTreeModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QComboBox* m_printWhat = nullptr;
    std::vector<QToolButton*> m_loadingSensitive;
    bool m_closing = false;
};

} // namespace quillon::ui
