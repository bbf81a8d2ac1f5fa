#pragma once

#include "selection/SelectionTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QModelIndex>
#include <QPersistentModelIndex>

#include <functional>
#include <vector>

namespace quillon::ui {

// The selection tree as a Qt item model: one column, the node's text with the picture of its
// mark and its key as the tool tip. It follows the tree's changes as its observer, node by node,
// so a view keeps its expanded rows and current row while members load.
class SelectionTreeModel final : public QAbstractItemModel, public selection::TreeObserver {
public:
    explicit SelectionTreeModel(const selection::SelectionTree& tree, QObject* parent = nullptr);

    // The node of an index; null for the invisible root.
    static selection::TreeNode* nodeOf(const QModelIndex& index);
    QModelIndex indexOf(const selection::TreeNode* node) const;
    // The picture of a mark: a check box unticked, partly ticked or ticked.
    static QIcon markIcon(selection::Mark mark);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The tree's changes.
    void treeAboutToBeCleared() override;
    void treeCleared() override;
    void nodeAboutToBeAdded(const selection::TreeNode* parent, int row) override;
    void nodeAdded(const selection::TreeNode& node) override;
    void childrenAboutToBeRemoved(const selection::TreeNode& parent) override;
    void childrenRemoved(const selection::TreeNode& parent) override;
    void childrenAboutToBeSorted(const selection::TreeNode& parent) override;
    void childrenSorted(const selection::TreeNode& parent) override;
    void nodeChanged(const selection::TreeNode& node) override;
    void nodeExpanded(const selection::TreeNode& node) override;
    void nodeSelected(const selection::TreeNode& node) override;

    // What the view does when the tree expands or chooses a node in code.
    std::function<void(const QModelIndex&)> OnExpand;
    std::function<void(const QModelIndex&)> OnSelect;

private:
    const selection::SelectionTree& m_tree;
    // The nodes behind the persistent indexes while children are sorted.
    std::vector<const selection::TreeNode*> m_sortedNodes;
    QModelIndexList m_sortedIndexes;
};

} // namespace quillon::ui
